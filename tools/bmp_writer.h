// The lab's screenshot writer lives with the rest of the presentation code, so
// the game, the lab and the tests all link the same one.
#pragma once
#include "render/bmp_writer.h"
