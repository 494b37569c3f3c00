// The browser's picture worker (platform/web/picture_worker_web.cpp): a module of
// its own in a Web Worker, which the game's page posts its picture searches to.
// src/platform/web/picture_worker_page.js lays the files out, calls this and
// sends the backdrop back.
#include <cstdint>
#include "render/posted_search.h"

// Runs the search request asks for over the files in /pictures/ (named by their
// indices) into pixels (the request's arena's cells); the outcome goes back
// into *request. 1 when a picture is drawn.
extern "C" int picture_worker_search(PostedSearch* request, uint32_t* pixels) {
    return answer_posted_search(request, "/pictures/", pixels) ? 1 : 0;
}

// The index of the first file that comes with request (the files below it are
// never tried), and how many pixels its backdrop has.
extern "C" uint32_t picture_worker_first_file(const PostedSearch* request) {
    return static_cast<uint32_t>(posted_first_file(request->search));
}
extern "C" uint32_t picture_worker_cells(const PostedSearch* request) {
    return static_cast<uint32_t>(arena_cells(request->arena));
}

int main() { return 0; }
