// Little-endian fields of the file images the game writes (WAV sounds, BMP
// screenshots): the byte order is the format's, whatever the machine's.
#pragma once
#include <cstdint>

inline void put_u16_le(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void put_u32_le(uint8_t* p, uint32_t v) {
    put_u16_le(p, v);
    put_u16_le(p + 2, v >> 16);
}

inline uint16_t get_u16_le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
