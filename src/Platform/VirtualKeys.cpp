/*
 * Maps SDL key codes to Win32 virtual-key codes. Letters, digits and F1 to F12 come from
 * arithmetic on contiguous ranges, and every other key comes from a linear search of a fixed
 * table. Several SDL keys share one code, so the mapping cannot be inverted.
 */
#include "Platform/VirtualKeys.h"

#include <SDL2/SDL_keycode.h>

namespace {

struct KeyPair {
    int sdl;
    int vk;
};

// Pairs of SDL code and virtual-key code, searched in order. Both Shift keys, both Control keys
// and both Alt keys share one code per pair, and keypad Enter gives the same code as Return.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, VirtualKey::Backspace},    {SDLK_TAB, VirtualKey::Tab},         {SDLK_RETURN, VirtualKey::Return},     {SDLK_KP_ENTER, VirtualKey::Return},
    {SDLK_LSHIFT, VirtualKey::Shift},      {SDLK_RSHIFT, VirtualKey::Shift},     {SDLK_LCTRL, VirtualKey::Control},      {SDLK_RCTRL, VirtualKey::Control},
    {SDLK_LALT, 18},        {SDLK_RALT, 18},       {SDLK_PAUSE, 19},      {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, VirtualKey::Escape},      {SDLK_SPACE, VirtualKey::Space},      {SDLK_PAGEUP, 33},     {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},         {SDLK_HOME, VirtualKey::Home},       {SDLK_LEFT, VirtualKey::Left},       {SDLK_UP, VirtualKey::Up},
    {SDLK_RIGHT, VirtualKey::Right},       {SDLK_DOWN, VirtualKey::Down},       {SDLK_PRINTSCREEN, 44}, {SDLK_INSERT, 45},
    {SDLK_DELETE, VirtualKey::Delete},      {SDLK_LGUI, 91},       {SDLK_RGUI, 92},       {SDLK_APPLICATION, 93},
    {SDLK_KP_0, VirtualKey::NumPad0},        {SDLK_KP_1, 97},       {SDLK_KP_2, 98},       {SDLK_KP_3, 99},
    {SDLK_KP_4, 100},       {SDLK_KP_5, 101},      {SDLK_KP_6, 102},      {SDLK_KP_7, 103},
    {SDLK_KP_8, 104},       {SDLK_KP_9, 105},      {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, VirtualKey::NumPadMinus},   {SDLK_KP_PERIOD, VirtualKey::NumPadPeriod}, {SDLK_KP_DIVIDE, 111},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},
    {SDLK_SEMICOLON, VirtualKey::Semicolon},  {SDLK_EQUALS, 187},    {SDLK_COMMA, VirtualKey::Comma},     {SDLK_MINUS, VirtualKey::Minus},
    {SDLK_PERIOD, VirtualKey::Period},     {SDLK_SLASH, 191},     {SDLK_BACKQUOTE, 192}, {SDLK_LEFTBRACKET, VirtualKey::OpenBracket},
    {SDLK_BACKSLASH, 220},  {SDLK_RIGHTBRACKET, VirtualKey::CloseBracket}, {SDLK_QUOTE, 222},
};

}  // namespace

int VirtualKeyFromSdl(int sdlKey)
{
    // SDL letter codes are the lower-case ASCII letters, so SDLK_c gives 'A' + 2, which is 'C'.
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return 'A' + (sdlKey - SDLK_a);
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return '0' + (sdlKey - SDLK_0);
    // F5 gives 112 + 4 = 116; F13 and above fall through to the table and end as 0.
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return 112 + (sdlKey - SDLK_F1);
    for (const KeyPair& k : kKeys)
        if (k.sdl == sdlKey)
            return k.vk;
    return 0;
}
