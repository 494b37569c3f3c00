// What the arena is drawn on: its picture, and the stage pictures with the saved
// backdrop. The self-check and headless play have none.
#pragma once
#include <atomic>
#include <cstdint>
#include "core/arena.h"
#include "render/picture_prefetch.h"
#include "render/stage_pictures.h"

// The finished backdrop (picture, no trails) kept so that a replay restores it
// with one copy. pixels is null when there is none.
struct BackdropCopy {
    uint32_t* pixels;
};

// A stage picture's whole life: the catalogue, the choice, the search's
// progress, the saved backdrop and the worker that searches ahead. Only the
// operations of render/stage_backdrop.h change it.
struct StagePictures {
    PictureCatalogue catalogue;
    BackdropCopy backdrop;
    uint64_t picture_choice;    // pictures unlocked by the stage last composed, capped by the count; 0 at start
    uint64_t untried;           // the choice's search goes on at the next stage start with indices 0 to untried - 1
    uint64_t shown;             // 1 + the index of the picture in the saved backdrop; 0 for none
    uint64_t work_budget;       // what one stage start may spend decoding; 0: picture_stage_work
    uint64_t attempts;          // decodes tried at stage starts, all told (the worker counts its own)
    PicturePrefetch* prefetch;  // the worker searching for the next stage, null for none
    const std::atomic<bool>* halt;  // once true, the scan and a stage start's decode stop early; null for never
    bool coming;                // the choice's search is at a worker apart: plain paper until it answers
};

struct Scenery {
    ArenaImage image;
    StagePictures pictures;
};

// Graph-paper colours, 0x00RRGGBB.
constexpr uint32_t paper_colour = 0x00FFF6E1u;
constexpr uint32_t lattice_line_colour = 0x00F2E7CCu;
constexpr uint32_t border_colour = 0x00B0996Fu;

// Lays a fresh backdrop over the whole arena image: the saved copy when there is
// one and no other picture is coming, plain graph paper otherwise. Does nothing
// without an image.
void paint_backdrop(const Arena& a, Scenery* scenery);
// The plain graph paper over a whole image laid out like the arena image.
void paint_graph_paper(const Arena& a, uint32_t* pixels);
