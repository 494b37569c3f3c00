// The SDL backend's presenting, in this process on a private X server: the room
// for the frame drawn beside the window follows the window's size.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "platform/platform.h"
#include "platform/sdl2/sdl_window.h"
#include "platform/window.h"
#include "support/xvfb.h"

namespace {

// The environment variable as it was, put back at the end of the scope.
struct KeptVariable {
    std::string name, value;
    bool was_set;
    explicit KeptVariable(const char* n) : name(n), was_set(getenv(n) != nullptr) {
        if (was_set) value = getenv(n);
    }
    ~KeptVariable() {
        if (was_set) setenv(name.c_str(), value.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

struct Room {
    size_t frame, image;  // bytes beside the window: the frame, the image in the window's format
};

// Draws a frame at the window's new size; false when none could be drawn at it.
bool frame_at(GameWindow* w, int32_t width, int32_t height, Room* room) {
    SdlWindow* s = sdl_record(*w);
    SDL_SetWindowSize(s->window, width, height);
    s->size_unsure = true;  // as the resize event marks it
    PixelView client;
    if (!begin_window_frame(w, &client)) return false;
    end_window_frame(w, nullptr, 0);
    *room = Room{ s->frame_capacity, s->x11.capacity };
    return client.width == width && client.height == height;
}

}  // namespace

// A window made huge and then small again gives the memory back; resized a
// little either way, it keeps the room it has.
TEST(WindowPresent, RoomBesideTheWindowShrinksWithItAndStaysForSmallChanges) {
    // 24 bits: the frame is put as it is drawn; 16 bits: converted into an image beside it.
    for (int depth : { 24, 16 }) {
        SCOPED_TRACE(testing::Message() << "depth " << depth);
        VirtualDisplay d;
        ASSERT_TRUE(start_virtual_display(&d, 1920, 1080, depth)) << "Xvfb is needed";
        KeptVariable display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
        setenv("DISPLAY", d.name.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        char reason[256] = "";
        ASSERT_TRUE(start_platform(reason, sizeof reason)) << reason;
        const WindowPlacement p = { 0, 0, 640, 400, 640, 400 };
        GameWindow w;
        const char* refused = "";
        ASSERT_TRUE(create_game_window(&w, p, 1, 1, &refused)) << refused;

        const size_t huge = size_t{ 16384 } * 16384;
        Room big, small, smaller, larger;
        ASSERT_TRUE(frame_at(&w, 16384, 16384, &big));
        EXPECT_GE(big.frame, huge * 4);
        if (depth == 16) {
            EXPECT_GE(big.image, huge * 2);
        }

        const size_t layout = size_t{ 1389 } * 994;
        ASSERT_TRUE(frame_at(&w, 1389, 994, &small));
        EXPECT_LE(small.frame, 2 * layout * 4) << "the frame's room never shrank";
        EXPECT_LE(small.image, 2 * layout * 2) << "the image's room never shrank";

        ASSERT_TRUE(frame_at(&w, 1380, 990, &smaller));
        ASSERT_TRUE(frame_at(&w, 1400, 1000, &larger));
        EXPECT_EQ(smaller.frame, small.frame) << "made a little smaller, the frame got new room";
        EXPECT_EQ(larger.frame, small.frame) << "made a little larger, the frame got new room";
        EXPECT_EQ(smaller.image, small.image);
        EXPECT_EQ(larger.image, small.image);

        destroy_game_window(&w);
        stop_platform();
        stop_virtual_display(&d);
    }
}
