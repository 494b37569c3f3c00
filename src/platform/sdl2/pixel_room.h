// Inside the SDL backend: room for pixels drawn beside the window, at the window's
// size. Its contents never outlive a change of size (the frame is drawn afresh).
#pragma once
#include <cstddef>
#include <cstdlib>

// Room for needed bytes in *data (capacity bytes). It grows with a quarter to
// spare, so a window dragged a little larger is not given new room every frame,
// and shrinks only once it holds more than four times what is needed, so a window
// made small after a huge size gives the memory back while one resized a little,
// or back and forth, keeps its room. False (and no room at all) when out of memory.
template <typename Pixel>
bool fit_pixel_room(Pixel** data, size_t* capacity, size_t needed) {
    if (needed <= *capacity && *capacity / 4 <= needed) return true;
    free(*data);
    const size_t room = needed + needed / 4;
    *data = static_cast<Pixel*>(malloc(room));
    *capacity = *data ? room : 0;
    return *data != nullptr;
}
