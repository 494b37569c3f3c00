// Showing a finished frame in the window: the window surface against a streaming
// texture, at the layout's exact size. Needs a display (run it under Xvfb or on a
// desktop); baseline is a memcpy of the same frame in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

constexpr int frame_w = 1389, frame_h = 994;  // a 1920 x 1080 monitor's layout

static std::vector<uint32_t> make_frame(void) {
    std::vector<uint32_t> f(static_cast<size_t>(frame_w) * frame_h);
    for (size_t i = 0; i < f.size(); i++) f[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFFu;
    return f;
}

static void BM_MemcpyBaseline(benchmark::State& state) {
    std::vector<uint32_t> src = make_frame(), dst(src.size());
    for (auto _ : state) {
        memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
    }
}

static void BM_WindowSurface(benchmark::State& state) {
    std::vector<uint32_t> src = make_frame();
    SDL_Window* w = SDL_CreateWindow("present", 0, 0, frame_w, frame_h, SDL_WINDOW_SHOWN);
    if (!w) return state.SkipWithError("no window");
    for (auto _ : state) {
        SDL_Surface* s = SDL_GetWindowSurface(w);
        for (int y = 0; y < frame_h; y++)
            memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, &src[static_cast<size_t>(y) * frame_w],
                   frame_w * 4);
        SDL_UpdateWindowSurface(w);
    }
    SDL_DestroyWindow(w);
}

static void BM_StreamingTexture(benchmark::State& state) {
    std::vector<uint32_t> src = make_frame();
    SDL_Window* w = SDL_CreateWindow("present", 0, 0, frame_w, frame_h, SDL_WINDOW_SHOWN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame_w, frame_h) : nullptr;
    if (!t) return state.SkipWithError("no renderer");
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r, &info);
    state.SetLabel(info.name);
    for (auto _ : state) {
        void* pixels;
        int pitch;
        SDL_LockTexture(t, nullptr, &pixels, &pitch);
        for (int y = 0; y < frame_h; y++)
            memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch, &src[static_cast<size_t>(y) * frame_w], frame_w * 4);
        SDL_UnlockTexture(t);
        SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderPresent(r);
    }
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
}

BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowSurface)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamingTexture)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // As the game does: a window surface without an OpenGL texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "present_bench needs a display: %s\n", SDL_GetError());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
