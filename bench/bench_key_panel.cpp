// SPDX-License-Identifier: MIT
// What F1's key panel costs: a frame of the system's picture with the panel
// blended over it against the same frame without, the blend alone, and the
// panel's drawing with SDL_ttf, which happens once per change of what it says.

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "app/draw_scene.h"
#include "app/key_help.h"
#include "bench/program_start.h"
#include "gfx/graphics.h"
#include "gfx/key_panel.h"

namespace {

void BM_FrameWithoutPanel(benchmark::State& state) {
    startProgramOnce();
    const Selection selection;
    for (auto _ : state) {
        drawScene(selection);
        drawRecordedFrame();
    }
}
BENCHMARK(BM_FrameWithoutPanel)->Unit(benchmark::kMillisecond);

void BM_FrameWithPanel(benchmark::State& state) {
    startProgramOnce();
    const Selection selection;
    KeyPanel panel(keyHelpRows());
    if (panel.picture(false) == nullptr) throw std::runtime_error("no fonts");
    for (auto _ : state) {
        drawScene(selection);
        panel.drawOver(g_graphics.device, false);
        drawRecordedFrame();
    }
}
BENCHMARK(BM_FrameWithPanel)->Unit(benchmark::kMillisecond);

void BM_PanelBlendOnly(benchmark::State& state) {
    startProgramOnce();
    KeyPanel panel(keyHelpRows());
    if (panel.picture(false) == nullptr) throw std::runtime_error("no fonts");
    for (auto _ : state) {
        panel.drawOver(g_graphics.device, false);
        drawRecordedFrame();
    }
}
BENCHMARK(BM_PanelBlendOnly)->Unit(benchmark::kMillisecond);

// Fonts opened and every row drawn: what showing the panel first, or
// pausing and resuming with it shown, costs once.
void BM_PanelDrawnAnew(benchmark::State& state) {
    startProgramOnce();
    for (auto _ : state) {
        KeyPanel panel(keyHelpRows());
        benchmark::DoNotOptimize(panel.picture(false));
    }
}
BENCHMARK(BM_PanelDrawnAnew)->Unit(benchmark::kMillisecond);

}  // namespace
