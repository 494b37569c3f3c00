// Key messages of the window (virtual-key codes and their lParam bits) sorted
// into the game's keys, the fullscreen request and what stays the system's.
#pragma once
#include <cstdint>
#include "platform/keys.h"

enum class KeyUse { Game, Fullscreen, System };

struct KeyPress {
    KeyUse use;
    Key key;      // Game: the game's key (Key::Other for any it has no use for)
    bool repeat;  // the key was already down: an auto-repeat
};

// The game's key for a virtual-key code.
Key key_from_virtual_key(uint32_t vk);
// What a WM_KEYDOWN (system false) or WM_SYSKEYDOWN (system true) means. A press
// with Alt held is never the game's: Alt+Enter asks for fullscreen, the rest is
// the system's (Alt+F4, the window menu); so is F10 alone, the menu key.
KeyPress classify_key_message(bool system, uint32_t vk, uint32_t lparam);
