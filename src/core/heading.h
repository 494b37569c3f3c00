// Headings and their unit steps: the four directions a goat can face.
#pragma once
#include <cstdint>

enum Heading : int32_t { NoHeading = -1, Right = 0, Down = 1, Left = 2, Up = 3 };

struct HeadingStep { int32_t dx, dy; };

constexpr HeadingStep heading_steps[4] = { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } };

// Perpendicular when one is horizontal (even) and the other vertical (odd).
inline bool perpendicular(int32_t a, int32_t b) { return ((a ^ b) & 1) != 0; }
inline Heading right_turn(Heading h) { return static_cast<Heading>((h + 1) & 3); }
inline Heading left_turn(Heading h) { return static_cast<Heading>((h + 3) & 3); }
inline bool is_horizontal(int32_t h) { return heading_steps[h].dx != 0; }
// A real heading 0..3; tested unsigned so that -1 and any garbage are refused.
inline bool is_heading(int32_t h) { return static_cast<uint32_t>(h) <= 3u; }
