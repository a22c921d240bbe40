// SPDX-License-Identifier: MIT
// What a well-formed effect file yields: its declarations, defaults,
// techniques and passes, both as parsed and through the loaded effect.

#include <gtest/gtest.h>

#include "platform/d3d/effect/effect_parser.h"
#include "tests/effect/effect_file.h"
#include "tools/fake_device.h"

namespace {

using d3d::ParameterType;

// Checks what the parser and the loader make of well-formed input. The shared text goes once
// straight through parseEffect, where the parsed structure can be inspected, and once through a
// temporary file and the loader, where only the ID3DXEffect interface shows the outcome. The
// program's own effect files are loaded from the runtime folder and driven through a frame's
// calls: choose a technique, set parameters, Begin, the passes, End. LoadResult does not release
// its effect, so a test that gets one releases it by hand.
constexpr const char* kGoodFile = R"(// Leading comment
float4x4 g_mViewProjection : VIEWPROJECTION;   /* with a semantic */
float    Scale = 0.05f;
float    Offset = -2.5e-1;
bool     hasTexture = true;
float2   Uv = { .5, -1 };
float4   Diffuse = { 1, 0.5, 0, 1 };
float4   particlePos;

technique First
{
    pass P0
    {
        VertexShader = SpriteBillboard;
        pixelshader  = SpriteDisc;
        ZEnable = false;
        alphablendenable = TRUE;
        SrcBlend = srcalpha;
        AlphaRef = 0x64;
        ColorWriteEnable = 15;
    }
    pass
    {
        CullMode = None;
    }
}

technique Empty { }
)";

TEST(GoodFile, ParsesDeclarationsDefaultsAndPasses) {
    const d3d::fx::EffectSource source = d3d::fx::parseEffect(kGoodFile);

    ASSERT_EQ(source.parameters.size(), 7u);
    struct Expected {
        const char* name;
        ParameterType type;
        std::vector<float> initial;
    };
    // Rows follow the order of declaration, because they are matched to source.parameters by
    // index. A parameter without an initial value is expected to hold zeros, -2.5e-1 is -0.25, and
    // true is held as 1.0.
    const Expected expected[] = {
        {"g_mViewProjection", ParameterType::Float4x4, std::vector<float>(16, 0.0f)},
        {"Scale", ParameterType::Float, {0.05f}},
        {"Offset", ParameterType::Float, {-0.25f}},
        {"hasTexture", ParameterType::Bool, {1.0f}},
        {"Uv", ParameterType::Float2, {0.5f, -1.0f}},
        {"Diffuse", ParameterType::Float4, {1.0f, 0.5f, 0.0f, 1.0f}},
        {"particlePos", ParameterType::Float4, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& p = source.parameters[i];
        EXPECT_EQ(p.name, expected[i].name);
        EXPECT_EQ(p.type, expected[i].type) << p.name;
        // Compares as many leading values as the row lists; whatever initial holds after them goes
        // unchecked.
        EXPECT_EQ(
            std::vector<float>(p.initial.begin(), p.initial.begin() + expected[i].initial.size()),
            expected[i].initial)
            << p.name;
    }
    EXPECT_EQ(source.parameters[1].where.line, 3);
    EXPECT_EQ(source.parameters[1].where.column, 10);

    ASSERT_EQ(source.techniques.size(), 2u);
    EXPECT_EQ(source.techniques[0].name, "First");
    ASSERT_EQ(source.techniques[0].passes.size(), 2u);
    const auto& p0 = source.techniques[0].passes[0];
    EXPECT_EQ(p0.name, "P0");
    // Both stages are dereferenced below, so the test has to stop here if one is absent.
    ASSERT_TRUE(p0.vertexStage && p0.pixelStage);
    EXPECT_EQ(p0.vertexStage->name, "SpriteBillboard");
    EXPECT_EQ(p0.pixelStage->name, "SpriteDisc");
    // The states keep the file's order. P0 has seven assignments, but the two shader ones go to
    // vertexStage and pixelStage, which leaves five. State names and values match in any letter
    // case, and 0x64 is read as 100.
    const std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> states = {
        {D3DRS_ZENABLE, D3DZB_FALSE},        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_ALPHAREF, 100},
        {D3DRS_COLORWRITEENABLE, 15},
    };
    ASSERT_EQ(p0.states.size(), states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(p0.states[i].state, states[i].first);
        EXPECT_EQ(p0.states[i].value, states[i].second);
    }
    const auto& p1 = source.techniques[0].passes[1];
    EXPECT_EQ(p1.name, "");
    EXPECT_FALSE(p1.vertexStage || p1.pixelStage);
    ASSERT_EQ(p1.states.size(), 1u);
    EXPECT_EQ(p1.states[0].state, D3DRS_CULLMODE);
    EXPECT_EQ(p1.states[0].value, static_cast<DWORD>(D3DCULL_NONE));
    EXPECT_EQ(source.techniques[1].name, "Empty");
    EXPECT_TRUE(source.techniques[1].passes.empty());
}

