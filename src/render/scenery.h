// What the arena is drawn on: its picture, the saved backdrop with the stage
// picture, and the picture catalogue. The self-check and headless play have none.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "render/stage_pictures.h"

// The finished backdrop (picture, no trails) kept so that a replay restores it
// with one copy. pixels is null when there is none.
struct BackdropCopy {
    uint32_t* pixels;
};

struct Scenery {
    ArenaImage image;
    BackdropCopy backdrop;
    PictureCatalogue catalogue;
};

// Graph-paper colours, 0x00RRGGBB.
constexpr uint32_t paper_colour = 0x00FFF6E1u;
constexpr uint32_t lattice_line_colour = 0x00F2E7CCu;
constexpr uint32_t border_colour = 0x00B0996Fu;

// Lays a fresh backdrop over the whole arena image: the saved copy when there is
// one, plain graph paper otherwise. Does nothing without an image.
void paint_backdrop(const Arena& a, Scenery* scenery);
// The plain graph paper over a whole image laid out like the arena image.
void paint_graph_paper(const Arena& a, uint32_t* pixels);
