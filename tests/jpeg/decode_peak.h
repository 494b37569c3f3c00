// The memory a decode takes, measured in a child process of its own so that the
// peak is the decode's alone.
#pragma once
#include <string>

// Peak resident memory (KB) of a child that decodes the file to w x h (at most
// 700 x 500), or of one that only exits when path is empty; -1 when the child
// could not open the file, crashed, or decoded a picture that is not flat gray
// 128. *decoded tells whether the decode succeeded.
long decode_peak_kb(const std::string& path, int w, int h, bool* decoded);
