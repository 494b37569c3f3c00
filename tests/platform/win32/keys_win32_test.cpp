// Key messages to the game's keys, the fullscreen request and the system's keys.
#include <gtest/gtest.h>
#include <windows.h>
#include "platform/win32/keys_win32.h"

namespace {

// Runs a table of key messages through classify_key_message and compares the use, key and repeat
// flag it returns. The constants are bits of a Windows key message's lParam, whose low 16 bits
// count repeats; the 1 in the rows is that count. Rows that do not go to the game expect
// Key::Other, so a key taken by the system or by fullscreen cannot also act in the game.
constexpr uint32_t alt_bit = 1u << 29;
// Set when the key was already down before the message, which marks a held key even while the
// count stays 1.
constexpr uint32_t repeat_bit = 1u << 30;
// The separate arrow keys carry this bit too, so the arrow rows set it.
constexpr uint32_t extended_bit = 1u << 24;  // the keypad's Enter

// system stands for the WM_SYSKEYDOWN kind of message. Windows sends it for keys pressed with Alt,
// but also for F10 alone, whose row therefore has no alt_bit.
struct KeyCase {
    const char* what;
    bool system;
    uint32_t vk;
    uint32_t lparam;
    KeyUse use;
    Key key;
    bool repeat;
};

constexpr KeyCase key_cases[] = {
    { "Enter", false, VK_RETURN, 1, KeyUse::Game, Key::Enter, false },
    { "keypad Enter", false, VK_RETURN, 1 | extended_bit, KeyUse::Game, Key::Enter, false },
    { "Space", false, VK_SPACE, 1, KeyUse::Game, Key::Space, false },
    { "Esc", false, VK_ESCAPE, 1, KeyUse::Game, Key::Escape, false },
    { "Left", false, VK_LEFT, 1 | extended_bit, KeyUse::Game, Key::Left, false },
    { "Up", false, VK_UP, 1 | extended_bit, KeyUse::Game, Key::Up, false },
    { "Right", false, VK_RIGHT, 1 | extended_bit, KeyUse::Game, Key::Right, false },
    { "Down", false, VK_DOWN, 1 | extended_bit, KeyUse::Game, Key::Down, false },
    { "P", false, 'P', 1, KeyUse::Game, Key::P, false },
    { "R", false, 'R', 1, KeyUse::Game, Key::R, false },
    { "another letter", false, 'Q', 1, KeyUse::Game, Key::Other, false },
    { "keypad 8 is no arrow", false, VK_NUMPAD8, 1, KeyUse::Game, Key::Other, false },
    { "held Up repeats", false, VK_UP, 1 | repeat_bit, KeyUse::Game, Key::Up, true },
    { "F11", false, VK_F11, 1, KeyUse::Fullscreen, Key::Other, false },
    { "held F11", false, VK_F11, 1 | repeat_bit, KeyUse::Fullscreen, Key::Other, true },
    { "Alt+Enter", true, VK_RETURN, 1 | alt_bit, KeyUse::Fullscreen, Key::Other, false },
    { "Alt+keypad Enter", true, VK_RETURN, 1 | alt_bit | extended_bit, KeyUse::Fullscreen, Key::Other, false },
    { "Alt+P never reaches the game", true, 'P', 1 | alt_bit, KeyUse::System, Key::Other, false },
    { "Alt+Esc", true, VK_ESCAPE, 1 | alt_bit, KeyUse::System, Key::Other, false },
    { "Alt+F4 closes as everywhere", true, VK_F4, 1 | alt_bit, KeyUse::System, Key::Other, false },
    { "F10 opens the menu", true, VK_F10, 1, KeyUse::System, Key::Other, false },
};

TEST(Win32Keys, MessagesSortIntoGameFullscreenAndSystem) {
    for (const KeyCase& c : key_cases) {
        const KeyPress press = classify_key_message(c.system, c.vk, c.lparam);
        // EXPECT lets the remaining fields and rows run after a mismatch, and what names the row
        // that failed.
        EXPECT_EQ(press.use, c.use) << c.what;
        EXPECT_EQ(press.key, c.key) << c.what;
        EXPECT_EQ(press.repeat, c.repeat) << c.what;
    }
}

}  // namespace
