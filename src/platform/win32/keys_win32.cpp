// Virtual-key codes to the game's keys. Letters arrive as their capital codes
// with or without Shift, and the keypad's Enter as VK_RETURN.
#include "platform/win32/keys_win32.h"
#include <windows.h>

Key key_from_virtual_key(uint32_t vk) {
    switch (vk) {
    case VK_RETURN: return Key::Enter;
    case VK_SPACE: return Key::Space;
    case VK_ESCAPE: return Key::Escape;
    case VK_LEFT: return Key::Left;
    case VK_UP: return Key::Up;
    case VK_RIGHT: return Key::Right;
    case VK_DOWN: return Key::Down;
    case 'P': return Key::P;
    case 'R': return Key::R;
    default: return Key::Other;
    }
}

KeyPress classify_key_message(bool system, uint32_t vk, uint32_t lparam) {
    const bool repeat = (lparam & (1u << 30)) != 0;  // previous key state: already down
    const bool alt = (lparam & (1u << 29)) != 0;     // context code: Alt held
    if (vk == VK_F11 || (vk == VK_RETURN && alt)) return KeyPress{ KeyUse::Fullscreen, Key::Other, repeat };
    if (system || alt) return KeyPress{ KeyUse::System, Key::Other, repeat };
    return KeyPress{ KeyUse::Game, key_from_virtual_key(vk), repeat };
}
