// Pictures as the tests read them back: xwd's dump of a window and the lab's BMP
// shots, both as 0x00RRGGBB pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Capture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
    int32_t channel_bits = 8;      // the narrowest colour channel the picture was stored with
};

// Reads xwd's dump of a true-colour window of 16 or 32 bits a pixel (either byte
// order), each channel scaled to 8 bits.
bool parse_xwd(const std::string& dump, Capture* c);
// Reads a 24-bit bottom-up BMP, as the lab writes them.
bool parse_bmp(const std::string& bytes, Capture* c);
// A whole file's bytes; empty when it cannot be read.
std::string read_file_bytes(const std::string& path);
