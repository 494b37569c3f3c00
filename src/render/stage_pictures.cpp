// The picture catalogue (scanned once at start-up from the files' headers), the
// choice of a stage's picture, and the search that draws it into a backdrop.
#include "render/stage_pictures.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/jpeg.h"
#include "platform/picture_files.h"
#include "render/scenery.h"

static bool has_picture_extension(const char* name);

// Whether folder holds a file named like a picture (not decoded here).
static bool holds_picture_file(const char* folder) {
    FolderListing listing = {};
    if (!open_folder_listing(&listing, folder)) return false;
    bool found = false;
    while (const char* name = next_regular_file(&listing))
        if ((found = has_picture_extension(name))) break;
    close_folder_listing(&listing);
    return found;
}

bool choose_pictures_folder(const char* player, const char* beside, const char* installed, char* out,
                            size_t size) {
    // A game installed for everyone cannot be given pictures beside it without
    // an administrator, so the player's own folder wins once it holds one. Then
    // an installed game keeps its pictures in the shared data folder, and a
    // folder beside the executable (a build, or a copy someone unpacked) wins over it.
    const char* chosen = beside;
    if (player && *player && holds_picture_file(player)) chosen = player;
    else if (!is_folder(beside) && installed && *installed && is_folder(installed)) chosen = installed;
    const size_t length = strlen(chosen);
    const bool slash = length > 0 && chosen[length - 1] == '/';
    if (length + (slash ? 0 : 1) + 1 > size) return false;
    memcpy(out, chosen, length);
    if (!slash) out[length] = '/';
    out[length + (slash ? 0 : 1)] = '\0';
    return true;
}

bool find_pictures_folder(char* out, size_t size, const char* installed) {
    char beside[picture_path_capacity], elsewhere[picture_path_capacity], player[picture_path_capacity];
    if (!executable_folder(beside, sizeof beside)) return false;
    // Both candidates hang off the executable's folder, so an installed tree
    // still finds its pictures wherever it was unpacked.
    const int n = snprintf(elsewhere, sizeof elsewhere, "%s%s", beside, installed ? installed : "");
    const size_t length = strlen(beside);
    if (length + sizeof("images/") > sizeof beside) return false;
    memcpy(beside + length, "images/", sizeof("images/"));
    const bool fits = n >= 0 && static_cast<size_t>(n) < sizeof elsewhere;
    const bool own = player_pictures_folder(player, sizeof player);
    return choose_pictures_folder(own ? player : nullptr, beside, installed && fits ? elsewhere : nullptr, out,
                                  size);
}

