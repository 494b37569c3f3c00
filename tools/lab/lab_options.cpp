// Option and turns-file parsing for the lab's match commands.
#include "lab/lab_options.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include "app/command_line.h"

bool parse_unsigned(const char* text, uint64_t max, uint64_t* value) {
    if (!text || !*text) return false;
    uint64_t v = 0;
    for (const char* c = text; *c; c++) {
        if (*c < '0' || *c > '9') return false;
        const uint64_t d = static_cast<uint64_t>(*c - '0');
        if (v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    *value = v;
    return true;
}

static bool parse_monitor(const char* text, SimOptions* o) {
    // Bounded so that the arena's 32-bit arithmetic cannot overflow.
    char w[16] = {}, h[16] = {};
    const char* x = text ? strchr(text, 'x') : nullptr;
    if (!x || x - text >= 16 || strlen(x + 1) >= 16) return false;
    memcpy(w, text, static_cast<size_t>(x - text));
    strcpy(h, x + 1);
    uint64_t mw, mh;
    if (!parse_unsigned(w, 65535, &mw) || !parse_unsigned(h, 65535, &mh) || mw == 0 || mh == 0) return false;
    o->monitor_width = static_cast<int32_t>(mw);
    o->monitor_height = static_cast<int32_t>(mh);
    return true;
}

bool parse_sim_options(int argc, char** argv, int first, bool allow_out, SimOptions* o, FILE* err) {
    *o = SimOptions{};
    o->steps = 2000;
    bool has_monitor = false, has_stage = false;
    for (int i = first; i < argc; i++) {
        const char* opt = argv[i];
        const char* val = i + 1 < argc ? argv[i + 1] : nullptr;
        uint64_t v = 0;
        if (strcmp(opt, "--continue") == 0) { o->keep_going = true; continue; }
        if (strcmp(opt, "--summary") == 0) { o->summary = true; continue; }
        if (allow_out && strcmp(opt, "--ready") == 0) { o->ready = true; continue; }
        if (allow_out && strcmp(opt, "--pause") == 0) { o->pause = true; continue; }
        if (!val) { fprintf(err, "option %s needs a value\n", opt); return false; }
        i++;
        if (strcmp(opt, "--monitor") == 0) {
            if (!parse_monitor(val, o)) { fprintf(err, "--monitor wants WxH, e.g. 1920x1080\n"); return false; }
            has_monitor = true;
        } else if (strcmp(opt, "--stage") == 0) {
            int32_t stage = parse_start_stage(val);
            if (stage == 0 || !*val) { fprintf(err, "--stage wants a stage from 1 to 12101\n"); return false; }
            o->stage = stage;
            has_stage = true;
        } else if (strcmp(opt, "--seed") == 0) {
            if (!parse_unsigned(val, 4294967295u, &v)) { fprintf(err, "--seed wants 0 to 4294967295\n"); return false; }
            o->has_seed = true;
            o->seed = static_cast<uint32_t>(v);
        } else if (strcmp(opt, "--rng") == 0) {
            // The generator's state is never 0: it would stay 0 for ever.
            if (!parse_unsigned(val, 4294967295u, &v) || v == 0) { fprintf(err, "--rng wants 1 to 4294967295\n"); return false; }
            o->has_rng = true;
            o->rng = static_cast<uint32_t>(v);
        } else if (strcmp(opt, "--steps") == 0) {
            if (!parse_unsigned(val, 4294967295u, &v)) { fprintf(err, "--steps wants 0 to 4294967295\n"); return false; }
            o->steps = static_cast<uint32_t>(v);
        } else if (strcmp(opt, "--turns") == 0) {
            o->turns_path = val;
        } else if (allow_out && strcmp(opt, "--out") == 0) {
            o->out_path = val;
        } else if (allow_out && strcmp(opt, "--images") == 0) {
            o->images_path = val;
        } else {
            fprintf(err, "unknown option %s\n", opt);
            return false;
        }
    }
    if (!has_monitor || !has_stage) { fprintf(err, "--monitor and --stage are required\n"); return false; }
    if (allow_out && !o->out_path) { fprintf(err, "--out FILE.bmp is required\n"); return false; }
    return true;
}

static bool parse_heading(const char* text, int32_t* h) {
    static const char* const names[4] = { "Right", "Down", "Left", "Up" };
    for (int32_t i = 0; i < 4; i++) {
        if (strcasecmp(text, names[i]) == 0 || (text[0] == '0' + i && text[1] == '\0')) {
            *h = i;
            return true;
        }
    }
    return false;
}

static bool add_turn(TurnList* list, int32_t* capacity, Turn t) {
    if (list->count == *capacity) {
        int32_t grown = *capacity ? *capacity * 2 : 64;
        Turn* turns = static_cast<Turn*>(realloc(list->turns, sizeof(Turn) * static_cast<size_t>(grown)));
        if (!turns) return false;
        list->turns = turns;
        *capacity = grown;
    }
    list->turns[list->count++] = t;
    return true;
}

bool read_turns_file(const char* path, TurnList* list, FILE* err) {
    *list = TurnList{};
    FILE* f = fopen(path, "r");
    if (!f) { fprintf(err, "%s: cannot be read\n", path); return false; }
    char line[256];
    int32_t capacity = 0, number = 0;
    bool ok = true;
    while (ok && fgets(line, sizeof line, f)) {
        number++;
        size_t len = strlen(line);
        if (len == sizeof line - 1 && line[len - 1] != '\n' && !feof(f)) {
            fprintf(err, "%s:%d: line too long\n", path, number);
            ok = false;
            break;
        }
        char* s = line;
        while (isspace(static_cast<unsigned char>(*s))) s++;
        if (*s == '\0' || *s == '#') continue;
        // NOTE: a word is read with one byte more than it may have, so that a word
        // too long is refused whole; cut at 31 bytes, its rest would be read as
        // the next word ("0000000000000000000000000000000" "3" is no "0 Up").
        char step_text[33], heading_text[33], extra[2];
        uint64_t step = 0;
        int32_t heading = 0;
        int fields = sscanf(s, "%32s %32s %1s", step_text, heading_text, extra);
        if (fields != 2 || strlen(step_text) > 31 || strlen(heading_text) > 31 ||
            !parse_unsigned(step_text, 4294967295u, &step) || !parse_heading(heading_text, &heading)) {
            fprintf(err, "%s:%d: expected \"STEP HEADING\" (HEADING 0-3 or Right/Down/Left/Up)\n", path, number);
            ok = false;
        } else if (!add_turn(list, &capacity, Turn{ static_cast<uint32_t>(step), heading })) {
            fprintf(err, "%s:%d: out of memory\n", path, number);
            ok = false;
        }
    }
    fclose(f);
    if (!ok) {
        free_turns(list);
        return false;
    }
    // Turns of one step stay in file order; steps may come in any order.
    std::stable_sort(list->turns, list->turns + list->count,
                     [](const Turn& a, const Turn& b) { return a.step < b.step; });
    return true;
}

void free_turns(TurnList* list) {
    free(list->turns);
    *list = TurnList{};
}
