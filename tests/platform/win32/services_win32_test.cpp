// Process start-up, the monitor query, the clocks, the sound output and the
// joystick functions as Wine runs them (a virtual display, no sound card, no joystick).
#include <gtest/gtest.h>
#include <windows.h>
#include <io.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/process.h"
#include "platform/joystick_device.h"
#include "platform/platform.h"
#include "platform/worker_thread.h"

namespace {

TEST(Win32Platform, StartsOnADisplayAndMeasuresTheMonitor) {
    char reason[256] = "";
    ASSERT_TRUE(start_platform(reason, sizeof reason)) << reason;
    MonitorInfo info;
    ASSERT_TRUE(query_monitor_under_cursor(&info));
    EXPECT_EQ(info.monitor.width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(info.monitor.height, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GT(info.work_area.width, 0);
    EXPECT_LE(info.work_area.width, info.monitor.width);
    EXPECT_LE(info.work_area.height, info.monitor.height);
    stop_platform();
    stop_platform();  // twice is harmless
}

// A standard error handle the program cannot use (a stale value, or none) is
// replaced: the C runtime's stream and the system's handle both take what is
// written, and the handle is a real one, never a number another object may get.
TEST(Win32Platform, AnUnusableStandardErrorIsOpenedAgain) {
    for (HANDLE given : { INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr), reinterpret_cast<HANDLE>(0x7ff0) }) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(given));
        fflush(stderr);
        const HANDLE kept = GetStdHandle(STD_ERROR_HANDLE);
        const int kept_fd = _dup(_fileno(stderr));
        ASSERT_GE(kept_fd, 0);
        SetStdHandle(STD_ERROR_HANDLE, given);
        prepare_standard_streams();
        const HANDLE now = GetStdHandle(STD_ERROR_HANDLE);
        const DWORD type = now == nullptr || now == INVALID_HANDLE_VALUE ? FILE_TYPE_UNKNOWN : GetFileType(now);
        const bool written = fprintf(stderr, "written nowhere harmful\n") > 0 && fflush(stderr) == 0;
        DWORD count = 0;
        const bool system_written = WriteFile(now, "x", 1, &count, nullptr) && count == 1;
        // Back as before for the tests that follow.
        _dup2(kept_fd, _fileno(stderr));
        _close(kept_fd);
        SetStdHandle(STD_ERROR_HANDLE, kept);
        EXPECT_NE(type, static_cast<DWORD>(FILE_TYPE_UNKNOWN));
        EXPECT_TRUE(written);
        EXPECT_TRUE(system_written);
    }
}

TEST(Win32Clock, CounterAndTickCountAdvance) {
    EXPECT_GT(counter_frequency(), 0u);
    const int64_t counter = read_counter();
    const uint32_t tick = tick_count_ms();
    Sleep(30);
    const double elapsed_ms = static_cast<double>(read_counter() - counter) * 1000.0 / static_cast<double>(counter_frequency());
    EXPECT_GE(elapsed_ms, 25.0);
    EXPECT_GE(tick_count_ms() - tick, 15u);  // the tick count may move in steps of 16 ms
}

// A PCM WAV image of the given length, silent.
std::vector<uint8_t> silent_wav(uint32_t milliseconds) {
    const uint32_t rate = 22050, data = rate * 2 * milliseconds / 1000;
    std::vector<uint8_t> wav(44 + data, 0);
    auto put = [&wav](size_t at, uint32_t value, int bytes) {
        for (int k = 0; k < bytes; k++) wav[at + k] = static_cast<uint8_t>(value >> (8 * k));
    };
    memcpy(wav.data(), "RIFF", 4);
    put(4, 36 + data, 4);
    memcpy(wav.data() + 8, "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);         // PCM
    put(22, 1, 2);         // mono
    put(24, rate, 4);
    put(28, rate * 2, 4);  // bytes per second
    put(32, 2, 2);
    put(34, 16, 2);
    memcpy(wav.data() + 36, "data", 4);
    put(40, data, 4);
    return wav;
}

TEST(Win32Audio, OnceImagesEndByTheirLengthLoopsUntilStopped) {
    const std::vector<uint8_t> wav = silent_wav(200);
    EXPECT_FALSE(play_wav(wav.data(), wav.size(), false)) << "no output opened yet";
    EXPECT_FALSE(wav_playing());
    const char* reason = nullptr;
    ASSERT_TRUE(open_audio(&reason));
    ASSERT_TRUE(play_wav(wav.data(), wav.size(), false));
    EXPECT_TRUE(wav_playing());
    Sleep(400);
    EXPECT_FALSE(wav_playing()) << "a 200 ms image is over after 400 ms";
    ASSERT_TRUE(play_wav(wav.data(), wav.size(), true));
    Sleep(400);
    EXPECT_TRUE(wav_playing()) << "a loop goes on";
    stop_wav();
    EXPECT_FALSE(wav_playing());
    ASSERT_TRUE(play_wav(wav.data(), wav.size(), true));
    close_audio();
    EXPECT_FALSE(wav_playing()) << "closing silences";
    close_audio();
}

// The worker runs on a thread of its own, and join waits for its end.
TEST(Win32WorkerThread, RunsElsewhereAndJoinWaitsForIt) {
    struct Seen {
        DWORD thread;
        LONG done;
    } seen = { 0, 0 };
    WorkerThread t{};
    ASSERT_TRUE(start_worker_thread(&t, [](void* arg) {
        Seen* s = static_cast<Seen*>(arg);
        Sleep(50);
        s->thread = GetCurrentThreadId();
        InterlockedExchange(&s->done, 1);
    }, &seen));
    join_worker_thread(&t);
    EXPECT_EQ(seen.done, 1);
    EXPECT_NE(seen.thread, GetCurrentThreadId());
    EXPECT_EQ(t.native, nullptr);
    join_worker_thread(&t);  // again, and on one never started
    WorkerThread never{};
    join_worker_thread(&never);
}

TEST(Win32Joystick, WithoutAJoystickEveryDeviceNumberFails) {
    const uint32_t count = joystick_device_count();
    EXPECT_LE(count, 16u);
    for (uint32_t id = 0; id < count; id++) {
        JoystickCaps caps;
        memset(&caps, 0x55, sizeof caps);
        EXPECT_FALSE(joystick_capabilities(id, &caps)) << id;
        EXPECT_EQ(caps.name[0], '\0') << "cleared on failure";
        JoystickReading reading;
        EXPECT_FALSE(joystick_read_position(id, &reading)) << id;
    }
    stop_joysticks();
}

}  // namespace