static uint8_t upper_ascii(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

static int compare_name_slots(const void* a, const void* b) {
    return compare_picture_names(static_cast<const char*>(a), static_cast<const char*>(b));
}

static bool equal_ignoring_case(const char* a, const char* b) {
    for (size_t i = 0;; i++) {
        const uint8_t x = upper_ascii(static_cast<uint8_t>(a[i]));
        if (x != upper_ascii(static_cast<uint8_t>(b[i]))) return false;
        if (x == 0) return true;
    }
}

// The extension is the name from its last dot on.
static bool has_picture_extension(const char* name) {
    const char* dot = strrchr(name, '.');
    return dot && (equal_ignoring_case(dot, ".jpg") || equal_ignoring_case(dot, ".jpeg"));
}

// folder + name into out; false when it does not fit.
static bool join_path(char* out, size_t size, const char* folder, const char* name) {
    const size_t a = strlen(folder);
    const size_t b = strlen(name);
    if (a + b + 1 > size) return false;
    memcpy(out, folder, a);
    memcpy(out + a, name, b + 1);
    return true;
}

void release_catalogue(PictureCatalogue* catalogue) {
    free(catalogue->picture_names);
    catalogue->picture_names = nullptr;
    catalogue->picture_count = 0;
    catalogue->scan_bytes = 0;
    catalogue->pictures_folder[0] = '\0';
}

static bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

// Every name of the folder that looks like a picture, unsorted; false when the
// folder cannot be listed. Out of memory or a stop ends the listing; the names
// found so far stay.
static bool list_picture_names(PictureCatalogue* catalogue, const std::atomic<bool>* stop) {
    FolderListing listing = {};
    if (!open_folder_listing(&listing, catalogue->pictures_folder)) return false;
    uint64_t capacity = 0;
    char path[picture_path_capacity];
    while (const char* name = next_regular_file(&listing)) {
        if (stopped(stop)) break;  // the probes that follow stop at once too
        if (!has_picture_extension(name) || strlen(name) >= picture_name_capacity) continue;
        if (!join_path(path, sizeof path, catalogue->pictures_folder, name)) continue;
        if (catalogue->picture_count == capacity) {
            const uint64_t grown = capacity == 0 ? 16 : capacity * 2;
            void* names = realloc(catalogue->picture_names, grown * picture_name_capacity);
            if (!names) break;
            catalogue->picture_names = static_cast<char(*)[picture_name_capacity]>(names);
            capacity = grown;
        }
        strcpy(catalogue->picture_names[catalogue->picture_count], name);
        catalogue->picture_count++;
    }
    close_folder_listing(&listing);
    return true;
}

// Keeps the names whose headers pass, in their order, as far as the budget
// reaches and until stopped.
static void probe_listed_pictures(PictureCatalogue* catalogue, uint64_t budget, const std::atomic<bool>* stop) {
    char path[picture_path_capacity];
    uint64_t kept = 0;
    for (uint64_t i = 0; i < catalogue->picture_count && catalogue->scan_bytes < budget && !stopped(stop); i++) {
        JpegProbe probe = {};
        const bool passed = join_path(path, sizeof path, catalogue->pictures_folder, catalogue->picture_names[i]) &&
                            probe_jpeg_file(path, &probe);
        catalogue->scan_bytes += probe.bytes_read > picture_probe_least_cost ? probe.bytes_read : picture_probe_least_cost;
        if (!passed) continue;
        if (kept != i) memcpy(catalogue->picture_names[kept], catalogue->picture_names[i], picture_name_capacity);
        kept++;
    }
    catalogue->picture_count = kept;
}

void scan_pictures(PictureCatalogue* catalogue, const char* folder, uint64_t budget, const std::atomic<bool>* stop) {
    release_catalogue(catalogue);
    const size_t length = strlen(folder);
    const bool slash = length > 0 && folder[length - 1] == '/';
    if (length == 0 || length + (slash ? 1 : 2) > picture_path_capacity) return;
    memcpy(catalogue->pictures_folder, folder, length);
    if (!slash) catalogue->pictures_folder[length] = '/';
    catalogue->pictures_folder[length + (slash ? 0 : 1)] = '\0';
    if (!list_picture_names(catalogue, stop)) return;
    // Sorted before probing, so that the budget spares the first stages' pictures
    // whatever order the folder lists them in.
    if (catalogue->picture_count >= 2)
        qsort(catalogue->picture_names, catalogue->picture_count, picture_name_capacity, compare_name_slots);
    probe_listed_pictures(catalogue, budget, stop);
    if (catalogue->picture_count == 0) {
        free(catalogue->picture_names);
        catalogue->picture_names = nullptr;
    }
}

PicturePlacement place_picture(const Arena& a, uint32_t pw, uint32_t ph) {
    const int32_t shorter = a.width < a.height ? a.width : a.height;
    const uint32_t longer = pw > ph ? pw : ph;
    const double s = (static_cast<double>(shorter) * picture_size_factor) / static_cast<double>(longer);
    PicturePlacement place;
    place.w = static_cast<int32_t>(fmax(static_cast<double>(pw) * s, 1.0));
    place.h = static_cast<int32_t>(fmax(static_cast<double>(ph) * s, 1.0));
    place.ox = (a.width - place.w) / 2;
    place.oy = (a.height - place.h) / 2;
    return place;
}

static uint32_t blend_channel(uint32_t paper, uint32_t picture) {
    return (paper * picture_paper_weight + picture * picture_weight) >> 8;
}

static uint32_t tint_channel(uint32_t c, uint32_t tint) {
    return (c * picture_line_weight + tint * picture_tint_weight) >> 8;
}

void blend_picture(const Arena& a, uint32_t* pixels, const PicturePlacement& place) {
    for (int32_t y = place.oy; y < place.oy + place.h; y++) {
        uint32_t* row = pixels + cell_index(a, 0, y);
        const bool line_row = y % 10 == 0;
        for (int32_t x = place.ox; x < place.ox + place.w; x++) {
            const uint32_t p = row[x];
            uint32_t r = blend_channel(paper_colour >> 16 & 0xFF, p >> 16 & 0xFF);
            uint32_t g = blend_channel(paper_colour >> 8 & 0xFF, p >> 8 & 0xFF);
            uint32_t b = blend_channel(paper_colour & 0xFF, p & 0xFF);
            if (line_row || x % 10 == 0) {
                r = tint_channel(r, picture_line_tint >> 16 & 0xFF);
                g = tint_channel(g, picture_line_tint >> 8 & 0xFF);
                b = tint_channel(b, picture_line_tint & 0xFF);
            }
            row[x] = r << 16 | g << 8 | b;
        }
    }
}

// Decodes catalogue entry `index` into its rectangle of the arena image.
// False when any step fails; the rectangle may then hold part of the picture.
// *cost is what the decoder took of the file.
static bool draw_picture(const Arena& a, uint32_t* pixels, const PictureCatalogue& catalogue, uint64_t index,
                         PicturePlacement* place, uint64_t* cost, const std::atomic<bool>* stop) {
    *cost = 0;
    char path[picture_path_capacity];
    if (!join_path(path, sizeof path, catalogue.pictures_folder, catalogue.picture_names[index])) return false;
    JpegPicture picture;
    if (!open_jpeg_file(&picture, path)) return false;
    *place = place_picture(a, picture.width, picture.height);
    const bool drawn = decode_jpeg_scaled(&picture, place->w, place->h, pixels + cell_index(a, place->ox, place->oy),
                                          a.stride, stop);
    const JpegEffort effort = jpeg_effort(picture);
    const uint64_t by_bytes = effort.bytes / picture_bytes_per_block;
    *cost = effort.blocks > by_bytes ? effort.blocks : by_bytes;
    close_jpeg(&picture);
    return drawn;
}

uint64_t stage_picture_choice(const PictureCatalogue& catalogue, int32_t stage) {
    // Stages below 1 never occur; they would unlock no picture.
    const int64_t unlocked = stage >= 1 ? (static_cast<int64_t>(stage) - 1) / 3 + 1 : 0;
    const uint64_t k = static_cast<uint64_t>(unlocked);
    return k > catalogue.picture_count ? catalogue.picture_count : k;
}

bool search_picture_backdrop(const Arena& a, const PictureCatalogue& catalogue, PictureSearch* search,
                             uint32_t* pixels, const std::atomic<bool>* stop) {
    paint_graph_paper(a, pixels);
    while (search->untried > 0 && search->untried != search->keep && search->work < search->budget) {
        if (stop && stop->load(std::memory_order_relaxed)) break;
        const uint64_t index = --search->untried;
        PicturePlacement place;
        uint64_t cost;
        const bool drawn = draw_picture(a, pixels, catalogue, index, &place, &cost, stop);
        search->work += cost > picture_attempt_least_cost ? cost : picture_attempt_least_cost;
        search->attempts++;
        if (!drawn) {
            paint_graph_paper(a, pixels);  // no half-drawn picture stays
            continue;
        }
        blend_picture(a, pixels, place);
        search->untried = 0;
        search->shown = index + 1;
        return true;
    }
    return false;
}
