// SPDX-License-Identifier: MIT
// The software renderer's costs: a clear, Present's pacing at interval ONE,
// and one whole frame of the system's picture drawn through the layer, back
// to back and paced as the running program draws it.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/draw_scene.h"
#include "bench/per_level.h"
#include "bench/program_start.h"
#include "gfx/graphics.h"
#include "gfx/png_writer.h"
#include "platform/d3d/d3dx9.h"
#include "platform/d3d/surface.h"
#include "tools/allocation_counter.h"
#include "tools/software_device.h"

namespace {

// A device as the system makes it, but with the given presentation interval.
struct Rig {
    explicit Rig(UINT interval) {
        if (!openDummyVideo()) throw std::runtime_error(SDL_GetError());
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters = systemParameters(interval);
        device = d3d == nullptr ? nullptr : createTestDevice(d3d, parameters);
        if (device == nullptr) throw std::runtime_error("no device");
    }
    ~Rig() {
        device->Release();
        d3d->Release();
    }
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

void BM_Clear(benchmark::State& state) {
    Rig rig(D3DPRESENT_INTERVAL_IMMEDIATE);
    for (auto _ : state) {
        rig.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x4D000080, 1.0f, 0);
        d3d::beforePlaneLock(rig.device);  // the clear carried out
    }
}
BENCHMARK(BM_Clear);

// The time per iteration is the mean interval between Presents: ~16.67 ms.
void BM_PresentIntervalOne(benchmark::State& state) {
    Rig rig(D3DPRESENT_INTERVAL_ONE);
    rig.device->Present(nullptr, nullptr, nullptr, nullptr);  // start on a tick
    for (auto _ : state) rig.device->Present(nullptr, nullptr, nullptr, nullptr);
}
BENCHMARK(BM_PresentIntervalOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

// One frame of the system's picture as the frame loop draws it (grid, 360
// springs, 64 particles, default camera), through the program's own
// start-up and drawing, into the planes as Present draws a frame that
// differs from the one before. The allocations/frame counter counts every operator new
// of the frame. BM_SystemFrame/sse2, /scalar and so on draw it on each lane
// type this processor runs.
void BM_SystemFrame(benchmark::State& state) {
    startProgramOnce();  // repetitions run this function again
    const Selection selection;
    const std::size_t allocationsBefore = allocationCount();
    for (auto _ : state) {
        drawScene(selection);
        drawRecordedFrame();
    }
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(allocationCount() - allocationsBefore),
                           benchmark::Counter::kAvgIterations);

    // VELMORA_FRAME_PNG=path keeps the last frame as a picture to look at.
    if (const char* path = std::getenv("VELMORA_FRAME_PNG")) {
        IDirect3DSurface9* surface = nullptr;
        g_graphics.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
        D3DLOCKED_RECT locked{};
        surface->LockRect(&locked, nullptr, 0);
        writePng(path, kWindowWidth, kWindowHeight, static_cast<const std::uint32_t*>(locked.pBits),
                 locked.Pitch);
        surface->UnlockRect();
        surface->Release();
    }
}
BENCHMARK(BM_SystemFrame)->Unit(benchmark::kMillisecond);

const bool g_perLevel =
    (registerPerLevel("BM_SystemFrame", BM_SystemFrame, benchmark::kMillisecond), true);

// The same frame as the running program draws it: after a frame period of
// idling. The processor wakes slower and colder than for frames drawn back to
// back, so this, not BM_SystemFrame, is what a frame costs at 60 Hz.
void BM_SystemFramePaced(benchmark::State& state) {
    startProgramOnce();
    const Selection selection;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        state.ResumeTiming();
        drawScene(selection);
        drawRecordedFrame();
    }
}
BENCHMARK(BM_SystemFramePaced)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
