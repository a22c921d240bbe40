// SPDX-License-Identifier: MIT
// Every way a load fails: the message names the file, line and column, no
// effect comes out, and the device gains no reference.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/effect/effect_file.h"
#include "tools/fake_device.h"

namespace {

// Runs tables of bad input through the loader and compares the complete error text, so wording and
// position are both fixed by these tests. One table holds effect text, which loadEffectText writes
// to disk as "bad.fx"; the other holds functions that put something unusable at a path, which
// loadEffectFile then opens directly. Both tables share caseName, which turns a row's description
// into its test name. Separate tests cover null arguments, a missing file, the largest size
// accepted and the quoting of long tokens.
struct MalformedFile {
    const char* what;
    const char* text;
    // Compared in full with load.errors, from the file name to the last character.
    const char* message;
};

// Declarations that satisfy both sprite stages, four lines long.
#define SPRITE_PARAMETERS \
    "float4x4 g_mViewProjection;\nfloat4 particlePos;\nfloat Scale;\nfloat4 Diffuse;\n"

const MalformedFile kMalformedFiles[] = {
    {"character outside the language", "float Scale = 0.05;\n#define X 1\n",
     "bad.fx(2,1): error: unexpected character '#'"},
    {"unterminated comment", "float a; // fine\n  /* never closed\n",
     "bad.fx(2,3): error: unterminated comment"},
    {"unknown top-level word", "float4 a;\nvoid main;\n",
     "bad.fx(2,1): error: expected a parameter type or 'technique', found 'void'"},
    {"missing semicolon", "float a = 1\nfloat b;\n",
     "bad.fx(2,1): error: expected ';', found 'float'"},
    {"missing parameter name", "float4 = { 1, 1, 1, 1 };\n",
     "bad.fx(1,8): error: expected a parameter name, found '='"},
    {"too few vector values", "float4 Diffuse = { 1, 1, 1 };\n",
     "bad.fx(1,18): error: 'Diffuse' is a float4 and takes 4 values, found 3"},
    {"too many matrix values",
     "float4x4 m = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };\n",
     "bad.fx(1,14): error: 'm' is a float4x4 and takes 16 values, found 17"},
    {"bool from a number", "bool hasTexture = 1;\n",
     "bad.fx(1,19): error: expected true or false, found '1'"},
    {"float from a word", "float Scale = true;\n",
     "bad.fx(1,15): error: expected a number, found 'true'"},
    {"malformed number", "float Scale = 0.05x;\n", "bad.fx(1,15): error: malformed number '0.05x'"},
    {"number out of range", "float Scale = 1e99;\n",
     "bad.fx(1,15): error: malformed number '1e99'"},
    {"declaration cut off", "float4 Diffuse = { 1, 1,",
     "bad.fx(1,25): error: expected a number, found end of file"},
    {"duplicate parameter", "float a;\nfloat4 a;\n",
     "bad.fx(2,8): error: parameter 'a' is already declared"},
    {"duplicate technique", "technique T { }\ntechnique T { }\n",
     "bad.fx(2,11): error: technique 'T' is already defined"},
    {"duplicate pass", "technique T { pass P { } pass P { } }\n",
     "bad.fx(1,31): error: pass 'P' is already defined in technique 'T'"},
    {"technique without a name", "technique { }\n",
     "bad.fx(1,11): error: expected a technique name, found '{'"},
    {"stray word in a technique", "technique T { P0 }\n",
     "bad.fx(1,15): error: expected 'pass' or '}', found 'P0'"},
    {"technique cut off", "technique T {\n  pass P0 {\n",
     "bad.fx(3,1): error: expected a pass state or '}', found end of file"},
    {"unknown render state", "technique T {\n  pass {\n    ZEnabel = false;\n  }\n}\n",
     "bad.fx(3,5): error: unknown render state 'ZEnabel'"},
    {"unknown state value", "technique T {\n  pass {\n    CullMode = Sideways;\n  }\n}\n",
     "bad.fx(3,16): error: unknown value 'Sideways' for CullMode"},
    {"value of another state", "technique T {\n  pass {\n    SrcBlend = GreaterEqual;\n  }\n}\n",
     "bad.fx(3,16): error: unknown value 'GreaterEqual' for SrcBlend"},
    {"fraction for a whole-number state", "technique T {\n  pass {\n    AlphaRef = 0.5;\n  }\n}\n",
     "bad.fx(3,16): error: expected a whole number for AlphaRef, found '0.5'"},
    {"state set twice",
     "technique T {\n  pass {\n    ZEnable = false;\n    zenable = true;\n  }\n}\n",
     "bad.fx(4,5): error: 'zenable' is set twice in this pass"},
    {"unknown vertex stage",
     SPRITE_PARAMETERS "technique T {\n  pass {\n    VertexShader = SpriteDisc;\n  }\n}\n",
     "bad.fx(7,20): error: unknown vertex stage 'SpriteDisc'"},
    {"unknown pixel stage",
     SPRITE_PARAMETERS "technique T {\n  pass {\n    PixelShader = Glow;\n  }\n}\n",
     "bad.fx(7,19): error: unknown pixel stage 'Glow'"},
    {"stage parameter not declared",
     "float4x4 g_mViewProjection;\nfloat Scale;\n"
     "technique T {\n  pass {\n    VertexShader = SpriteBillboard;\n  }\n}\n",
     "bad.fx(5,20): error: vertex stage 'SpriteBillboard' reads 'particlePos',"
     " which the file does not declare"},
    {"stage parameter of another type",
     "float3 Diffuse;\ntechnique T {\n  pass {\n    PixelShader = SpriteDisc;\n  }\n}\n",
     "bad.fx(4,19): error: pixel stage 'SpriteDisc' reads 'Diffuse' as float4,"
     " but the file declares it as float3"},
};

// A case's test name: what it is, with every character gtest refuses as '_'.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // Descriptions must stay distinct after the replacement, since gtest refuses duplicate names:
    // "bool from a number" becomes "bool_from_a_number".
    std::string name = info.param.what;
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class LoadErrorsTest : public ::testing::TestWithParam<MalformedFile> {};

TEST_P(LoadErrorsTest, FailsWithTheMessageAndNoEffect) {
    FakeDevice device;
    const LoadResult load = loadEffectText("bad", GetParam().text, &device);
    // Any failure code will do here, whereas the table of unusable files below insists on E_FAIL.
    EXPECT_TRUE(FAILED(load.result));
    EXPECT_EQ(load.effect, nullptr);
    EXPECT_EQ(load.errors, GetParam().message);
    EXPECT_EQ(device.references, 1u);
}

INSTANTIATE_TEST_SUITE_P(MalformedFiles, LoadErrorsTest, ::testing::ValuesIn(kMalformedFiles),
                         caseName<MalformedFile>);

TEST(LoadErrors, MissingFileIsNamedInTheMessage) {
    FakeDevice device;
    const LoadResult load = loadEffectFile("no/such/folder/Sprite.fx", &device);
    EXPECT_TRUE(FAILED(load.result));
    EXPECT_EQ(load.effect, nullptr);
    // The path comes back as it was passed, since loadEffectFile cuts nothing off. With no text to
    // point into, the position is (1,1), and the ending is the system's own wording.
    EXPECT_EQ(
        load.errors,
        "no/such/folder/Sprite.fx(1,1): error: cannot open the file: No such file or directory");
}

TEST(LoadErrors, NullArgumentsAreInvalidCalls) {
    FakeDevice device;
    ID3DXEffect* effect = reinterpret_cast<ID3DXEffect*>(&device);  // must be overwritten with null
    EXPECT_EQ(
        D3DXCreateEffectFromFileA(nullptr, "x.fx", nullptr, nullptr, 0, nullptr, &effect, nullptr),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(effect, nullptr);
    // Set again because the call above has nulled it; otherwise the next check would pass on that
    // leftover null.
    effect = reinterpret_cast<ID3DXEffect*>(&device);
    EXPECT_EQ(
        D3DXCreateEffectFromFileA(&device, nullptr, nullptr, nullptr, 0, nullptr, &effect, nullptr),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(effect, nullptr);
    // With nowhere to put an effect, the result code is all there is to check.
    EXPECT_EQ(
        D3DXCreateEffectFromFileA(&device, "x.fx", nullptr, nullptr, 0, nullptr, nullptr, nullptr),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(device.references, 1u);
}

TEST(LoadErrors, FailureWithoutAnErrorBufferStillFails) {
    FakeDevice device;
    ID3DXEffect* effect = nullptr;
    // The last argument is null, so the loader has to fail without handing out its message.
    EXPECT_TRUE(FAILED(D3DXCreateEffectFromFileA(&device, "no/such/file.fx", nullptr, nullptr,
                                                 D3DXFX_NOT_CLONEABLE, nullptr, &effect, nullptr)));
    EXPECT_EQ(effect, nullptr);
}

// What stands in place of the file. None of these may block or be read
// without end: each is refused before a byte is read.
struct NotAnEffectFile {
    const char* what;
    // Called with a path in a fresh folder, where nothing exists yet.
    std::function<void(const std::filesystem::path&)> make;
    // The part of the message that follows the path and "(1,1): error: ".
    const char* reason;
};

// Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end. The symlink is
// judged by its target, hence "a character device". The oversized file has 1048577 bytes, one more
// than the limit. The braces in std::ofstream{p} matter: with parentheses the statement would
// declare a variable named p. ASSERT_EQ is allowed in the FIFO lambda because it returns void, but
// a failure there leaves only the lambda, not the test.
const NotAnEffectFile kNotEffectFiles[] = {
    {"directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
     "not a regular file: a directory"},
    {"empty file", [](const std::filesystem::path& p) { std::ofstream{p}; }, "the file is empty"},
    {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     "not a regular file: a FIFO"},
    {"symlink to dev zero",
     [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
     "not a regular file: a character device"},
    {"one byte over the limit",
     [](const std::filesystem::path& p) { std::ofstream(p) << std::string(1024 * 1024 + 1, '{'); },
     "file too large: more than 1048576 bytes"},
};

class NotAnEffectFileTest : public ::testing::TestWithParam<NotAnEffectFile> {};

TEST_P(NotAnEffectFileTest, IsRefusedWithTheReason) {
    // Removes whatever make created when the test ends; for the symlink, remove_all deletes the
    // link and not its target.
    const TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "Sprite.fx";
    GetParam().make(path);
    FakeDevice device;
    const LoadResult load = loadEffectFile(path.string(), &device);
    EXPECT_EQ(load.result, E_FAIL);
    EXPECT_EQ(load.effect, nullptr);
    // Here the folder stays in the message, so the expected text is built from the same path.
    EXPECT_EQ(load.errors, path.string() + "(1,1): error: " + GetParam().reason);
    EXPECT_EQ(device.references, 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAnEffectFileTest, ::testing::ValuesIn(kNotEffectFiles),
                         caseName<NotAnEffectFile>);

TEST(LoadErrors, FileOfExactlyTheLimitLoads) {
    const std::string good = "float a;\ntechnique T { pass P { } }\n";
    FakeDevice device;
    // Pads the 36 bytes of text with 1048540 spaces to exactly 1048576, the last size accepted.
    // Blanks after the last technique are skipped, so the padding itself causes no error.
    const LoadResult load =
        loadEffectText("limit", good + std::string(1024 * 1024 - good.size(), ' '), &device);
    ASSERT_EQ(load.result, S_OK) << load.errors;
    load.effect->Release();
}

// A token is quoted up to 64 characters; a longer one is cut with "...".
TEST(LoadErrors, LongTokensAreCutInTheMessage) {
    const std::string a64(64, 'A');
    // The first two rows sit on either side of the limit: 64 characters are quoted whole, 65 are
    // cut. The row with a million characters stays below the file size limit, so the parser gets
    // to see it. In the last row the kept part is the 1 and 63 zeros, 64 characters in all.
    struct Case {
        std::string text;
        std::string message;
    } const cases[] = {
        {"float4 a;\n" + a64,
         "bad.fx(2,1): error: expected a parameter type or 'technique', found '" + a64 + "'"},
        {"float4 a;\n" + a64 + "B",
         "bad.fx(2,1): error: expected a parameter type or 'technique', found '" + a64 + "...'"},
        {"float4 a;\n" + std::string(1000000, 'A'),
         "bad.fx(2,1): error: expected a parameter type or 'technique', found '" + a64 + "...'"},
        {"float " + a64 + "x;\nfloat " + a64 + "x;\n",
         "bad.fx(2,7): error: parameter '" + a64 + "...' is already declared"},
        {"float Scale = 1" + std::string(100, '0') + "x;\n",
         "bad.fx(1,15): error: malformed number '1" + std::string(63, '0') + "...'"},
    };
    FakeDevice device;
    for (const Case& c : cases) {
        const LoadResult load = loadEffectText("bad", c.text, &device);
        EXPECT_EQ(load.errors, c.message);
    }
}

}  // namespace
