// The window's keyboard: platform key codes to the game's keys, and which key
// presses the game's key handler gets to see at all.
#pragma once
#include <cstdint>
#include "input/controls.h"

// The game's key for a platform key code; Key::Other for any key the game has no use for.
Key key_from_sdl(int32_t sdl_keycode);
// False for presses made with Alt held: those are the window's, never the game's.
bool key_reaches_game(uint16_t sdl_modifiers);
// F11, or Enter with Alt: switches desktop fullscreen on and off (the window's
// business, not the game's).
bool is_fullscreen_toggle(int32_t sdl_keycode, uint16_t sdl_modifiers);