TEST(GoodFile, LoadedEffectStartsWithItsDefaultsAndFirstTechnique) {
    FakeDevice device;
    const LoadResult load = loadEffectText("good", kGoodFile, &device);
    ASSERT_EQ(load.result, S_OK) << load.errors;
    ASSERT_NE(load.effect, nullptr);
    EXPECT_EQ(load.errors, "");
    ID3DXEffect& effect = *load.effect;

    float scale = 0;
    ASSERT_EQ(effect.GetValue("Scale", &scale, sizeof scale), S_OK);
    EXPECT_FLOAT_EQ(scale, 0.05f);
    // The parser holds this as 1.0f, but GetValue hands a bool out as a four-byte BOOL, so it must
    // not be read into a float.
    BOOL textured = FALSE;
    ASSERT_EQ(effect.GetValue("hasTexture", &textured, sizeof textured), S_OK);
    EXPECT_EQ(textured, TRUE);
    float diffuse[4] = {};
    ASSERT_EQ(effect.GetValue("Diffuse", diffuse, sizeof diffuse), S_OK);
    EXPECT_EQ(std::vector<float>(diffuse, diffuse + 4), (std::vector<float>{1, 0.5f, 0, 1}));

    EXPECT_STREQ(effect.GetCurrentTechnique(), "First");
    // Starts at a value no technique here has, so a Begin that leaves the count unwritten is
    // noticed.
    UINT passes = 99;
    ASSERT_EQ(effect.Begin(&passes, 0), S_OK);
    EXPECT_EQ(passes, 2u);
    ASSERT_EQ(effect.End(), S_OK);

    ASSERT_EQ(effect.SetTechnique("Empty"), S_OK);
    EXPECT_STREQ(effect.GetCurrentTechnique(), "Empty");
    // A technique without passes can still begin. Its count is 0, so even pass 0 is out of range
    // and is refused, and End still has to close the Begin.
    ASSERT_EQ(effect.Begin(&passes, 0), S_OK);
    EXPECT_EQ(passes, 0u);
    EXPECT_EQ(effect.BeginPass(0), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect.End(), S_OK);

    EXPECT_EQ(effect.SetTechnique("Missing"), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect.SetTechnique(nullptr), D3DERR_INVALIDCALL);
    // Neither refused call may disturb the technique chosen before.
    EXPECT_STREQ(effect.GetCurrentTechnique(), "Empty");
    effect.Release();
}

TEST(GoodFile, ByteOrderMarkIsSkippedAndColumnsCountAfterIt) {
    FakeDevice device;
    // The mark is a literal of its own because a hex escape takes every hex digit that follows:
    // joined up, the "f" of "float" would become part of \xBF.
    const LoadResult good = loadEffectText("marked",
                                           "\xEF\xBB\xBF"
                                           "float a = 1;\n",
                                           &device);
    ASSERT_EQ(good.result, S_OK) << good.errors;
    good.effect->Release();
    const char* text =
        "\xEF\xBB\xBF"
        "float a = 1;\nfloat b = x;\n";
    const LoadResult load = loadEffectText("marked", text, &device);
    EXPECT_EQ(load.errors, "marked.fx(2,11): error: expected a number, found 'x'");
}

TEST(GoodFile, FileWithoutTechniquesLoadsButCannotBegin) {
    FakeDevice device;
    const LoadResult load = loadEffectText("plain", "float a = 1;\n", &device);
    ASSERT_EQ(load.result, S_OK) << load.errors;
    // Having no technique is not a load error; it shows up as a null current technique and a
    // refused Begin.
    EXPECT_EQ(load.effect->GetCurrentTechnique(), nullptr);
    UINT passes = 0;
    EXPECT_EQ(load.effect->Begin(&passes, 0), D3DERR_INVALIDCALL);
    load.effect->Release();
}

