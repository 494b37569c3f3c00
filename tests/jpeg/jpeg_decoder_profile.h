// Where decoders of platform/jpeg.h may differ: each test program that runs the
// shared decode tests (jpeg_decoder_test.cpp) defines its decoder's profile.
#pragma once

struct JpegDecoderProfile {
    // Holds a band of rows at a time (libjpeg), so every picture within the
    // header limits shows; otherwise it holds every channel whole (stb_image), and
    // the largest are refused when decoded, beyond the memory budget.
    bool decodes_in_bands;
    // A scan whose data a marker cuts short fails; otherwise its missing blocks
    // come out flat, as the decoder's own zero bits make them.
    bool refuses_cut_scans;
    // How far a channel of a solid colour may come out from what went in.
    int solid_colour_levels;
};

extern const JpegDecoderProfile jpeg_decoder_profile;
