// Where the game's window goes: its layout size grown by the window frame,
// shrunk (keeping its shape) to fit the work area, and centred there.
#pragma once
#include <cstdint>

// Pixels the window frame adds on each side of the client area.
struct WindowFrame {
    int32_t left, top, right, bottom;
};

struct WindowPlacement {
    int32_t x, y;                  // outer top-left corner
    int32_t outer_width, outer_height;
    int32_t client_width, client_height;  // outer size less the frame
};

// Places a window whose client area wants cw x ch pixels into the work area
// (wx, wy, ww, wh). A work area of zero width or height never shrinks that axis.
WindowPlacement place_window(int32_t cw, int32_t ch, WindowFrame frame, int32_t wx, int32_t wy, int32_t ww,
                             int32_t wh);
