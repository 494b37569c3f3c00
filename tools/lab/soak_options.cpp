// Option parsing for the lab's soak.
#include "lab/soak_options.h"
#include <cstdlib>
#include "lab/lab_options.h"

namespace {

// Turns the soak's arguments into a SoakOptions in two passes: a loop lets scan_option match each
// name against soak_rules and hands its value to take_value, then the options given are checked
// against each other. An enumerator is the index of its rule and of its flag in given, so the enum
// and the table must keep the same order.
enum SoakOption : int32_t { Minutes, Seconds, Matches, Seed, soak_option_count };

constexpr OptionRule soak_rules[soak_option_count] = {
    { "--minutes", true, "a decimal number of minutes above 0 and at most 100000, e.g. 0.5" },
    { "--seconds", true, "a number from 1 to 6000000" },
    { "--matches", true, "a number from 1 to 18446744073709551615" },
    { "--seed", true, "a number from 0 to 18446744073709551615" },
};

// Minutes as a plain decimal number ("10", "0.5"), more than 0 and at most 100000.
bool parse_minutes(const char* text, double* seconds) {
    int digits = 0, points = 0;
    for (const char* c = text; *c; c++) {
        if (*c >= '0' && *c <= '9') digits++;
        else if (*c == '.') points++;
        else return false;
    }
    // A lone "." has no digit and "1.2.3" has two points, so both fail; ".5" and "5." pass. Signs,
    // exponents and words such as "inf", which strtod would accept, already failed in the loop.
    if (digits == 0 || points > 1) return false;
    const double minutes = strtod(text, nullptr);
    // "0.0" must fail here, because 0 seconds stands for no time limit.
    if (!(minutes > 0) || minutes > 100000) return false;
    *seconds = 60.0 * minutes;
    return true;
}

bool take_value(SoakOption option, const char* val, SoakOptions* o) {
    uint64_t v = 0;
    // "0.5" fails this parse, which does no harm: the Minutes case reads the text itself and
    // ignores number.
    const bool number = parse_unsigned(val, UINT64_MAX, &v);
    switch (option) {
    case Minutes: return parse_minutes(val, &o->seconds);
    case Seconds:
        if (!number || v == 0 || v > 6000000) return false;
        o->seconds = static_cast<double>(v);
        return true;
    case Matches:
        // 0 is refused because it would mean no match limit.
        if (!number || v == 0) return false;
        o->matches = v;
        return true;
    case Seed:
        if (!number) return false;
        o->seed = v;
        o->has_seed = true;
        return true;
    case soak_option_count: break;
    }
    return false;
}

}  // namespace

bool parse_soak_options(int argc, char** argv, int first, SoakOptions* o, FILE* err) {
    *o = SoakOptions{};
    bool given[soak_option_count] = {};
    for (int i = first; i < argc; i++) {
        const char* value = nullptr;
        const int32_t found = scan_option("soak", soak_rules, soak_option_count, given, argc, argv, &i, &value, err);
        if (found < 0) return false;
        if (!take_value(static_cast<SoakOption>(found), value, o)) {
            print_bad_value(err, soak_rules[found], value);
            return false;
        }
    }
    // Both write o->seconds, so the later one would silently win.
    if (given[Minutes] && given[Seconds]) {
        fprintf(err, "wimbo-lab: --minutes and --seconds both set the soak's time; give one of them\n");
        return false;
    }
    // A seed alone sets no end to the run.
    if (!given[Minutes] && !given[Seconds] && !given[Matches]) {
        fprintf(err, "wimbo-lab: soak needs --minutes M, --seconds N or --matches K\n");
        return false;
    }
    return true;
}
