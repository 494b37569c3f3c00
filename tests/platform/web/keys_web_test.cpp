// Browser key presses in the game's terms: which are the game's (kept from the
// browser), which ask for fullscreen, which stay the browser's.
#include <gtest/gtest.h>
#include "platform/web/keys_web.h"

TEST(WebKeys, TranslatesTheGamesKeysAndLeavesTheRestToTheBrowser) {
    constexpr WebModifiers none = { false, false, false }, alt = { true, false, false }, ctrl = { false, true, false },
                           meta = { false, false, true };
    const struct {
        const char *key, *code;
        WebModifiers held;
        WebKeyUse use;
        Key game_key;
    } cases[] = {
        { "Enter", "Enter", none, WebKeyUse::Game, Key::Enter },
        { "Enter", "NumpadEnter", none, WebKeyUse::Game, Key::Enter },
        { " ", "Space", none, WebKeyUse::Game, Key::Space },
        { "Escape", "Escape", none, WebKeyUse::Game, Key::Escape },
        { "ArrowLeft", "ArrowLeft", none, WebKeyUse::Game, Key::Left },
        { "ArrowUp", "ArrowUp", none, WebKeyUse::Game, Key::Up },
        { "ArrowRight", "ArrowRight", none, WebKeyUse::Game, Key::Right },
        { "ArrowDown", "ArrowDown", none, WebKeyUse::Game, Key::Down },
        { "Left", "", none, WebKeyUse::Game, Key::Left },  // older browsers' names
        { "Esc", "", none, WebKeyUse::Game, Key::Escape },
        { "p", "KeyP", none, WebKeyUse::Game, Key::P },
        { "P", "KeyP", none, WebKeyUse::Game, Key::P },  // Shift or Caps Lock
        { "r", "KeyR", none, WebKeyUse::Game, Key::R },
        { "R", "KeyR", none, WebKeyUse::Game, Key::R },
        // Letters follow the layout: on AZERTY the key that says "p" is P.
        { "p", "KeyO", none, WebKeyUse::Game, Key::P },
        { "q", "KeyP", none, WebKeyUse::Browser, Key::Other },
        // A key the browser cannot name is known by its place.
        { "Unidentified", "KeyP", none, WebKeyUse::Game, Key::P },
        { "", "ArrowDown", none, WebKeyUse::Game, Key::Down },
        // Alt+Enter, main or keypad, is fullscreen; other Alt presses are the browser's.
        { "Enter", "Enter", alt, WebKeyUse::Fullscreen, Key::Other },
        { "Enter", "NumpadEnter", alt, WebKeyUse::Fullscreen, Key::Other },
        { "ArrowLeft", "ArrowLeft", alt, WebKeyUse::Browser, Key::Other },
        { "p", "KeyP", alt, WebKeyUse::Browser, Key::Other },
        // Browser shortcuts and keys the game has no use for.
        { "r", "KeyR", ctrl, WebKeyUse::Browser, Key::Other },
        { "Enter", "Enter", ctrl, WebKeyUse::Browser, Key::Other },
        { "p", "KeyP", meta, WebKeyUse::Browser, Key::Other },
        { "F11", "F11", none, WebKeyUse::Browser, Key::Other },
        { "F5", "F5", none, WebKeyUse::Browser, Key::Other },
        { "F12", "F12", none, WebKeyUse::Browser, Key::Other },
        { "Tab", "Tab", none, WebKeyUse::Browser, Key::Other },
        { "a", "KeyA", none, WebKeyUse::Browser, Key::Other },
        { "Shift", "ShiftLeft", none, WebKeyUse::Browser, Key::Other },
        { "Alt", "AltLeft", alt, WebKeyUse::Browser, Key::Other },
    };
    for (const auto& c : cases) {
        const WebKey k = translate_web_key(c.key, c.code, c.held);
        EXPECT_EQ(k.use, c.use) << "'" << c.key << "' " << c.code << " alt " << c.held.alt << " ctrl " << c.held.ctrl;
        EXPECT_EQ(k.key, c.game_key) << "'" << c.key << "' " << c.code;
    }
}
