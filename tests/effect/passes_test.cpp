// SPDX-License-Identifier: MIT
// Begin/BeginPass/CommitChanges/EndPass/End on a device that records what
// the effect sets: what each pass puts on the device, what End puts back,
// what reaches the constant registers and when, and the order rules.

#include <gtest/gtest.h>

#include <array>

#include "platform/d3d/effect/effect_linker.h"
#include "tests/effect/effect_file.h"
#include "tools/fake_device.h"

namespace {

// Loads one effect text onto a fake device that records its settings, drives it through Begin,
// BeginPass, EndPass and End, and compares the recorded fields with expected values. The fixture
// first gives the device values unlike those the passes set, then keeps a copy in before, so
// applied, restored and untouched values can be told apart. The order rules run from a table of
// calls with expected results, on a fresh effect per row. The tests share this text: its values,
// its two passes in the first technique and the name Other are all repeated in their expectations.
constexpr const char* kFile =
    "float4x4 g_mViewProjection = { 1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1 };\n"
    "float4 particlePos = { 1, 2, 3, 1 };\n"
    "float Scale = 0.05;\n"
    "float4 Diffuse = { 0.25, 0.5, 0.75, 1 };\n"
    "technique Look\n"
    "{\n"
    "    pass Dots { VertexShader = SpriteBillboard; PixelShader = SpriteDisc;"
    " ZEnable = false; CullMode = None; }\n"
    "    pass Glow { AlphaBlendEnable = true; SrcBlend = One; }\n"
    "}\n"
    "technique Other { pass { FillMode = Wireframe; } }\n";

// Vertex registers of the sprite stage: c0..c3 the matrix, c4 the position,
// c5 the scale; pixel register c0 the colour.
constexpr UINT kPositionRegister = 4;
constexpr UINT kScaleRegister = 5;

using Register = std::array<float, 4>;

class PassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device.SetRenderState(D3DRS_ALPHAREF, 100);  // no pass sets it
        device.SetRenderState(D3DRS_FILLMODE, 3);    // only the other technique sets it
        // Stages other than the ones pass Dots selects, so both the switch in BeginPass and the
        // restore in End show up in a comparison.
        device.vertexStage = d3d::fx::findVertexStage("ClayTransform");
        device.pixelStage = d3d::fx::findPixelStage("ClayFlat");
        // Filler that differs from the effect's own values: a register still holding 9s, 8s or 7s
        // was not uploaded, or was put back by End.
        device.vertexConstants[kPositionRegister] = {9, 9, 9, 9};
        device.vertexConstants[kScaleRegister] = {8, 8, 8, 8};
        device.pixelConstants[0] = {7, 7, 7, 7};
        device.vertexConstants[10] = {6, 6, 6, 6};  // no stage reads it

        const LoadResult load = loadEffectText("passes", kFile, &device);
        ASSERT_EQ(load.result, S_OK) << load.errors;
        effect = load.effect;
        // Taken after the load but before any Begin, so differences from it come from the test's
        // own calls.
        before = device;
    }
    void TearDown() override {
        // Null when the load in SetUp failed, or when a test has already given up the last
        // reference itself.
        if (effect != nullptr) effect->Release();
    }

    DWORD state(D3DRENDERSTATETYPE s) { return device.renderStates[s]; }

    FakeDevice device;
    FakeDevice before;  // the device as it stood before the effect began
    ID3DXEffect* effect = nullptr;
};

