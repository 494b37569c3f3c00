// Parsing the argument text, and the texts that answer it. Blanks are the C
// locale's isspace characters.
#include "app/command_line.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "core/match.h"

// Flattens the arguments into one string, which is then scanned by independent readers: one takes
// its first word as a mode, the other takes the whole of it as a stage number. Neither reader
// changes the string, so they can run in either order. The remaining functions write the replies.
static bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool join_arguments(int argc, char** argv, char* text, size_t capacity) {
    size_t used = 0;
    text[0] = '\0';
    for (int i = 1; i < argc; i++) {
        size_t len = strlen(argv[i]);
        size_t need = len + (i > 1 ? 1 : 0);
        // The extra 1 keeps room for the terminator: "a" and "bc" need 1 + 1 + 2 + 1 = 5 bytes. On
        // failure the text still holds the arguments that did fit, terminated.
        if (used + need + 1 > capacity) return false;
        if (i > 1) text[used++] = ' ';
        memcpy(text + used, argv[i], len);
        used += len;
        text[used] = '\0';
    }
    return true;
}

RunMode choose_mode(const char* text) {
    // The mode word as a "%31s" scan reads it: the first run of non-blanks, cut
    // to 31 characters, so a longer word never matches a test mode.
    char word[32] = {};
    while (is_blank(*text)) text++;
    for (int i = 0; i < 31 && *text && !is_blank(*text); i++) word[i] = *text++;
    if (strcmp(word, "--audio-test") == 0) return AudioTestMode;
    if (strcmp(word, "--joystick-test") == 0) return JoystickTestMode;
    if (strcmp(word, "--selftest") == 0) return SelfTestMode;
    if (strcmp(word, "--help") == 0) return HelpMode;
    if (strcmp(word, "--version") == 0) return VersionMode;
    // Any other first word, or none, means the game, so a mistyped option ends up in
    // parse_start_stage, which rejects it with 0.
    return GameMode;
}

int32_t parse_start_stage(const char* text) {
    const char* s = text;
    while (is_blank(*s)) s++;
    if (*s == '\0') return 1;
    // The digit test comes after the prefix is skipped, so "--stage=" alone and "--stage= 5" both
    // give 0.
    if (strncmp(s, "--stage=", 8) == 0) s += 8;
    if (*s < '0' || *s > '9') return 0;
    // strtol would also accept signs and blanks; the digit test above rules them out.
    char* end = nullptr;
    errno = 0;
    long value = strtol(s, &end, 10);
    // Where long has 32 bits an oversized number shows only as ERANGE; where it has 64, the
    // comparison catches it. errno is cleared beforehand because strtol leaves it alone on
    // success.
    if (errno == ERANGE || value > 2147483647L) return 0;
    if (value < 1 || value > 2147483646L) return 0;
    while (is_blank(*end)) end++;
    if (*end != '\0') return 0;
    // The range test above makes this cast lossless.
    if (!std::isfinite(stage_speed(static_cast<int32_t>(value)))) return 0;
    return static_cast<int32_t>(value);
}

bool format_invalid_stage_text(const char* stage_12_command, char* text, size_t capacity) {
    int n = snprintf(text, capacity, "Use %s to start at stage 12.", stage_12_command);
    // snprintf returns the length the whole text needs without its terminator, so n equal to
    // capacity already means a lost character.
    return n >= 0 && static_cast<size_t>(n) < capacity;
}

void print_usage(FILE* out, const char* program) {
    fprintf(out,
            "usage: %s [--stage=N | N]   play, starting at stage N (1 to 12101; 1 when not given)\n"
            "       %s --selftest        check the game's rules; exit 0, or the number of the failed check\n"
            "       %s --audio-test      play each sound effect briefly; exit 0, or 1 to 3 for the refused one\n"
            "       %s --joystick-test   print the first joystick's name and buttons; exit 1 without one\n"
            "       %s --help | --version\n",
            program, program, program, program, program);
    fputs("\n"
          "Keys: the arrows turn your goat at the next crossing; Enter or Space start, resume\n"
          "and go on; P pauses; R goes back to the starting stage; Esc quits; F11 or Alt+Enter\n"
          "toggle fullscreen. A joystick or gamepad turns with its hat, d-pad or stick and\n"
          "starts and pauses with button 1.\n"
          "\n",
          out);
}

void print_version(FILE* out, const char* program) { fprintf(out, "%s %s\n", program, WIMBO_VERSION); }
