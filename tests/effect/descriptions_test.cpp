// SPDX-License-Identifier: MIT
// Techniques and parameters looked up by name and described, as start-up
// checks what the scene needs; the handles found work in every by-name call.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/effect/effect_file.h"
#include "tools/fake_device.h"

namespace {

// Checks how an effect reports its parameters and techniques, and that names and handles are
// interchangeable in its calls. Each test gets a fresh effect loaded from this text on a fake
// device, looks items up by name, and then describes, sets or reads them. The text has one
// parameter for each shape under test, and techniques with two passes and with none.
constexpr const char* kFile =
    "bool flag;\n"
    "float amount;\n"
    "float2 pair;\n"
    "float3 direction;\n"
    "float4 colour;\n"
    "float4x4 transform;\n"
    "technique Two { pass A { } pass B { } }\n"
    "technique RenderSceneWithTexture1Light { }\n";

class DescriptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const LoadResult load = loadEffectText("described", kFile, &device);
        ASSERT_EQ(load.result, S_OK) << load.errors;
        effect = load.effect;
    }
    void TearDown() override {
        // Still null when the load in SetUp failed, as TearDown runs even then. The release comes
        // before the fixture's members are destroyed, so the device outlives the effect.
        if (effect != nullptr) effect->Release();
    }

    FakeDevice device;
    ID3DXEffect* effect = nullptr;
};

// Bytes follow from rows * columns * 4: the float3 gives 1 * 3 * 4 = 12 and the matrix 4 * 4 * 4 =
// 64. A bool also takes 4 bytes.
TEST_F(DescriptionsTest, ParametersDescribeTheirClassTypeShapeAndBytes) {
    struct Expected {
        const char* name;
        D3DXPARAMETER_CLASS parameterClass;
        D3DXPARAMETER_TYPE type;
        UINT rows, columns, bytes;
    } const cases[] = {
        {"flag", D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 4},
        {"amount", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 4},
        {"pair", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2, 8},
        {"direction", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 12},
        {"colour", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 16},
        {"transform", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 64},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.name);
        const D3DXHANDLE handle = effect->GetParameterByName(nullptr, e.name);
        ASSERT_NE(handle, nullptr);
        D3DXPARAMETER_DESC desc{};
        ASSERT_EQ(effect->GetParameterDesc(handle, &desc), S_OK);
        EXPECT_STREQ(desc.Name, e.name);
        EXPECT_EQ(desc.Class, e.parameterClass);
        EXPECT_EQ(desc.Type, e.type);
        EXPECT_EQ(desc.Rows, e.rows);
        EXPECT_EQ(desc.Columns, e.columns);
        EXPECT_EQ(desc.Bytes, e.bytes);
    }
}

TEST_F(DescriptionsTest, TechniquesDescribeTheirPassCount) {
    D3DXTECHNIQUE_DESC desc{};
    ASSERT_EQ(effect->GetTechniqueDesc(effect->GetTechniqueByName("Two"), &desc), S_OK);
    EXPECT_STREQ(desc.Name, "Two");
    EXPECT_EQ(desc.Passes, 2u);
    ASSERT_EQ(
        effect->GetTechniqueDesc(effect->GetTechniqueByName("RenderSceneWithTexture1Light"), &desc),
        S_OK);
    // The same desc held 2 from the technique before, so the 0 must have been written by this
    // call.
    EXPECT_EQ(desc.Passes, 0u);
}

// Lookups answer an unknown or null name with a null handle, while the describing calls return
// D3DERR_INVALIDCALL for an unknown name, a null technique or a null output.
TEST_F(DescriptionsTest, UnknownNamesNullHandlesAndMembersAreRefused) {
    EXPECT_EQ(effect->GetTechniqueByName("two"), nullptr);  // names are case-sensitive
    EXPECT_EQ(effect->GetTechniqueByName(nullptr), nullptr);
    EXPECT_EQ(effect->GetParameterByName(nullptr, "Colour"), nullptr);
    EXPECT_EQ(effect->GetParameterByName(nullptr, nullptr), nullptr);
    // No parameter is a structure, so none has a member.
    EXPECT_EQ(effect->GetParameterByName(effect->GetParameterByName(nullptr, "colour"), "x"),
              nullptr);

    // Names are passed straight in as handles here, so the refusal comes from the describing call
    // itself and not from a lookup beforehand.
    D3DXPARAMETER_DESC parameter{};
    EXPECT_EQ(effect->GetParameterDesc("missing", &parameter), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->GetParameterDesc("colour", nullptr), D3DERR_INVALIDCALL);
    D3DXTECHNIQUE_DESC technique{};
    EXPECT_EQ(effect->GetTechniqueDesc("Missing", &technique), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->GetTechniqueDesc(nullptr, &technique), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->GetTechniqueDesc("Two", nullptr), D3DERR_INVALIDCALL);
}

// Writes through a handle and reads through a name, so the two must lead to the same storage.
TEST_F(DescriptionsTest, HandlesAndNamesReachTheSameParameterAndTechnique) {
    const D3DXHANDLE colour = effect->GetParameterByName(nullptr, "colour");
    const D3DXVECTOR4 value = {1, 2, 3, 4};
    ASSERT_EQ(effect->SetVector(colour, &value), S_OK);
    // The string has its own address, so the parameter can only be found by comparing text, not
    // pointers.
    const std::string name = "colour";  // another copy of the name
    float out[4] = {};
    ASSERT_EQ(effect->GetValue(name.c_str(), out, sizeof out), S_OK);
    EXPECT_EQ(out[2], 3.0f);

    const D3DXHANDLE two = effect->GetTechniqueByName("Two");
    ASSERT_EQ(effect->SetTechnique(two), S_OK);
    // The returned handle is read as a string, which holds only while technique handles point at
    // the technique's name.
    EXPECT_STREQ(effect->GetCurrentTechnique(), "Two");
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    EXPECT_EQ(passes, 2u);
    EXPECT_EQ(effect->End(), S_OK);
}

// The same name buffer used again with other text in it finds what the
// text names now, not what it named the last time.
TEST_F(DescriptionsTest, NameBufferRewrittenInPlaceFindsItsNewName) {
    char name[16] = "amount";
    ASSERT_EQ(effect->SetFloat(name, 2.0f), S_OK);
    // The address stays the same while the text changes, so a lookup remembered by pointer alone
    // would still reach the float and accept the next call.
    std::strcpy(name, "colour");
    EXPECT_EQ(effect->SetFloat(name, 3.0f), D3DERR_INVALIDCALL);  // a float4 takes no float
    const D3DXVECTOR4 value = {1, 2, 3, 4};
    EXPECT_EQ(effect->SetVector(name, &value), S_OK);
    // One letter short of a real name: a match on the beginning is not enough, the whole name must
    // agree.
    std::strcpy(name, "amoun");
    EXPECT_EQ(effect->SetFloat(name, 4.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->GetParameterByName(nullptr, name), nullptr);

    float amount = 0, colour[4] = {};
    ASSERT_EQ(effect->GetValue("amount", &amount, sizeof amount), S_OK);
    ASSERT_EQ(effect->GetValue("colour", colour, sizeof colour), S_OK);
    // Still the first value: neither the refused 3.0f nor the refused 4.0f reached amount. The 4
    // in colour is the last component set through the rewritten buffer.
    EXPECT_EQ(amount, 2.0f);
    EXPECT_EQ(colour[3], 4.0f);
}

}  // namespace
