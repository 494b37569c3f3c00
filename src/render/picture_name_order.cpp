// The catalogue's order of picture names, the same on every system: the order in
// which Windows compares file names ordinally without case. Names are read as
// UTF-16 code units; each unit is upper-cased on its own by its simple mapping,
// and names equal so compare again unit by unit with their case.
#include <algorithm>
#include <iterator>
#include "render/stage_pictures.h"
#include "render/upper_case_table.h"

namespace {

// A UTF-8 name read as UTF-16 code units. A byte that starts no well-formed
// sequence reads as the unpaired low surrogate 0xDC00 + byte, which well-formed
// text never yields: different names always read as different units, so the
// order stays total, and a name that is not UTF-8 still has its place.
struct UnitReader {
    const uint8_t* p;
    uint16_t pending;  // the low surrogate still to hand out, 0 when none
};

bool is_continuation(uint8_t b, uint8_t low = 0x80, uint8_t high = 0xBF) { return b >= low && b <= high; }

// The length of the well-formed sequence at p, 0 when there is none. The second
// byte's range rules out overlong forms, surrogates and code points beyond U+10FFFF.
int sequence_length(const uint8_t* p) {
    const uint8_t b = p[0];
    int length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    else if (b >= 0xE0 && b <= 0xEF) length = 3;
    else if (b >= 0xF0 && b <= 0xF4) length = 4;
    else return 0;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
    // Checked in order, so the terminator (never a continuation) stops the reading.
    if (!is_continuation(p[1], low, high)) return 0;
    for (int i = 2; i < length; i++)
        if (!is_continuation(p[i])) return 0;
    return length;
}

// The next code unit; 0 at the end of the name.
uint16_t next_unit(UnitReader* r) {
    if (r->pending) {
        const uint16_t unit = r->pending;
        r->pending = 0;
        return unit;
    }
    const uint8_t* p = r->p;
    if (p[0] < 0x80) {
        if (p[0] != 0) r->p++;
        return p[0];
    }
    const int length = sequence_length(p);
    if (length == 0) {
        r->p++;
        return static_cast<uint16_t>(0xDC00 + p[0]);
    }
    uint32_t code = p[0] & (0xFF >> (length + 1));
    for (int i = 1; i < length; i++) code = (code << 6) | (p[i] & 0x3F);
    r->p += length;
    if (code < 0x10000) return static_cast<uint16_t>(code);
    code -= 0x10000;
    r->pending = static_cast<uint16_t>(0xDC00 + (code & 0x3FF));
    return static_cast<uint16_t>(0xD800 + (code >> 10));
}

uint16_t upper_unit(uint16_t unit) {
    const UpperCaseMapping* end = upper_case_table + std::size(upper_case_table);
    const UpperCaseMapping* found = std::lower_bound(
        upper_case_table, end, unit, [](const UpperCaseMapping& m, uint16_t u) { return m.unit < u; });
    return found != end && found->unit == unit ? found->upper : unit;
}

int compare_units(const char* a, const char* b, bool ignore_case) {
    UnitReader x = { reinterpret_cast<const uint8_t*>(a), 0 };
    UnitReader y = { reinterpret_cast<const uint8_t*>(b), 0 };
    for (;;) {
        uint16_t u = next_unit(&x);
        uint16_t v = next_unit(&y);
        if (ignore_case) {
            u = upper_unit(u);
            v = upper_unit(v);
        }
        if (u != v) return u < v ? -1 : 1;
        if (u == 0) return 0;
    }
}

}  // namespace

int compare_picture_names(const char* a, const char* b) {
    const int order = compare_units(a, b, true);
    return order != 0 ? order : compare_units(a, b, false);
}
