// SPDX-License-Identifier: MIT
// Setting parameters by name: each setter takes only its own type, SetValue
// and GetValue only the exact byte size, and a refused call changes nothing.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/effect/effect_file.h"
#include "tools/fake_device.h"

namespace {

// Makes one call per table row on a freshly loaded effect and checks both its result and its
// effect on all five parameters. setCases supplies the calls, and allValues reads the parameters
// before and after, so a value that lands in the wrong parameter is noticed too. An accepted row
// changes one entry of the expected values; a refused row leaves them as they were. A last test
// does the same for the sizes that GetValue takes.
constexpr const char* kFile =
    "bool flag = true;\n"
    "float amount = 2;\n"
    "float3 direction = { 1, 2, 3 };\n"
    "float4 colour = { 0.1, 0.2, 0.3, 0.4 };\n"
    "float4x4 transform;\n";

struct Declared {
    const char* name;
    UINT bytes;
};
// Has to match kFile in names and sizes, at four bytes a value: a float3 takes 12, a float4x4 64.
// A parameter missing from this list would not be watched for changes.
constexpr Declared kDeclared[] = {
    {"flag", 4}, {"amount", 4}, {"direction", 12}, {"colour", 16}, {"transform", 64}};

// All sixteen values differ, so swapped rows and columns would show.
const D3DXMATRIX kMatrix = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
const D3DXVECTOR4 kVector = {5, 6, 7, 8};
// Long enough for the largest SetValue row, 64 bytes. Shorter rows take a prefix: 12 bytes give
// 0.5, 1, 2.
const float kSixteen[16] = {0.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const BOOL kFalse = FALSE;

using Call = std::function<HRESULT(ID3DXEffect&)>;

struct SetCase {
    const char* what;
    Call call;
    const char* changes;       // the parameter that takes the value, or null when refused
    std::vector<float> after;  // its floats afterwards (a bool reads 0 or 1)
};

// Accepted calls come first, then refused ones. Equal size is not enough for a typed setter:
// SetFloat is refused on a bool although both take four bytes. SetValue goes by size and writes no
// part of a parameter, so 16 bytes do not fill one row of a matrix.
std::vector<SetCase> setCases() {
    return {
        {"SetFloat on a float",
         [](ID3DXEffect& e) { return e.SetFloat("amount", 0.75f); },
         "amount",
         {0.75f}},
        {"SetBool on a bool", [](ID3DXEffect& e) { return e.SetBool("flag", FALSE); }, "flag", {0}},
        {"SetBool keeps any non-zero as true",
         [](ID3DXEffect& e) { return e.SetBool("flag", 7); },
         "flag",
         {1}},
        {"SetVector on a float4",
         [](ID3DXEffect& e) { return e.SetVector("colour", &kVector); },
         "colour",
         {5, 6, 7, 8}},
        {"SetMatrix on a float4x4",
         [](ID3DXEffect& e) { return e.SetMatrix("transform", &kMatrix); },
         "transform",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"SetValue 4 bytes on a float",
         [](ID3DXEffect& e) { return e.SetValue("amount", kSixteen, 4); },
         "amount",
         {0.5f}},
        {"SetValue 4 bytes on a bool",
         [](ID3DXEffect& e) { return e.SetValue("flag", &kFalse, 4); },
         "flag",
         {0}},
        {"SetValue 12 bytes on a float3",
         [](ID3DXEffect& e) { return e.SetValue("direction", kSixteen, 12); },
         "direction",
         {0.5f, 1, 2}},
        {"SetValue 16 bytes on a float4",
         [](ID3DXEffect& e) { return e.SetValue("colour", kSixteen, 16); },
         "colour",
         {0.5f, 1, 2, 3}},
        {"SetValue 64 bytes on a float4x4",
         [](ID3DXEffect& e) { return e.SetValue("transform", kSixteen, 64); }, "transform",
         std::vector<float>(kSixteen, kSixteen + 16)},

        {"SetFloat on a bool",
         [](ID3DXEffect& e) { return e.SetFloat("flag", 0.0f); },
         nullptr,
         {}},
        {"SetFloat on a float4",
         [](ID3DXEffect& e) { return e.SetFloat("colour", 1.0f); },
         nullptr,
         {}},
        {"SetBool on a float",
         [](ID3DXEffect& e) { return e.SetBool("amount", TRUE); },
         nullptr,
         {}},
        {"SetVector on a float3",
         [](ID3DXEffect& e) { return e.SetVector("direction", &kVector); },
         nullptr,
         {}},
        {"SetVector on a float4x4",
         [](ID3DXEffect& e) { return e.SetVector("transform", &kVector); },
         nullptr,
         {}},
        {"SetMatrix on a float4",
         [](ID3DXEffect& e) { return e.SetMatrix("colour", &kMatrix); },
         nullptr,
         {}},
        {"SetValue too short",
         [](ID3DXEffect& e) { return e.SetValue("colour", kSixteen, 12); },
         nullptr,
         {}},
        {"SetValue too long",
         [](ID3DXEffect& e) { return e.SetValue("colour", kSixteen, 20); },
         nullptr,
         {}},
        {"SetValue a row into a matrix",
         [](ID3DXEffect& e) { return e.SetValue("transform", kSixteen, 16); },
         nullptr,
         {}},
        {"SetValue no bytes",
         [](ID3DXEffect& e) { return e.SetValue("amount", kSixteen, 0); },
         nullptr,
         {}},
        {"SetValue null data",
         [](ID3DXEffect& e) { return e.SetValue("amount", nullptr, 4); },
         nullptr,
         {}},
        {"SetValue on an undeclared name",
         [](ID3DXEffect& e) { return e.SetValue("g_CamPos", kSixteen, 16); },
         nullptr,
         {}},
        {"SetFloat with a null name",
         [](ID3DXEffect& e) { return e.SetFloat(nullptr, 1.0f); },
         nullptr,
         {}},
        {"names are case-sensitive",
         [](ID3DXEffect& e) { return e.SetFloat("Amount", 1.0f); },
         nullptr,
         {}},
        {"SetMatrix null",
         [](ID3DXEffect& e) { return e.SetMatrix("transform", nullptr); },
         nullptr,
         {}},
        {"SetVector null",
         [](ID3DXEffect& e) { return e.SetVector("colour", nullptr); },
         nullptr,
         {}},
    };
}

std::vector<float> floatsOf(ID3DXEffect& effect, const Declared& p) {
    // The one bool is read as an integer and converted; taken as float bits, TRUE would come out
    // as a tiny fraction and not as 1.
    if (std::string(p.name) == "flag") {
        // Neither 0 nor 1, so a GetValue that writes nothing cannot pass for a real value.
        BOOL flag = -1;
        EXPECT_EQ(effect.GetValue(p.name, &flag, 4), S_OK);
        return {static_cast<float>(flag)};
    }
    std::vector<float> values(p.bytes / 4);
    // EXPECT and not ASSERT, because gtest's fatal checks only compile in functions that return
    // void.
    EXPECT_EQ(effect.GetValue(p.name, values.data(), p.bytes), S_OK);
    return values;
}

std::map<std::string, std::vector<float>> allValues(ID3DXEffect& effect) {
    std::map<std::string, std::vector<float>> values;
    for (const Declared& p : kDeclared) values[p.name] = floatsOf(effect, p);
    return values;
}

TEST(Parameters, EachSetterTakesOnlyItsTypeAndSize) {
    FakeDevice device;
    for (const SetCase& c : setCases()) {
        SCOPED_TRACE(c.what);
        // Loaded anew for each row, so that changes made by one row do not reach the next.
        const LoadResult load = loadEffectText("params", kFile, &device);
        ASSERT_EQ(load.result, S_OK) << load.errors;
        ID3DXEffect& effect = *load.effect;
        // Must be read before the call, as it is the baseline for both outcomes.
        auto expected = allValues(effect);
        if (c.changes != nullptr) {
            EXPECT_EQ(c.call(effect), S_OK);
            // The name has to be one of kDeclared; any other would add an entry to the map and
            // fail the comparison.
            expected[c.changes] = c.after;
        } else {
            EXPECT_EQ(c.call(effect), D3DERR_INVALIDCALL);
        }
        EXPECT_EQ(allValues(effect), expected);
        effect.Release();
    }
}

TEST(Parameters, GetValueTakesOnlyTheExactSize) {
    FakeDevice device;
    const LoadResult load = loadEffectText("params", kFile, &device);
    ASSERT_EQ(load.result, S_OK) << load.errors;
    // Only the first element is 42. The colour's first value is 0.1, so a refused call that still
    // copied something would overwrite the marker.
    float out[16] = {42};
    EXPECT_EQ(load.effect->GetValue("colour", out, 12), D3DERR_INVALIDCALL);
    // The buffer does hold 64 bytes; the call is refused because the parameter has 16.
    EXPECT_EQ(load.effect->GetValue("colour", out, 64), D3DERR_INVALIDCALL);
    EXPECT_EQ(load.effect->GetValue("colour", nullptr, 16), D3DERR_INVALIDCALL);
    EXPECT_EQ(load.effect->GetValue("nothing", out, 4), D3DERR_INVALIDCALL);
    EXPECT_EQ(out[0], 42.0f);
    load.effect->Release();
}

}  // namespace
