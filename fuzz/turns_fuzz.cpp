// libFuzzer entry for the lab's turns-file reader: the bytes are written to a
// file and read back. Whatever the bytes, a refused file leaves an empty list
// and a read one holds headings 0-3 in step order; a file without NUL bytes
// must give exactly the turns of a plain restatement of the file's rules, so a
// misread line is a crash.
#include <unistd.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include "lab/lab_options.h"

namespace {

constexpr size_t max_input = 1 << 16;
constexpr int32_t max_turns = max_input / 4 + 1;  // "0 0\n" is the shortest turn

// The C locale's isspace.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool heading_of(const char* t, size_t n, int32_t* h) {
    static const char* const names[4] = { "Right", "Down", "Left", "Up" };
    for (int32_t i = 0; i < 4; i++) {
        if ((n == 1 && t[0] == '0' + i) || (strlen(names[i]) == n && strncasecmp(t, names[i], n) == 0)) {
            *h = i;
            return true;
        }
    }
    return false;
}

// One line without its newline: lines of 255 bytes or more, and lines that
// are not blank, a '#' comment or exactly "STEP HEADING" with a step of at
// most 31 digits worth no more than 4294967295, are refused.
bool expected_line(const char* s, size_t n, Turn* turns, int32_t* count) {
    if (n >= 255) return false;
    size_t i = 0;
    while (i < n && blank(s[i])) i++;
    if (i == n || s[i] == '#') return true;
    const char* word[3];
    size_t len[3];
    int words = 0;
    while (i < n && words < 3) {
        word[words] = s + i;
        while (i < n && !blank(s[i])) i++;
        len[words] = static_cast<size_t>(s + i - word[words]);
        words++;
        while (i < n && blank(s[i])) i++;
    }
    if (words != 2 || len[0] > 31 || len[1] > 31) return false;
    uint64_t step = 0;
    for (size_t k = 0; k < len[0]; k++) {
        if (word[0][k] < '0' || word[0][k] > '9') return false;
        step = step * 10 + static_cast<uint64_t>(word[0][k] - '0');
        if (step > 4294967295u) return false;
    }
    int32_t h = 0;
    if (!heading_of(word[1], len[1], &h)) return false;
    turns[(*count)++] = Turn{ static_cast<uint32_t>(step), static_cast<Heading>(h) };
    return true;
}

bool expected_file(const char* s, size_t n, Turn* turns, int32_t* count) {
    *count = 0;
    size_t start = 0;
    while (start < n) {
        const char* nl = static_cast<const char*>(memchr(s + start, '\n', n - start));
        const size_t end = nl ? static_cast<size_t>(nl - s) : n;
        if (!expected_line(s + start, end - start, turns, count)) return false;
        start = end + 1;
    }
    std::stable_sort(turns, turns + *count, [](const Turn& a, const Turn& b) { return a.step < b.step; });
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > max_input) return 0;
    static char path[64];
    static FILE* quiet;
    if (!path[0]) {
        snprintf(path, sizeof path, "/tmp/wimbo-turns-fuzz-%d", static_cast<int>(getpid()));
        quiet = fopen("/dev/null", "w");
        atexit([] { unlink(path); });
    }
    FILE* f = fopen(path, "wb");
    if (!f) abort();
    if (size > 0 && fwrite(data, 1, size, f) != size) abort();
    fclose(f);

    TurnList list = { reinterpret_cast<Turn*>(1), -1 };  // must be overwritten
    const bool read = read_turns_file(path, &list, quiet);
    if (!read && (list.turns != nullptr || list.count != 0)) abort();
    for (int32_t i = 0; i < list.count; i++) {
        if (static_cast<uint32_t>(list.turns[i].heading) > 3u) abort();
        if (i > 0 && list.turns[i - 1].step > list.turns[i].step) abort();
    }
    // NOTE: the empty input may come as a null pointer, which memchr and memcmp
    // must never be given, even with a length of 0.
    if (size == 0 || !memchr(data, '\0', size)) {
        static Turn expected[max_turns];
        int32_t count = 0;
        const bool ok = expected_file(reinterpret_cast<const char*>(data), size, expected, &count);
        if (ok != read) abort();
        if (ok && (count != list.count ||
                   (count > 0 && memcmp(expected, list.turns, sizeof(Turn) * static_cast<size_t>(count)) != 0)))
            abort();
    }
    free_turns(&list);
    return 0;
}
