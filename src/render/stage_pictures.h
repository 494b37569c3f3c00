// Stage pictures: JPEG files in the images folder, one per three stages, blended
// under the graph paper.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "core/arena.h"

struct Scenery;

// Longest folder path and longest file name (with terminator) the catalogue holds.
constexpr size_t picture_path_capacity = 4096;
constexpr size_t picture_name_capacity = 256;

struct PictureCatalogue {
    char pictures_folder[picture_path_capacity];  // ends in '/'; empty until a scan built it
    char (*picture_names)[picture_name_capacity];  // heap array of names, sorted; null when empty
    uint64_t picture_count;
    uint64_t picture_choice;  // pictures unlocked by the stage last composed, capped by the count
    // The search for the choice's picture: indices 0 to picture_untried - 1 are
    // still to try, the highest first (0: the search is over).
    uint64_t picture_untried;
    uint64_t picture_shown;   // 1 + the index of the picture in the saved backdrop; 0 for none
    // The prefetch's compose did this stage start's work: the stage reset's own
    // compose, which follows it, has nothing left to do (and no second decode).
    bool picture_composed_now;
};

// A search down the catalogue for a picture that decodes.
struct PictureSearch {
    uint64_t untried;  // indices 0 to untried - 1 are still to try, the highest first
    uint64_t shown;    // 1 + the index of the picture drawn; 0 while none is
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
// Lists the decodable .jpg/.jpeg files of folder into the catalogue, sorted by
// compare_picture_names. A missing or unreadable folder leaves it empty. Any
// earlier catalogue is released first.
void scan_pictures(PictureCatalogue* catalogue, const char* folder);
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
// out like the arena image; plain paper when none does. Decodes at most
// most_tries pictures (0: no limit), and no further one once enough reads true; stop
// abandons a decode half-way and the search. Reads the catalogue and writes nothing but pixels
// and the search, so it may run on another thread. True when a picture is drawn.
bool search_picture_backdrop(const Arena& a, const PictureCatalogue& catalogue, PictureSearch* search,
                             uint32_t* pixels, uint64_t most_tries, const std::atomic<bool>* enough,
                             const std::atomic<bool>* stop);
// Brings the arena image and the saved backdrop up to date for a stage. A new
// choice shows its picture, or the next lower one that decodes; each stage start
// decodes at most one picture, so when that one fails and the saved backdrop
// is not already the next lower picture, the stage shows plain paper and the
// next stage start with the same choice goes on down the catalogue.
void compose_stage_picture(const Arena& a, Scenery* scenery, int32_t stage);
// What the stage start does with a search that ended or was cut short: the
// drawn picture is taken by the caller; otherwise the saved backdrop stays when
// it shows the next picture to try (the search is then over), or goes.
void settle_picture_search(Scenery* scenery, uint64_t choice, const PictureSearch& search);
// Tear-down: frees the names and the saved backdrop, zeroes the counts.
void release_pictures(Scenery* scenery);
