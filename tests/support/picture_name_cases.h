// Picture names in the catalogue's order, the order Windows gives file names when
// it compares them ordinally without case: shared by the portable test and the
// Windows test that asks the system itself.
#pragma once

// Each name sorts before every later one. The last few but one are not UTF-8 at all.
constexpr const char* picture_names_in_order[] = {
    "(1).jpg",
    "-x.jpg",
    "10.jpg",
    "2.jpg",
    "A.jpg",
    "a.jpg",
    "Istanbul.jpg",
    "istanbul.jpg",
    "STRASSE.jpg",
    "Stra\xC3\x9F" "e.jpg",             // sharp s has no upper case of its own
    "Zebra.jpg",
    "_x.jpg",
    "\xC3\xA4pfel.jpg",                 // a umlaut, upper case 0xC4
    "\xC3\xA9" "cole.jpg",              // e acute, upper case 0xC9
    "\xC3\x89lan.jpg",                  // E acute
    "\xC3\x96l.jpg",                    // O umlaut
    "\xC4\xB0zmir.jpg",                 // dotted capital I: no lower-case partner in the table
    "\xC4\xB1stanbul.jpg",             // dotless i: Windows leaves it alone
    "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1.jpg",          // alpha...
    "\xCE\xA3.jpg",                     // capital sigma
    "\xCF\x83.jpg",                     // sigma
    "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.jpg",  // Omega...
    "\xCF\x82.jpg",                     // final sigma: left alone too
    "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0.jpg",          // yo...
    "\xD0\x96\xD1\x83\xD0\xBA.jpg",     // Zhe...
    "\xD1\x8F\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE.jpg",  // ya...
    "\xE6\x97\xA5\xE6\x9C\xAC.jpg",     // CJK, below the surrogates
    "\xF0\x90\x90\x80.jpg",             // Deseret capital long i, U+10400
    "\xF0\x90\x90\xA8.jpg",             // its small letter: no case beyond 16 bits
    "\xF0\x9F\x90\x90.jpg",             // a goat, U+1F410: surrogates sort below U+E000
    "\xC0\xAF.jpg",                     // overlong slash
    "\xC3.jpg",                         // a sequence cut short
    "\xED\xA0\x80.jpg",                 // an encoded surrogate
    "\xFF.jpg",                         // a byte UTF-8 never uses
    "\xEF\xBD\x81.jpg",                 // fullwidth small a
};