TEST_F(PassesTest, EachPassSetsItsStatesStagesAndConstants) {
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    // No technique was chosen, so the count is that of Look, the first in the text.
    ASSERT_EQ(passes, 2u);

    ASSERT_EQ(effect->BeginPass(0), S_OK);
    EXPECT_EQ(state(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_FALSE));
    EXPECT_EQ(state(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    EXPECT_EQ(state(D3DRS_ALPHAREF), 100u);  // set before Begin, untouched by the pass
    EXPECT_EQ(device.vertexStage, d3d::fx::findVertexStage("SpriteBillboard"));
    EXPECT_EQ(device.pixelStage, d3d::fx::findPixelStage("SpriteDisc"));
    EXPECT_EQ(device.vertexConstants[0], (Register{1, 0, 0, 0}));
    EXPECT_EQ(device.vertexConstants[3], (Register{0, 0, 0, 1}));
    EXPECT_EQ(device.vertexConstants[kPositionRegister], (Register{1, 2, 3, 1}));
    // A lone float takes a whole register: the value lands in x and the other three become 0,
    // replacing the 8s.
    EXPECT_EQ(device.vertexConstants[kScaleRegister], (Register{0.05f, 0, 0, 0}));
    EXPECT_EQ(device.pixelConstants[0], (Register{0.25f, 0.5f, 0.75f, 1}));
    ASSERT_EQ(effect->EndPass(), S_OK);

    ASSERT_EQ(effect->BeginPass(1), S_OK);
    EXPECT_EQ(state(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(state(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    // The earlier pass's, until End.
    EXPECT_EQ(state(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_FALSE));
    ASSERT_EQ(effect->EndPass(), S_OK);
    ASSERT_EQ(effect->End(), S_OK);
}

TEST_F(PassesTest, EndPutsBackWhatThePassesChangedAndKeepsTheRest) {
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    for (UINT p = 0; p < passes; ++p) {
        ASSERT_EQ(effect->BeginPass(p), S_OK);
        ASSERT_EQ(effect->EndPass(), S_OK);
    }
    // No pass sets this state, so End must leave it alone. Restoring a full snapshot of the device
    // would wrongly undo it.
    device.SetRenderState(D3DRS_ZWRITEENABLE, FALSE);  // the caller's own, during the effect
    ASSERT_EQ(effect->End(), S_OK);

    auto expectedStates = before.renderStates;
    expectedStates[D3DRS_ZWRITEENABLE] = FALSE;
    EXPECT_EQ(device.renderStates, expectedStates);
    EXPECT_EQ(device.vertexStage, before.vertexStage);
    EXPECT_EQ(device.pixelStage, before.pixelStage);
    // Compares the whole register file, so it covers the overwritten registers as well as register
    // 10, which must still hold its 6s.
    EXPECT_EQ(device.vertexConstants, before.vertexConstants);
    EXPECT_EQ(device.pixelConstants, before.pixelConstants);
}

TEST_F(PassesTest, SavingFlagsLeaveThePassesStateInPlace) {
    UINT passes = 0;
    // This flag exempts only stages and constants from the restore; render states still go back at
    // End.
    ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESHADERSTATE), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    ASSERT_EQ(effect->EndPass(), S_OK);
    ASSERT_EQ(effect->End(), S_OK);
    EXPECT_EQ(device.renderStates, before.renderStates);
    EXPECT_EQ(device.vertexStage, d3d::fx::findVertexStage("SpriteBillboard"));
    EXPECT_EQ(device.vertexConstants[kScaleRegister], (Register{0.05f, 0, 0, 0}));

    // Undoes what the first half left behind, so the checks below see only the effect of the
    // second flag.
    device = before;
    ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    ASSERT_EQ(effect->EndPass(), S_OK);
    ASSERT_EQ(effect->End(), S_OK);
    EXPECT_EQ(state(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_FALSE));
    EXPECT_EQ(device.pixelStage, d3d::fx::findPixelStage("SpriteDisc"));
}

TEST_F(PassesTest, ValueSetInsideAPassReachesTheRegistersAtCommitChanges) {
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);

    const D3DXVECTOR4 moved = {4, 5, 6, 1};
    ASSERT_EQ(effect->SetVector("particlePos", &moved), S_OK);
    // SetVector only stores the value in the effect; the register keeps what BeginPass uploaded.
    EXPECT_EQ(device.vertexConstants[kPositionRegister], (Register{1, 2, 3, 1}));
    // Counted from here to leave out the uploads made by BeginPass.
    const int uploadsBefore = device.constantUploads;
    ASSERT_EQ(effect->CommitChanges(), S_OK);
    EXPECT_EQ(device.vertexConstants[kPositionRegister], (Register{4, 5, 6, 1}));
    EXPECT_EQ(device.constantUploads, uploadsBefore + 1);  // only what changed

    // Nothing was set since the last commit, so this one succeeds without an upload.
    ASSERT_EQ(effect->CommitChanges(), S_OK);
    EXPECT_EQ(device.constantUploads, uploadsBefore + 1);
    ASSERT_EQ(effect->EndPass(), S_OK);
    ASSERT_EQ(effect->End(), S_OK);

    // The value stays in the effect for the next Begin.
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    // The End above restored the 9s in this register, so 4, 5, 6 can only come from the value kept
    // in the effect.
    EXPECT_EQ(device.vertexConstants[kPositionRegister], (Register{4, 5, 6, 1}));
    ASSERT_EQ(effect->EndPass(), S_OK);
    ASSERT_EQ(effect->End(), S_OK);
}

// BeginPass2 is the first index out of range, since Look has passes 0 and 1.
enum class Op { Begin, BeginPass0, BeginPass2, Commit, EndPass, End, SetTechnique };

HRESULT run(ID3DXEffect& effect, Op op) {
    UINT passes = 0;
    switch (op) {
        case Op::Begin:
            return effect.Begin(&passes, 0);
        case Op::BeginPass0:
            return effect.BeginPass(0);
        case Op::BeginPass2:
            return effect.BeginPass(2);
        case Op::Commit:
            return effect.CommitChanges();
        case Op::EndPass:
            return effect.EndPass();
        case Op::End:
            return effect.End();
        case Op::SetTechnique:
            // Other exists in the text, so a refusal comes from the moment of the call and not
            // from an unknown name.
            return effect.SetTechnique("Other");
    }
    // Reached only for a value outside the enumerators; no table row expects E_FAIL, so it would
    // show as a mismatch.
    return E_FAIL;
}

struct Step {
    Op op;
    HRESULT result;
};

struct OrderCase {
    const char* what;
    std::vector<Step> steps;
};

constexpr HRESULT kBad = D3DERR_INVALIDCALL;

// Steps after a refused call show that it changed nothing. In "End inside a pass" the refused End
// leaves the pass open, so EndPass and then End still succeed. In "Begin twice" the second Begin
// does not nest, so one End is enough. Rows may stop with the effect still begun, because the next
// row loads its own.
const OrderCase kOrderCases[] = {
    {"pass outside Begin", {{Op::BeginPass0, kBad}, {Op::Begin, S_OK}, {Op::BeginPass0, S_OK}}},
    {"End without Begin", {{Op::End, kBad}}},
    {"EndPass without a pass", {{Op::EndPass, kBad}, {Op::Begin, S_OK}, {Op::EndPass, kBad}}},
    {"commit outside a pass", {{Op::Commit, kBad}, {Op::Begin, S_OK}, {Op::Commit, kBad}}},
    {"Begin twice", {{Op::Begin, S_OK}, {Op::Begin, kBad}, {Op::End, S_OK}, {Op::Begin, S_OK}}},
    {"pass index past the count", {{Op::Begin, S_OK}, {Op::BeginPass2, kBad}, {Op::End, S_OK}}},
    {"pass inside a pass",
     {{Op::Begin, S_OK}, {Op::BeginPass0, S_OK}, {Op::BeginPass0, kBad}, {Op::EndPass, S_OK}}},
    {"End inside a pass",
     {{Op::Begin, S_OK},
      {Op::BeginPass0, S_OK},
      {Op::End, kBad},
      {Op::EndPass, S_OK},
      {Op::End, S_OK}}},
    {"technique change inside Begin",
     {{Op::Begin, S_OK}, {Op::SetTechnique, kBad}, {Op::End, S_OK}, {Op::SetTechnique, S_OK}}},
    {"EndPass twice",
     {{Op::Begin, S_OK}, {Op::BeginPass0, S_OK}, {Op::EndPass, S_OK}, {Op::EndPass, kBad}}},
};

TEST_F(PassesTest, CallsOutOfOrderFailAndLeaveTheSequenceUsable) {
    for (const OrderCase& c : kOrderCases) {
        SCOPED_TRACE(c.what);
        // A separate effect on the fixture's device; the fixture's own effect is never begun here.
        const LoadResult load = loadEffectText("order", kFile, &device);
        ASSERT_EQ(load.result, S_OK) << load.errors;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // EXPECT rather than ASSERT, so the later steps still run and the effect is still
            // released.
            EXPECT_EQ(run(*load.effect, c.steps[i].op), c.steps[i].result) << "step " << i;
        }
        load.effect->Release();
    }
}

TEST_F(PassesTest, EffectHoldsOneDeviceReferenceWhileAlive) {
    // One reference is the device's own, the other the effect's.
    EXPECT_EQ(device.references, 2u);
    EXPECT_EQ(effect->AddRef(), 2u);
    EXPECT_EQ(effect->Release(), 1u);
    IDirect3DDevice9* got = nullptr;
    ASSERT_EQ(effect->GetDevice(&got), S_OK);
    EXPECT_EQ(got, &device);
    // GetDevice adds a reference for the caller, hence 3 until got is released.
    EXPECT_EQ(device.references, 3u);
    got->Release();
    EXPECT_EQ(effect->GetDevice(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->Release(), 0u);
    // The last reference is gone, so TearDown must not release it again.
    effect = nullptr;
    EXPECT_EQ(device.references, 1u);
}

}  // namespace
