#pragma once

// The Win32 virtual-key codes the player's keys use; letters are their
// upper-case ASCII ('F', 'R').
namespace VirtualKey {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Delete = 46;
constexpr int NumPad0 = 96;  // to NumPad0 + 9
constexpr int NumPadMinus = 109;
constexpr int NumPadPeriod = 110;
constexpr int Semicolon = 186;
constexpr int Comma = 188;
constexpr int Minus = 189;
constexpr int Period = 190;
constexpr int OpenBracket = 219;
constexpr int CloseBracket = 221;
}  // namespace VirtualKey

// Translates an SDL key code (SDL_Keycode) into the Win32 virtual-key code
// the application's hooks expect: Escape 27, letters their upper-case ASCII,
// digits 48-57, F1-F12 112-123 and the other common keys. 0 when unmapped.
int VirtualKeyFromSdl(int sdlKey);
