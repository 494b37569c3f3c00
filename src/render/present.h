// The presentation geometry: where the composed layout lands in a client area of
// any size, which client pixels show a rectangle of it, and the copy that shows
// it there (unscaled at the exact size, otherwise nearest-scaled into the
// largest same-shaped rectangle, centred, with dark bars round it).
#pragma once
#include <cstdint>
#include "render/screen.h"
#include "render/surface.h"

// Where the layout lands in a client area: (ox, oy), dw x dh pixels.
struct LayoutFit {
    int32_t ox, oy, dw, dh;
};

// The largest same-shaped rectangle for a layout of lw x lh in a client of
// cw x ch, centred (all sizes positive).
LayoutFit fit_layout(int32_t cw, int32_t ch, int32_t lw, int32_t lh);
// The client rectangle that shows layout rectangle r of a layout lw x lh in a
// client of cw x ch: every client pixel whose nearest layout pixel lies in r.
Rect layout_rect_in_client(Rect r, int32_t lw, int32_t lh, int32_t cw, int32_t ch);

// Shows the composed buffer in the client area: an unscaled copy at the exact
// size, otherwise nearest-scaled into fit_layout's rectangle with dark bars round it.
// An empty client or buffer draws nothing.
void present_screen(const ScreenBuffer& b, PixelView client);
// The same, for the client pixels inside part only.
void present_screen_part(const ScreenBuffer& b, PixelView client, Rect part);
