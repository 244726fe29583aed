#pragma once

// Translates an SDL key code (SDL_Keycode) into the Win32 virtual-key code
// the application's hooks expect: Escape 27, letters their upper-case ASCII,
// digits 48-57, F1-F12 112-123 and the other common keys. 0 when unmapped.
int VirtualKeyFromSdl(int sdlKey);
