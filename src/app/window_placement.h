// Where the game's window goes: its layout size grown by the window frame,
// shrunk (keeping its shape) to fit the work area, and centred there.
#pragma once
#include <cstdint>
#include "platform/window.h"

// Places a window whose client area wants cw x ch pixels into the work area
// (wx, wy, ww, wh). A work area of zero width or height never shrinks that axis.
WindowPlacement place_window(int32_t cw, int32_t ch, WindowFrame frame, int32_t wx, int32_t wy, int32_t ww,
                             int32_t wh);

struct ClientSize {
    int32_t width, height;
};

// The smallest client area the window may be sized to for a layout of lw x lh
// placed as p: half the layout (rounded up), where the nearest-pixel scaling
// still keeps one row or column of every two, so no trail two pixels wide can
// vanish; never more than the placed client, which fits the work area. At least 1.
ClientSize minimum_client_size(int32_t lw, int32_t lh, const WindowPlacement& p);
