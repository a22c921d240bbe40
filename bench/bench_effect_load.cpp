// SPDX-License-Identifier: MIT
// Effect loading and by-name calls against the count of declarations: both
// must stay linear (load) and flat (a call) as a file declares more.
// Measured on the text in memory, past the file-size limit, so that the
// counts reach those at which linear scans showed.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/d3d/effect/effect_linker.h"
#include "platform/d3d/effect/effect_parser.h"
#include "platform/d3d/effect/effect_runtime.h"
#include "tools/fake_device.h"

namespace {

// n float parameters, then the program's Sprite.fx.
std::string spriteFileAfter(std::int64_t n) {
    std::ostringstream text;
    for (std::int64_t i = 1; i <= n; ++i) text << "float p" << i << ";\n";
    std::ifstream sprite(VELMORA_RUNTIME_DIR "/data/Shaders/Sprite.fx");
    text << sprite.rdbuf();
    return text.str();
}

ID3DXEffect* load(IDirect3DDevice9& device, const std::string& text) {
    return new d3d::fx::EffectRuntime(&device, d3d::fx::linkEffect(d3d::fx::parseEffect(text)));
}

void BM_EffectLoad(benchmark::State& state) {
    const std::string text = spriteFileAfter(state.range(0));
    FakeDevice device;
    for (auto _ : state) load(device, text)->Release();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EffectLoad)
    ->RangeMultiplier(2)
    ->Range(10000, 160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The per-particle by-name calls, with n parameters declared before them.
void BM_EffectCallsByName(benchmark::State& state) {
    FakeDevice device;
    ID3DXEffect* effect = load(device, spriteFileAfter(state.range(0)));
    const D3DXVECTOR4 vector = {1, 2, 3, 1};
    const D3DXMATRIX matrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    for (auto _ : state) {
        effect->SetMatrix("g_mWorldViewProjection", &matrix);
        effect->SetFloat("Scale", 0.05f);
        effect->SetVector("particlePos", &vector);
        benchmark::DoNotOptimize(effect->SetTechnique("RenderSceneWithTexture1Light"));
    }
    effect->Release();
}
BENCHMARK(BM_EffectCallsByName)->Arg(10)->Arg(20000)->Arg(160000);

}  // namespace
