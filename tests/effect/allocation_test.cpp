// SPDX-License-Identifier: MIT
// A particle's whole sequence of effect calls allocates nothing: the
// program draws 64 of them every frame; and a load that runs out of memory
// fails with a code. Every allocation of this test program goes through the
// counting operator new below, which can be told to fail one of them.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "tests/effect/effect_file.h"
#include "tools/fake_device.h"

namespace {

std::atomic<long> g_allocations{0};
std::atomic<long> g_failing{0};  // the count of the allocation that fails; 0 for none

}  // namespace

void* operator new(std::size_t size) {
    if (++g_allocations == g_failing) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// drawParticle's effect calls, with beginFrame's before them.
void drawParticle(ID3DXEffect& effect) {
    const D3DXMATRIX matrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const float camPos[4] = {0, 5, -10, 0};
    const D3DXVECTOR4 diffuse = {255, 255, 0, 1};
    const D3DXVECTOR4 position = {1, 2, 3, 1};
    effect.SetTechnique("RenderSceneWithTexture1Light");
    effect.SetValue("g_CamPos", camPos, sizeof camPos);
    effect.SetMatrix("g_mWorld", &matrix);
    effect.SetMatrix("g_mView", &matrix);
    effect.SetMatrix("g_mWorldViewProjection", &matrix);
    effect.SetMatrix("g_mViewProjection", &matrix);
    effect.SetFloat("Scale", 0.05f);
    effect.SetBool("hasTexture", FALSE);
    effect.SetVector("Diffuse", &diffuse);
    UINT passes = 0;
    effect.Begin(&passes, 0);
    for (UINT pass = 0; pass < passes; ++pass) {
        effect.BeginPass(pass);
        effect.SetVector("particlePos", &position);
        effect.CommitChanges();
        effect.EndPass();
    }
    effect.End();
}

// The program's Sprite.fx, and one whose two passes set and restore states.
const std::string kStatefulFile =
    "float4x4 g_mWorld;\nfloat4x4 g_mView;\n"
    "float4x4 g_mWorldViewProjection;\nfloat4x4 g_mViewProjection;\n"
    "float4 g_CamPos;\nfloat Scale;\nbool hasTexture;\nfloat4 Diffuse;\nfloat4 particlePos;\n"
    "technique RenderSceneWithTexture1Light {\n"
    "  pass { VertexShader = SpriteBillboard; PixelShader = SpriteDisc;"
    " ZEnable = false; CullMode = None; }\n"
    "  pass { AlphaBlendEnable = true; SrcBlend = One; ZEnable = true; }\n"
    "}\n";

TEST(EffectAllocations, ParticleCallSequenceAllocatesNothing) {
    for (const bool stateful : {false, true}) {
        SCOPED_TRACE(stateful ? "two passes with states" : "Sprite.fx");
        FakeDevice device;
        // The fake keeps states in a map: give it every state the passes
        // touch, so that only the effect's own allocations are counted.
        for (D3DRENDERSTATETYPE state :
             {D3DRS_ZENABLE, D3DRS_CULLMODE, D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND}) {
            device.SetRenderState(state, 0);
        }
        const LoadResult load =
            stateful ? loadEffectText("stateful", kStatefulFile, &device)
                     : loadEffectFile(VELMORA_RUNTIME_DIR "/data/Shaders/Sprite.fx", &device);
        ASSERT_EQ(load.result, S_OK) << load.errors;
        const int uploadsBefore = device.constantUploads;
        const long before = g_allocations;
        for (int particle = 0; particle < 64; ++particle) drawParticle(*load.effect);
        const long made = g_allocations - before;
        EXPECT_EQ(made, 0);
        EXPECT_GT(device.constantUploads, uploadsBefore);  // the sequence did reach the device
        load.effect->Release();
    }
}

// Each allocation of a load in turn fails: the load returns E_OUTOFMEMORY
// with neither an effect nor an error buffer, throws nothing and leaves no
// reference on the device, for a good file and for one the parser refuses
// (whose error buffer is then the last thing allocated).
TEST(EffectAllocations, LoadThatRunsOutOfMemoryFailsWithACode) {
    const TemporaryFolder folder;
    const struct {
        const char* name;
        const char* text;
        HRESULT unhindered;
    } cases[] = {
        {"good.fx",
         "float4 Diffuse;\ntechnique T { pass { PixelShader = ClayFlat; ZEnable = false; } }\n",
         S_OK},
        {"refused.fx", "technique T { pass { ZEnable = maybe; } }\n", E_FAIL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder.path() / c.name).string();
        std::ofstream(path, std::ios::binary) << c.text;
        for (long failing = 1;; ++failing) {
            FakeDevice device;
            ID3DXEffect* effect = nullptr;
            ID3DXBuffer* errors = nullptr;
            HRESULT result = S_OK;
            bool threw = false;
            g_failing = g_allocations + failing;
            try {
                result = D3DXCreateEffectFromFileA(&device, path.c_str(), nullptr, nullptr, 0,
                                                   nullptr, &effect, &errors);
            } catch (...) {
                threw = true;
            }
            const bool ranOut = g_allocations >= g_failing;
            g_failing = 0;
            ASSERT_FALSE(threw) << "allocation " << failing;
            if (!ranOut) {
                EXPECT_EQ(result, c.unhindered);
                if (effect != nullptr) effect->Release();
                if (errors != nullptr) errors->Release();
                EXPECT_GT(failing, 1);  // the load did allocate
                break;
            }
            EXPECT_EQ(result, E_OUTOFMEMORY) << "allocation " << failing;
            EXPECT_EQ(effect, nullptr);
            EXPECT_EQ(errors, nullptr);
            EXPECT_EQ(device.references, 1u) << "allocation " << failing;
        }
    }
}

}  // namespace
