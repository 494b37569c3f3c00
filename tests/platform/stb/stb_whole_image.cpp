// stb's public API with its own allocator, in a translation unit of its own.
#include "platform/stb/stb_whole_image.h"
#include <cstdlib>
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_SIMD  // as the decoder under test is built
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb_image.h>
#pragma GCC diagnostic pop

std::vector<uint8_t> stb_whole_image(const std::vector<uint8_t>& jpeg, int* width, int* height) {
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), width, height, &channels, 3);
    if (!pixels) return {};
    std::vector<uint8_t> rgb(pixels, pixels + 3 * static_cast<size_t>(*width) * static_cast<size_t>(*height));
    stbi_image_free(pixels);
    return rgb;
}
