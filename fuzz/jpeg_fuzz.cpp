// libFuzzer entry for the stage pictures' decoder: any bytes go through the
// header read and, when that succeeds, a decode to a reduced and an enlarged
// size, so both directions of the resampler and every DCT scaling are reached.
#include <cstddef>
#include <cstdint>
#include "platform/jpeg.h"

namespace {
// Fixed storage: the largest target below is 96 x 96.
uint32_t out[96 * 97];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JpegPicture picture;
    if (!open_jpeg_memory(&picture, data, size)) return 0;
    // Reduce pictures wider than 96 to a size that makes the scaling choice
    // matter; enlarge small ones by an uneven factor.
    const uint32_t pw = picture.width, ph = picture.height;
    const int32_t w = pw > 96 ? static_cast<int32_t>(pw % 61 + 1) : static_cast<int32_t>(pw * 3 / 2 % 96 + 1);
    const int32_t h = ph > 96 ? static_cast<int32_t>(ph % 53 + 1) : static_cast<int32_t>(ph * 3 / 2 % 96 + 1);
    decode_jpeg_scaled(&picture, w, h, out, 97);
    close_jpeg(&picture);
    return 0;
}