// The program's own files, with what the scene sets on them every frame.
struct ProgramFile {
    const char* path;
    // Parameter names grouped by the setter that takes them; an empty list skips that setter.
    std::vector<const char*> matrices, vectors, floats, bools;
};

class ProgramFileTest : public ::testing::TestWithParam<ProgramFile> {};

TEST_P(ProgramFileTest, OffersTheTechniqueAndTheSceneParameters) {
    FakeDevice device;
    const LoadResult load =
        loadEffectFile(std::string(VELMORA_RUNTIME_DIR "/") + GetParam().path, &device);
    ASSERT_EQ(load.result, S_OK) << load.errors;
    ID3DXEffect& effect = *load.effect;
    EXPECT_EQ(effect.SetTechnique("RenderSceneWithTexture1Light"), S_OK);
    const float camPos[4] = {1, 2, 3, 4};
    EXPECT_EQ(effect.SetValue("g_CamPos", camPos, 16), S_OK);

    const D3DXMATRIX identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const D3DXVECTOR4 vector = {1, 2, 3, 1};
    for (const char* name : GetParam().matrices) {
        EXPECT_EQ(effect.SetMatrix(name, &identity), S_OK) << name;
    }
    for (const char* name : GetParam().vectors) {
        EXPECT_EQ(effect.SetVector(name, &vector), S_OK) << name;
    }
    for (const char* name : GetParam().floats) {
        EXPECT_EQ(effect.SetFloat(name, 0.05f), S_OK) << name;
    }
    for (const char* name : GetParam().bools) EXPECT_EQ(effect.SetBool(name, FALSE), S_OK) << name;

    UINT passes = 0;
    ASSERT_EQ(effect.Begin(&passes, 0), S_OK);
    EXPECT_GE(passes, 1u);
    // The stages are looked at while the pass is open, after BeginPass and before EndPass.
    for (UINT p = 0; p < passes; ++p) {
        EXPECT_EQ(effect.BeginPass(p), S_OK);
        EXPECT_NE(device.vertexStage, nullptr);
        EXPECT_NE(device.pixelStage, nullptr);
        EXPECT_EQ(effect.EndPass(), S_OK);
    }
    EXPECT_EQ(effect.End(), S_OK);
    effect.Release();
    // One is the count with no effect alive, so this must come after the Release: it shows that
    // the effect gave back all it took.
    EXPECT_EQ(device.references, 1u);
}

INSTANTIATE_TEST_SUITE_P(Runtime, ProgramFileTest,
                         ::testing::Values(ProgramFile{"data/Shaders/Sprite.fx",
                                                       {"g_mWorld", "g_mView",
                                                        "g_mWorldViewProjection",
                                                        "g_mViewProjection"},
                                                       {"Diffuse", "particlePos"},
                                                       {"Scale"},
                                                       {"hasTexture"}},
                                           ProgramFile{"BasicHLSL.fx", {}, {}, {}, {}}),
                         [](const ::testing::TestParamInfo<ProgramFile>& info) {
                             // Names go by position, so they depend on the order of the values
                             // above. A third file would need a name of its own, as gtest refuses
                             // duplicates.
                             return info.index == 0 ? "Sprite" : "Clay";
                         });

TEST(ProgramFiles, SpriteDefaultsAreTheOnesTheSceneSets) {
    FakeDevice device;
    const LoadResult load = loadEffectFile(VELMORA_RUNTIME_DIR "/data/Shaders/Sprite.fx", &device);
    ASSERT_EQ(load.result, S_OK) << load.errors;
    float scale = 0;
    // Starts as the opposite of the expected default, so the FALSE below can only come from
    // GetValue.
    BOOL textured = TRUE;
    EXPECT_EQ(load.effect->GetValue("Scale", &scale, 4), S_OK);
    EXPECT_EQ(load.effect->GetValue("hasTexture", &textured, 4), S_OK);
    EXPECT_FLOAT_EQ(scale, 0.05f);
    EXPECT_EQ(textured, FALSE);
    load.effect->Release();
}

}  // namespace
