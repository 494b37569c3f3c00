// Stage pictures: JPEG files in the images folder, one per three stages, blended
// under the graph paper.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "core/arena.h"

// Longest folder path and longest file name (with terminator) the catalogue holds.
constexpr size_t picture_path_capacity = 4096;
constexpr size_t picture_name_capacity = 256;

struct PictureCatalogue {
    char pictures_folder[picture_path_capacity];  // ends in '/'; empty until a scan built it
    char (*picture_names)[picture_name_capacity];  // heap array of names, sorted; null when empty
    uint64_t picture_count;
    uint64_t scan_bytes;  // what the scan read of the files, all told
};

// What the scan may read of the files' headers in all before the window shows
// (the file that crosses it is read to its verdict: 16 MB more at the most).
// A photograph's header (its EXIF thumbnail included) is 10 to 70 KB, so this
// probes some thousand photographs, and it reads in a few tenths of a second
// from a slow disk (some milliseconds once cached). Each file counts at least
// one small read, so that a folder of empty files is bounded too. The files
// that come later in name order than the budget reaches are left out, as files
// that cannot be read: the stages of those before them keep their pictures.
constexpr uint64_t picture_scan_budget = 64u << 20;
constexpr uint64_t picture_probe_least_cost = 4096;

// The decoding work one stage start may spend trying pictures, in blocks (8 x 8
// samples of one channel): about one decode of the largest photograph a camera
// makes (60 megapixels at 4:2:0 are 1.4 million blocks; this is three times the
// blocks a picture held whole may have, 1.77 million). An attempt costs the
// blocks of the scans its decoder began (a scan counts whole once begun, as the
// limits count it) or the bytes it took at picture_bytes_per_block, whichever is
// more, and at least picture_attempt_least_cost: a file refused at its header
// costs little, one that fails in a scan full of cheap blocks costs all of
// them, and a stage start tries a bounded number. The attempt that crosses the
// budget is finished; the next one waits for the next stage start.
constexpr uint64_t picture_stage_work = 27u << 16;
constexpr uint64_t picture_bytes_per_block = 16;  // a photograph at its best quality: about 2 bits a pixel
constexpr uint64_t picture_attempt_least_cost = 4096;  // one 64 KB read of the file

// A search down the catalogue for a picture that decodes: what it is asked,
// then how it went.
struct PictureSearch {
    uint64_t untried;   // indices 0 to untried - 1 are still to try, the highest first
    uint64_t keep;      // 1 + the index of the picture the saved backdrop holds (0: none): the search ends when it is next
    uint64_t budget;    // the work within which a further attempt may start
    uint64_t shown;     // 1 + the index of the picture drawn; 0 while none is
    uint64_t work;      // what the attempts cost, each at least picture_attempt_least_cost
    uint64_t attempts;  // decodes tried
};

// Where a picture of pw x ph lands in the arena: w x h pixels at (ox, oy).
struct PicturePlacement {
    int32_t w, h;
    int32_t ox, oy;
};

// Blend constants: the picture washed out towards the paper, lattice lines tinted over it.
constexpr int32_t picture_paper_weight = 150;
constexpr int32_t picture_weight = 106;
constexpr int32_t picture_line_weight = 196;
constexpr int32_t picture_tint_weight = 60;
constexpr uint32_t picture_line_tint = 0x00DCCB9Fu;  // RGB(220, 203, 159)
constexpr double picture_size_factor = 0.93;

// The pictures folder, with a trailing '/', into out: the player's own folder
// (the platform's, where it has one) when it holds a .jpg/.jpeg file; otherwise
// the images folder beside the running executable when it exists; otherwise the
// installed game's data folder (installed: its path relative to the executable's
// folder, may be null) when that exists; otherwise the one beside.
// False when the executable's folder is unknown or the path does not fit.
bool find_pictures_folder(char* out, size_t size, const char* installed);
// The choice behind find_pictures_folder, for any three folders (player and
// installed may be null).
bool choose_pictures_folder(const char* player, const char* beside, const char* installed, char* out,
                            size_t size);
// Lists the .jpg/.jpeg files of folder whose headers probe_jpeg_file passes into
// the catalogue, sorted by compare_picture_names; none is decoded. The files are
// probed in that order until the probes have read budget bytes; the later ones
// are left out. When stop is given and found true (it is looked at before each
// file is listed or probed), the scan ends there and keeps only the names that
// passed so far. A missing or unreadable folder leaves it empty. Any earlier
// catalogue is released first.
void scan_pictures(PictureCatalogue* catalogue, const char* folder, uint64_t budget = picture_scan_budget,
                   const std::atomic<bool>* stop = nullptr);
// Frees the names; the catalogue is empty.
void release_catalogue(PictureCatalogue* catalogue);
// Catalogue order, the same on every system: as Windows orders file names
// ordinally without case (UTF-16 code units, each upper-cased by its simple
// mapping), then with case. A name that is not UTF-8 has a fixed place too.
// Returns -1, 0 or +1.
int compare_picture_names(const char* a, const char* b);
// Size and offset of a picture of pw x ph (both at least 1) in the arena.
PicturePlacement place_picture(const Arena& a, uint32_t pw, uint32_t ph);
// Washes the placed rectangle of the arena image out towards the paper and tints
// the lattice lines crossing it; bits 24 to 31 come out zero.
void blend_picture(const Arena& a, uint32_t* pixels, const PicturePlacement& place);
// The picture choice a stage unlocks: one picture per three stages, capped by
// the catalogue (0: none).
uint64_t stage_picture_choice(const PictureCatalogue& catalogue, int32_t stage);
// Goes on with a search: draws the finished backdrop (graph paper under the
// picture) of the first of the untried pictures that decodes into pixels, laid
// out like the arena image; plain paper when none does. Ends when a picture is
// drawn, none is left, the next is the one to keep, or the work has reached
// the budget; stop abandons a decode half-way and the search. Reads the
// catalogue and writes nothing but pixels and the search, so it may run on
// another thread. True when a picture is drawn.
bool search_picture_backdrop(const Arena& a, const PictureCatalogue& catalogue, PictureSearch* search,
                             uint32_t* pixels, const std::atomic<bool>* stop);
