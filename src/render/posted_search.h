// A picture search as it travels to a worker that shares no memory with the
// game (platform/picture_worker.h) and back: the arena's measures and the
// search in one record of bytes, the files it may try beside it, the same
// search_picture_backdrop run at the far end.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "render/stage_pictures.h"

// What the worker is asked; the arena's blocks are not sent (null).
struct PostedSearch {
    Arena arena;
    PictureSearch search;
};

// The lowest index a search may try: it goes down from untried - 1 and stops
// once it tried keep (the picture below it is kept), or at 0 when keep is not
// below untried.
uint64_t posted_first_file(const PictureSearch& search);
// The files a search of catalogue's pictures may try, indices posted_first_file
// to untried - 1 in order, as paths into paths (room for search.untried); a path
// that does not fit is left empty (a file that cannot be read). Returns how many.
uint32_t post_search_files(const PictureCatalogue& catalogue, const PictureSearch& search,
                           char (*paths)[picture_path_capacity]);
// The request's record for arena and search.
PostedSearch posted_search(const Arena& a, const PictureSearch& search);
// The name the far end gives file i of a request (its index): "7".
void posted_file_name(uint64_t index, char* out, size_t size);
// At the far end: runs the search over the files laid out in folder (ending in
// '/') under posted_file_name, into pixels (arena_cells of the request's arena);
// the search's outcome goes back into *request. True when a picture is drawn.
bool answer_posted_search(PostedSearch* request, const char* folder, uint32_t* pixels);
