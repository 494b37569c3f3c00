// libFuzzer entry for the command line: the bytes, split at NUL bytes, are the
// program's arguments; they are joined into the argument text, which goes
// through the mode choice and the starting-stage parser. Both answers are
// compared with a plain restatement of the rules, so a wrong answer is a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "app/command_line.h"

namespace {

constexpr size_t max_input = 4096;
constexpr int max_arguments = 64;

// The C locale's isspace.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

RunMode expected_mode(const char* text) {
    while (blank(*text)) text++;
    size_t n = 0;
    while (text[n] && !blank(text[n])) n++;
    if (n > 31) n = 31;  // the word as a 31-character scan keeps it
    auto is = [&](const char* word) { return strlen(word) == n && strncmp(text, word, n) == 0; };
    if (is("--audio-test")) return AudioTestMode;
    if (is("--joystick-test")) return JoystickTestMode;
    if (is("--selftest")) return SelfTestMode;
    if (is("--help")) return HelpMode;
    if (is("--version")) return VersionMode;
    return GameMode;
}

// Optional blanks, an optional "--stage=", digits worth 1 to 12101, optional blanks.
int32_t expected_stage(const char* s) {
    while (blank(*s)) s++;
    if (*s == '\0') return 1;
    if (strncmp(s, "--stage=", 8) == 0) s += 8;
    if (*s < '0' || *s > '9') return 0;
    int64_t value = 0;
    for (; *s >= '0' && *s <= '9'; s++) {
        value = value * 10 + (*s - '0');
        if (value > 12101) value = 12102;  // too large whatever follows
    }
    while (blank(*s)) s++;
    if (*s != '\0' || value < 1 || value > 12101) return 0;
    return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > max_input) return 0;
    static char bytes[max_input + 1];
    static char* argv[max_arguments + 2];
    if (size > 0) memcpy(bytes, data, size);  // the empty input may come as a null pointer
    bytes[size] = '\0';
    int argc = 1;
    static char program[] = "wimbo-dash";
    argv[0] = program;
    argv[argc++] = bytes;
    for (size_t i = 0; i < size && argc <= max_arguments; i++)
        if (bytes[i] == '\0') argv[argc++] = bytes + i + 1;
    argv[argc] = nullptr;

    // The arguments joined by single blanks, into exactly enough room (heap
    // blocks of the exact size, so a byte written past the end is caught),
    // then into one byte too little.
    static char expected[max_input + max_arguments + 2];
    size_t need = 1;
    for (int i = 1; i < argc; i++) {
        if (i > 1) expected[need++ - 1] = ' ';
        const size_t len = strlen(argv[i]);
        memcpy(expected + need - 1, argv[i], len);
        need += len;
    }
    expected[need - 1] = '\0';
    char* text = static_cast<char*>(malloc(need));
    if (!join_arguments(argc, argv, text, need) || strcmp(text, expected) != 0) abort();
    if (need > 1) {
        char* short_text = static_cast<char*>(malloc(need - 1));
        if (join_arguments(argc, argv, short_text, need - 1)) abort();
        free(short_text);
    }

    if (choose_mode(text) != expected_mode(text)) abort();
    if (parse_start_stage(text) != expected_stage(text)) abort();
    free(text);
    return 0;
}
