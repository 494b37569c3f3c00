// The keys of the keyboard that the game knows.
#pragma once
#include <cstdint>

// The nine keys the game knows, and all the others.
enum class Key : int32_t { Other, Enter, Space, Escape, Left, Up, Right, Down, P, R };
