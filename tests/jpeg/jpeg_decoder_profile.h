// Where decoders of platform/jpeg.h may differ: each test program that runs the
// shared decode tests (jpeg_decoder_test.cpp) defines its decoder's profile.
#pragma once

struct JpegDecoderProfile {
    // Holds a band of rows at a time (libjpeg), so every picture within the
    // header limits shows; otherwise it holds every channel whole (stb_image), and
    // the largest are refused when decoded, beyond the memory budget.
    bool decodes_in_bands;
};

extern const JpegDecoderProfile jpeg_decoder_profile;
