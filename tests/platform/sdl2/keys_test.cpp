// The SDL backend's keyboard: SDL key codes in the game's terms, and which
// presses reach the game at all.
#include <gtest/gtest.h>
#include <SDL.h>
#include "platform/sdl2/keys_sdl.h"

// Each test runs a table of plain SDL constants through one function of the keyboard code, with no
// window or event needed; a mismatch does not stop the later rows.
TEST(SdlKeys, SdlKeyCodesMapToTheGameKeys) {
    struct Case { int32_t code; Key key; };
    // Both Enter keys give Key::Enter, but keypad 8 is not taken for Up: it has its own key code
    // and falls to Key::Other.
    constexpr Case cases[] = {
        { SDLK_RETURN, Key::Enter }, { SDLK_KP_ENTER, Key::Enter }, { SDLK_SPACE, Key::Space },
        { SDLK_ESCAPE, Key::Escape }, { SDLK_LEFT, Key::Left },     { SDLK_UP, Key::Up },
        { SDLK_RIGHT, Key::Right },   { SDLK_DOWN, Key::Down },     { SDLK_p, Key::P },
        { SDLK_r, Key::R },           { SDLK_F1, Key::Other },      { SDLK_q, Key::Other },
        { SDLK_KP_8, Key::Other },    { SDLK_LSHIFT, Key::Other },
    };
    for (const Case& c : cases) EXPECT_EQ(key_from_sdl(c.code), c.key) << "SDL key code " << c.code;
}

TEST(SdlKeys, OnlyKeysPressedWithAltAreKeptFromTheGame) {
    struct Case { uint16_t mod; bool reaches; };
    // One Alt bit is enough to hold a key back, whatever else is set. Lock states arrive in the
    // same mask, so comparing with KMOD_NONE would lose keys while Num Lock is on.
    constexpr Case cases[] = {
        { KMOD_NONE, true },  { KMOD_LSHIFT, true }, { KMOD_CAPS | KMOD_NUM, true },
        { KMOD_LCTRL, true }, { KMOD_LALT, false },  { KMOD_RALT, false },
        { KMOD_LSHIFT | KMOD_RALT, false },
    };
    for (const Case& c : cases) EXPECT_EQ(key_reaches_game(c.mod), c.reaches) << "modifiers " << c.mod;
}

TEST(SdlKeys, F11AndAltEnterAskForFullscreenInsteadOfAKey) {
    struct Case { int32_t code; uint16_t mod; bool toggles; };
    // Enter needs Alt, F11 does not. Alt+Space neither toggles nor reaches the game.
    constexpr Case cases[] = {
        { SDLK_F11, KMOD_NONE, true },      { SDLK_F11, KMOD_LSHIFT, true },   { SDLK_RETURN, KMOD_LALT, true },
        { SDLK_KP_ENTER, KMOD_RALT, true }, { SDLK_RETURN, KMOD_NONE, false }, { SDLK_RETURN, KMOD_LCTRL, false },
        { SDLK_SPACE, KMOD_LALT, false },   { SDLK_F10, KMOD_NONE, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_fullscreen_toggle(c.code, c.mod), c.toggles) << "key " << c.code << " modifiers " << c.mod;
}
