// The catalogue's order of picture names against Windows' own ordinal comparison
// without case (CompareStringOrdinal), for the shared table of names and for every
// pair of single characters of the 16-bit plane.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "render/stage_pictures.h"
#include "support/picture_name_cases.h"

namespace {

// -1, 0, +1 from CompareStringOrdinal's answer.
int sign_of(int result) { return result == CSTR_LESS_THAN ? -1 : result == CSTR_EQUAL ? 0 : 1; }

// The system's order of file names: without case, then with case.
int system_order(const std::wstring& a, const std::wstring& b) {
    const int folded = CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE);
    EXPECT_NE(folded, 0) << "CompareStringOrdinal failed";
    if (folded != CSTR_EQUAL) return sign_of(folded);
    return sign_of(CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, FALSE));
}

// The UTF-16 text of a UTF-8 name; false when it is not UTF-8.
bool wide_of(const char* utf8, std::wstring* out) {
    wchar_t buffer[256];
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, buffer, 256);
    if (n <= 0) return false;
    *out = buffer;
    return true;
}

std::string utf8_of(const std::wstring& wide) {
    char buffer[64];
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr);
    EXPECT_GT(n, 0);
    return buffer;
}

TEST(Win32NameOrder, TheTableOfNamesIsInTheSystemsOrder) {
    std::vector<std::wstring> wide;
    std::vector<const char*> utf8;
    for (const char* name : picture_names_in_order) {
        std::wstring w;
        if (!wide_of(name, &w)) continue;  // Windows has no name that is not UTF-16
        wide.push_back(w);
        utf8.push_back(name);
    }
    ASSERT_GT(wide.size(), 25u);
    for (size_t i = 0; i < wide.size(); i++)
        for (size_t j = 0; j < wide.size(); j++)
            EXPECT_EQ(compare_picture_names(utf8[i], utf8[j]), system_order(wide[i], wide[j]))
                << utf8[i] << " vs " << utf8[j];
}

// Every character of the 16-bit plane (surrogates aside) as a name of its own,
// sorted by the game's order: the system must find each one before the next, and
// equal without case exactly when the game does. Both orders being total, that
// makes them the same for every pair.
TEST(Win32NameOrder, EverySingleCharacterSortsAsTheSystemSortsIt) {
    std::vector<std::wstring> units;
    for (unsigned u = 1; u <= 0xFFFF; u++)
        if (u < 0xD800 || u > 0xDFFF) units.push_back(std::wstring(1, static_cast<wchar_t>(u)));
    std::vector<std::string> names;
    for (const std::wstring& u : units) names.push_back(utf8_of(u));
    std::vector<size_t> order(units.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return compare_picture_names(names[a].c_str(), names[b].c_str()) < 0; });
    int differences = 0;
    for (size_t k = 0; k + 1 < order.size() && differences < 20; k++) {
        const size_t a = order[k], b = order[k + 1];
        // A second letter tells whether the first ones are equal without case:
        // "xB" before "yA" only when x and y are.
        const int game_folded = compare_picture_names((names[a] + "B").c_str(), (names[b] + "A").c_str());
        const int system_folded =
            sign_of(CompareStringOrdinal((units[a] + L"B").c_str(), -1, (units[b] + L"A").c_str(), -1, TRUE));
        const int system = system_order(units[a], units[b]);
        if (system != -1 || system_folded != game_folded) {
            differences++;
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(units[a][0]) << " before U+"
                          << static_cast<unsigned>(units[b][0]) << std::dec << ": the system's order " << system
                          << "; each with a second letter, the game's " << game_folded << ", the system's "
                          << system_folded;
        }
    }
}

}  // namespace
