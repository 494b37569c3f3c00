// Writes a picture of 0x00RRGGBB pixels as a BMP file, so that a position can
// be looked at without a window (the lab's screenshots, failing image tests).
#pragma once
#include <cstdint>

// Writes width x height pixels (rows top first, no gaps) to path as an
// uncompressed 24-bit bottom-up BMP. False when the size is not positive or too
// large for the format, or the file cannot be written completely.
bool write_bmp_file(const char* path, const uint32_t* pixels, int32_t width, int32_t height);
