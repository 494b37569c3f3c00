/*
 * Checks one monitor size: 1920 x 1080 gives an arena 1340 wide.
 */
#include <gtest/gtest.h>
#include "core/arena.h"
TEST(Arena, Placeholder) { Arena a{}; ASSERT_TRUE(size_arena(&a, 1920, 1080)); EXPECT_EQ(a.width, 1340); free_arena(&a); }
