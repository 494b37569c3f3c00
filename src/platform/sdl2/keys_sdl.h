// Inside the SDL backend: SDL key codes and modifiers in the game's terms, and
// which presses reach the game at all.
#pragma once
#include <cstdint>
#include "platform/keys.h"

// The game's key for an SDL key code; Key::Other for any key the game has no use for.
Key key_from_sdl(int32_t sdl_keycode);
// False for presses made with Alt held: those are the window's, never the game's.
bool key_reaches_game(uint16_t sdl_modifiers);
// F11, or Enter with Alt: a fullscreen request rather than a key.
bool is_fullscreen_toggle(int32_t sdl_keycode, uint16_t sdl_modifiers);
