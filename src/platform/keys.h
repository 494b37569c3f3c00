// The keys the game reacts to. A backend translates its own codes into Key: a press
// with Alt held never reaches the game, F11 and Alt+Enter (main or keypad) come as
// a fullscreen request instead, P and R count with or without Shift.
#pragma once
#include <cstdint>

// The nine keys the game knows, and all the others; Tap is a touch screen's tap,
// which the game resolves itself (a backend cannot tell what the match is doing).
enum class Key : int32_t { Other, Enter, Space, Escape, Left, Up, Right, Down, P, R, Tap };
