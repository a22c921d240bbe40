// What F1's key panel costs: a frame of the system's picture with the panel
// blended over it against the same frame without, the blend alone, and the
// panel's drawing with SDL_ttf, which happens once per change of what it says.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <stdexcept>

#include "app/draw_scene.h"
#include "app/key_help.h"
#include "gfx/graphics.h"
#include "gfx/key_panel.h"
#include "sim/lattice.h"
#include "tools/software_device.h"

namespace {

// The program's own start-up on SDL's dummy driver, once per process.
void startOnce() {
    static const bool started = [] {
        if (!openDummyVideo()) throw std::runtime_error(SDL_GetError());
        if (chdir(VELMORA_RUNTIME_DIR) != 0) throw std::runtime_error("no runtime folder");
        g_graphics.createResources();
        g_graphics.camera.setUp(g_graphics.device, g_graphics.widthRef, g_graphics.heightRef);
        g_graphics.camera.updateEye();
        buildLattice();
        return true;
    }();
    (void)started;
}

void BM_FrameWithoutPanel(benchmark::State& state) {
    startOnce();
    const Selection selection;
    for (auto _ : state) drawScene(selection);
}
BENCHMARK(BM_FrameWithoutPanel)->Unit(benchmark::kMillisecond);

void BM_FrameWithPanel(benchmark::State& state) {
    startOnce();
    const Selection selection;
    KeyPanel panel(keyHelpRows());
    if (panel.picture(false) == nullptr) throw std::runtime_error("no fonts");
    for (auto _ : state) {
        drawScene(selection);
        panel.drawOver(g_graphics.device, false);
    }
}
BENCHMARK(BM_FrameWithPanel)->Unit(benchmark::kMillisecond);

void BM_PanelBlendOnly(benchmark::State& state) {
    startOnce();
    KeyPanel panel(keyHelpRows());
    if (panel.picture(false) == nullptr) throw std::runtime_error("no fonts");
    for (auto _ : state) panel.drawOver(g_graphics.device, false);
}
BENCHMARK(BM_PanelBlendOnly)->Unit(benchmark::kMillisecond);

// Fonts opened and every row drawn: what showing the panel first, or
// pausing and resuming with it shown, costs once.
void BM_PanelDrawnAnew(benchmark::State& state) {
    startOnce();
    for (auto _ : state) {
        KeyPanel panel(keyHelpRows());
        benchmark::DoNotOptimize(panel.picture(false));
    }
}
BENCHMARK(BM_PanelDrawnAnew)->Unit(benchmark::kMillisecond);

}  // namespace
