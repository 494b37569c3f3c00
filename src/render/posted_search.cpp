// The far end's search is the stage start's own: the catalogue is rebuilt from
// the files sent, under their indices, so every index, cost and outcome is the
// one the game's thread would have got.
#include "render/posted_search.h"
#include "render/scenery.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

uint64_t posted_first_file(const PictureSearch& search) {
    return search.keep < search.untried ? search.keep : 0;
}

uint32_t post_search_files(const PictureCatalogue& catalogue, const PictureSearch& search,
                           char (*paths)[picture_path_capacity]) {
    uint32_t count = 0;
    const uint64_t top = search.untried < catalogue.picture_count ? search.untried : catalogue.picture_count;
    for (uint64_t i = posted_first_file(search); i < top; i++) {
        const int n = snprintf(paths[count], picture_path_capacity, "%s%s", catalogue.pictures_folder,
                               catalogue.picture_names[i]);
        // NOTE: one path per index, in order: the far end names them by place.
        if (n < 0 || size_t(n) >= picture_path_capacity) paths[count][0] = '\0';
        count++;
    }
    return count;
}

PostedSearch posted_search(const Arena& a, const PictureSearch& search) {
    PostedSearch request = { a, search };
    request.arena.occupancy = nullptr;
    request.arena.reach_visited = nullptr;
    request.arena.reach_queue = nullptr;
    return request;
}

void posted_file_name(uint64_t index, char* out, size_t size) {
    snprintf(out, size, "%llu", static_cast<unsigned long long>(index));
}

bool answer_posted_search(PostedSearch* request, const char* folder, uint32_t* pixels) {
    const uint64_t count = request->search.untried;
    PictureCatalogue catalogue = {};
    catalogue.picture_names = static_cast<char (*)[picture_name_capacity]>(calloc(count ? count : 1, picture_name_capacity));
    if (!catalogue.picture_names || strlen(folder) >= picture_path_capacity) {
        free(catalogue.picture_names);
        request->search.untried = 0;
        paint_graph_paper(request->arena, pixels);
        return false;
    }
    snprintf(catalogue.pictures_folder, picture_path_capacity, "%s", folder);
    for (uint64_t i = 0; i < count; i++) posted_file_name(i, catalogue.picture_names[i], picture_name_capacity);
    catalogue.picture_count = count;
    const bool drawn = search_picture_backdrop(request->arena, catalogue, &request->search, pixels, nullptr);
    free(catalogue.picture_names);
    return drawn;
}
