// Option and turns-file parsing for the lab's match commands.
#include "lab/lab_options.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include "app/command_line.h"

// Accepts decimal digits alone: signs, blanks, null and empty text are refused. *value is written
// only on success, so a caller's default survives a refusal.
bool parse_unsigned(const char* text, uint64_t max, uint64_t* value) {
    if (!text || !*text) return false;
    uint64_t v = 0;
    for (const char* c = text; *c; c++) {
        if (*c < '0' || *c > '9') return false;
        const uint64_t d = static_cast<uint64_t>(*c - '0');
        // Tests v * 10 + d <= max without computing it, so nothing can wrap; d > max comes first
        // because max - d is unsigned. With max 4294967295 and v = 429496729, d = 5 passes
        // (4294967290 / 10 is 429496729) and d = 6 is refused (4294967289 / 10 is 429496728).
        if (d > max || v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    *value = v;
    return true;
}

// Looks up argv[*i] among the first count rules and returns its row, or -1 once the reason is
// written to err. *i moves only when a value is taken, and is then left on that value.
int32_t scan_option(const char* command, const OptionRule* rules, int32_t count, bool* given, int argc, char** argv,
                    int* i, const char** value, FILE* err) {
    const char* opt = argv[*i];
    int32_t found = 0;
    while (found < count && strcmp(opt, rules[found].name) != 0) found++;
    if (found == count) {
        fprintf(err, "wimbo-lab: %s has no option %s; its options are", command, opt);
        for (int32_t r = 0; r < count; r++) fprintf(err, " %s", rules[r].name);
        fputc('\n', err);
        return -1;
    }
    if (given[found]) {
        fprintf(err, "wimbo-lab: %s is given twice; give each option once\n", opt);
        return -1;
    }
    given[found] = true;
    *value = nullptr;
    // A flag returns with *value null, so callers must not read the value before knowing the
    // option takes one.
    if (!rules[found].takes_value) return found;
    // Whatever argument comes next is the value, even one that looks like an option: "--out
    // --ready" names a file "--ready".
    if (*i + 1 >= argc) {
        fprintf(err, "wimbo-lab: %s needs a value: %s\n", opt, rules[found].wants);
        return -1;
    }
    *value = argv[++*i];
    return found;
}

// value must not be null. Flags meet this, since take_value accepts them whatever the value.
void print_bad_value(FILE* err, const OptionRule& rule, const char* value) {
    fprintf(err, "wimbo-lab: bad %s %s; it wants %s\n", rule.name, value, rule.wants);
}

namespace {

// sim's options, then the ones only shot has.
enum SimOption : int32_t { Monitor, Stage, Seed, Rng, Steps, Turns, Continue, Summary, sim_option_count,
                           // Out takes over the number of sim_option_count, so that count cuts
                           // option_rules right after sim's rows and shot_option_count takes in
                           // the whole table. The order here must match the table's rows, because
                           // a row index is cast to SimOption.
                           Out = sim_option_count, Images, Ready, Pause, shot_option_count };

// NOTE: the monitor's limits are written out; they must be lab_largest_monitor_*.
constexpr OptionRule option_rules[shot_option_count] = {
    { "--monitor", true, "WxH with W from 1 to 23342 and H from 1 to 23071 (on a larger monitor the game's window "
                         "would be more than 16384 pixels a side), e.g. 1920x1080" },
    { "--stage", true, "a stage from 1 to 12101" },
    { "--seed", true, "a number from 0 to 4294967295" },
    { "--rng", true, "a number from 1 to 4294967295" },
    { "--steps", true, "a number from 0 to 4294967295" },
    { "--turns", true, "a turns file" },
    { "--continue", false, nullptr },
    { "--summary", false, nullptr },
    { "--out", true, "the BMP file to write" },
    { "--images", true, "a folder of stage pictures" },
    { "--ready", false, nullptr },
    { "--pause", false, nullptr },
};

// Splits at the first 'x'; a second one lands in the height and is refused there as no digit. Both
// sides are checked before either is stored, so a bad height leaves the width untouched too.
bool parse_monitor(const char* text, SimOptions* o) {
    char w[16] = {}, h[16] = {};
    const char* x = strchr(text, 'x');
    // Each side may have at most 15 characters, leaving the zero-filled buffers a byte for the
    // terminator that memcpy does not write.
    if (!x || x - text >= 16 || strlen(x + 1) >= 16) return false;
    memcpy(w, text, static_cast<size_t>(x - text));
    strcpy(h, x + 1);
    uint64_t mw, mh;
    if (!parse_unsigned(w, lab_largest_monitor_width, &mw) || !parse_unsigned(h, lab_largest_monitor_height, &mh) ||
        mw == 0 || mh == 0)
        return false;
    o->monitor_width = static_cast<int32_t>(mw);
    o->monitor_height = static_cast<int32_t>(mh);
    return true;
}

// Stores the option's value; false when the value is not one it accepts.
bool take_value(SimOption option, const char* val, SimOptions* o) {
    uint64_t v = 0;
    switch (option) {
    case Monitor: return parse_monitor(val, o);
    case Stage:
        // Digits only: the game's own parser would also take blanks and "--stage=".
        if (!parse_unsigned(val, 2147483647u, &v) || parse_start_stage(val) == 0) return false;
        o->stage = parse_start_stage(val);
        return true;
    // has_seed keeps a seed of 0 apart from no seed given.
    case Seed:
        if (!parse_unsigned(val, 4294967295u, &v)) return false;
        o->has_seed = true;
        o->seed = static_cast<uint32_t>(v);
        return true;
    case Rng:
        // The generator's state is never 0: it would stay 0 for ever.
        if (!parse_unsigned(val, 4294967295u, &v) || v == 0) return false;
        o->has_rng = true;
        o->rng = static_cast<uint32_t>(v);
        return true;
    case Steps:
        if (!parse_unsigned(val, 4294967295u, &v)) return false;
        o->steps = static_cast<uint32_t>(v);
        return true;
    // The paths are stored as pointers into argv, not copied, so the arguments must outlive the
    // options.
    case Turns: o->turns_path = val; return true;
    case Out: o->out_path = val; return true;
    case Images: o->images_path = val; return true;
    case Continue: o->keep_going = true; return true;
    case Summary: o->summary = true; return true;
    case Ready: o->ready = true; return true;
    case Pause: o->pause = true; return true;
    // A count, not an option; it is listed so that the switch names every enumerator, and it ends
    // in the refusal below.
    case shot_option_count: break;
    }
    return false;
}

}  // namespace

bool parse_sim_options(int argc, char** argv, int first, bool allow_out, SimOptions* o, FILE* err) {
    *o = SimOptions{};
    o->steps = 2000;
    const char* command = allow_out ? "shot" : "sim";
    const int32_t count = allow_out ? shot_option_count : sim_option_count;
    bool given[shot_option_count] = {};
    for (int i = first; i < argc; i++) {
        const char* value = nullptr;
        // scan_option moves i onto a value it takes, and the loop's i++ then steps past it: with
        // "--stage 5 --ready", i goes from --stage to 5 and then to --ready.
        const int32_t found = scan_option(command, option_rules, count, given, argc, argv, &i, &value, err);
        if (found < 0) return false;
        if (!take_value(static_cast<SimOption>(found), value, o)) {
            print_bad_value(err, option_rules[found], value);
            return false;
        }
    }
    // Asks given, not the stored fields, so what counts is whether the option was on the command
    // line, whatever the defaults are.
    if (!given[Monitor] || !given[Stage]) {
        fprintf(err, "wimbo-lab: %s needs --monitor WxH and --stage N\n", command);
        return false;
    }
    if (allow_out && !given[Out]) {
        fprintf(err, "wimbo-lab: shot needs --out FILE.bmp, the picture to write\n");
        return false;
    }
    if (allow_out && given[Ready] && given[Pause]) {
        fprintf(err, "wimbo-lab: --ready and --pause draw different screens; give one of them\n");
        return false;
    }
    return true;
}

namespace {

// The index into names becomes the Heading by a cast, so the order must follow that enum's values.
// Names match in any case; a digit must stand alone, so "10" is refused.
bool parse_heading(const char* text, int32_t* h) {
    static const char* const names[4] = { "Right", "Down", "Left", "Up" };
    for (int32_t i = 0; i < 4; i++) {
        if (strcasecmp(text, names[i]) == 0 || (text[0] == '0' + i && text[1] == '\0')) {
            *h = i;
            return true;
        }
    }
    return false;
}

// Room grows from 64 by doubling. The capacity lives with the caller because it is needed only
// while reading.
bool add_turn(TurnList* list, int32_t* capacity, Turn t) {
    if (list->count == *capacity) {
        int32_t grown = *capacity ? *capacity * 2 : 64;
        // The result goes into its own pointer: when realloc fails the old block is still valid,
        // and list must keep it so that read_turns_file can free it.
        Turn* turns = static_cast<Turn*>(realloc(list->turns, sizeof(Turn) * static_cast<size_t>(grown)));
        if (!turns) return false;
        list->turns = turns;
        *capacity = grown;
    }
    list->turns[list->count++] = t;
    return true;
}

enum LineRead { LineFound, FileEnded, LineTooLong, NulByte, ReadFailed };

// The next line without its newline into line (room for turns_line_bytes + 1).
// Byte by byte: a NUL must be seen, not taken for the end of the text.
LineRead read_line(FILE* f, char* line) {
    int32_t n = 0;
    for (;;) {
        const int c = getc(f);
        if (c == EOF) {
            // getc returns EOF for a failed read as well as for the end; without this check a read
            // error would pass for a shorter file.
            if (ferror(f)) return ReadFailed;
            line[n] = '\0';
            // A last line without a newline still counts. The call after it reads no bytes and
            // reports FileEnded.
            return n > 0 ? LineFound : FileEnded;
        }
        if (c == '\n') break;
        if (c == '\0') return NulByte;
        // Comes after the newline check, so a line of exactly turns_line_bytes bytes is accepted
        // and its terminator fills the last place in the buffer.
        if (n == turns_line_bytes) return LineTooLong;
        line[n++] = static_cast<char>(c);
    }
    line[n] = '\0';
    return LineFound;
}

// One line that is not blank or a comment: false when it is no "STEP HEADING".
bool parse_turn_line(const char* s, Turn* turn) {
    // NOTE: a word is read with one byte more than it may have, so that a word
    // too long is refused whole; cut at 31 bytes, its rest would be read as
    // the next word ("0000000000000000000000000000000" "3" is no "0 Up").
    char step_text[33], heading_text[33], extra[2];
    uint64_t step = 0;
    int32_t heading = 0;
    // The third field is there only to catch surplus text: "3 Up x" gives 3 fields and is refused,
    // while blanks after the heading still give 2.
    const int fields = sscanf(s, "%32s %32s %1s", step_text, heading_text, extra);
    if (fields != 2 || strlen(step_text) > 31 || strlen(heading_text) > 31 ||
        !parse_unsigned(step_text, 4294967295u, &step) || !parse_heading(heading_text, &heading))
        return false;
    *turn = Turn{ static_cast<uint32_t>(step), static_cast<Heading>(heading) };
    return true;
}

// Reads the lines into list; false after writing what was wrong with which line.
bool read_turn_lines(FILE* f, const char* path, TurnList* list, FILE* err) {
    char line[turns_line_bytes + 1];
    int32_t capacity = 0;
    // Blank lines and comments are numbered as well, so messages give the line an editor shows,
    // and they count towards the limit.
    for (int32_t number = 1;; number++) {
        const LineRead got = read_line(f, line);
        // Tested before the limit, so a file of exactly turns_most_lines lines passes: the read
        // after its last line finds the end.
        if (got == FileEnded) return true;
        if (number > turns_most_lines) {
            fprintf(err, "wimbo-lab: %s:%d: a turns file has at most %d lines\n", path, number, turns_most_lines);
            return false;
        }
        switch (got) {
        case ReadFailed:
            fprintf(err, "wimbo-lab: %s:%d: cannot be read: %s\n", path, number, strerror(errno));
            return false;
        case NulByte:
            fprintf(err, "wimbo-lab: %s:%d: a NUL byte; a turns file is text, lines \"STEP HEADING\"\n", path, number);
            return false;
        case LineTooLong:
            fprintf(err, "wimbo-lab: %s:%d: the line does not end within %d bytes, the longest a turns line may be\n",
                    path, number, turns_line_bytes);
            return false;
        case LineFound:
        case FileEnded: break;
        }
        // Leading blanks are skipped, so an indented '#' still starts a comment. A carriage return
        // is white space too, which lets files with CR LF line ends through. The cast matters
        // because isspace is undefined for negative char values.
        const char* s = line;
        while (isspace(static_cast<unsigned char>(*s))) s++;
        if (*s == '\0' || *s == '#') continue;
        Turn turn;
        if (!parse_turn_line(s, &turn)) {
            fprintf(err, "wimbo-lab: %s:%d: expected \"STEP HEADING\", STEP 0 to 4294967295, HEADING 0-3 or "
                         "Right/Down/Left/Up\n", path, number);
            return false;
        }
        if (!add_turn(list, &capacity, turn)) {
            fprintf(err, "wimbo-lab: %s:%d: out of memory for the turns\n", path, number);
            return false;
        }
    }
}

}  // namespace

// Overwrites list without freeing it, so it must hold no turns on entry.
bool read_turns_file(const char* path, TurnList* list, FILE* err) {
    *list = TurnList{};
    // Some systems open a folder for reading and only the reads fail.
    std::error_code unknown;
    // With an error code the check does not throw; a missing path simply gives false, and fopen
    // below reports why.
    if (std::filesystem::is_directory(path, unknown)) {
        fprintf(err, "wimbo-lab: %s is a folder; --turns wants a turns file\n", path);
        return false;
    }
    FILE* f = fopen(path, "r");
    if (!f) {
        fprintf(err, "wimbo-lab: %s cannot be read: %s\n", path, strerror(errno));
        return false;
    }
    const bool ok = read_turn_lines(f, path, list, err);
    fclose(f);
    // Lines before the bad one may have added turns already; freeing them means a failed read
    // leaves the caller an empty list.
    if (!ok) {
        free_turns(list);
        return false;
    }
    // Turns of one step stay in file order; steps may come in any order.
    std::stable_sort(list->turns, list->turns + list->count,
                     [](const Turn& a, const Turn& b) { return a.step < b.step; });
    return true;
}

// Resetting the list after the free makes a second call harmless, as free accepts null.
// end_lab_match may therefore run on a match whose turns are already gone.
void free_turns(TurnList* list) {
    free(list->turns);
    *list = TurnList{};
}
