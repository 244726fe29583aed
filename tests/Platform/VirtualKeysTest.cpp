/*
 * Checks that VirtualKeyFromSdl maps SDL keycodes to Win32 virtual-key numbers. Letters map to
 * uppercase ASCII, left shift and right control to the generic codes 16 and 17, and SDLK_UNKNOWN
 * and F24 to 0.
 */
#include "Platform/VirtualKeys.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

TEST(VirtualKeys, TranslatesToWin32Codes)
{
    struct {
        int sdl;
        int vk;
    } cases[] = {
        {SDLK_ESCAPE, 27}, {SDLK_f, 70},     {SDLK_a, 65},      {SDLK_z, 90},     {SDLK_0, 48},
        {SDLK_9, 57},      {SDLK_RETURN, 13}, {SDLK_SPACE, 32}, {SDLK_LEFT, 37},  {SDLK_DOWN, 40},
        {SDLK_F1, 112},    {SDLK_F12, 123},  {SDLK_LSHIFT, 16}, {SDLK_RCTRL, 17}, {SDLK_KP_5, 101},
        {SDLK_DELETE, 46}, {SDLK_TAB, 9},    {SDLK_BACKSPACE, 8}, {SDLK_UNKNOWN, 0}, {SDLK_F24, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << "SDL key " << c.sdl;
}
