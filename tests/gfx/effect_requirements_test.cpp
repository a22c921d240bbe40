// SPDX-License-Identifier: MIT
// Start-up with effect files that lack what the scene needs: each one ends
// the program with one line naming the file and what is missing, status 1;
// a technique without passes only warns.
// Every case runs the program's own entry in a child process (g_graphics
// lives once per process), in a folder made from the runtime files.

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/counter.h"
#include "platform/os/process_entry.h"
#include "tests/support/key_event.h"
#include "tests/support/no_arguments.h"

namespace {

// The program started with no arguments.
const char* const kNoArguments[] = {"velmora", nullptr};

namespace fs = std::filesystem;

constexpr const char* kSprite = "data/Shaders/Sprite.fx";
constexpr const char* kClay = "BasicHLSL.fx";

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A copy of the runtime folder, removed at the end of the test.
class RuntimeCopy {
public:
    RuntimeCopy() {
        static int made = 0;
        root_ = fs::temp_directory_path() / ("velmora-requirements-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(++made));
        fs::create_directories(root_ / "data/Shaders");
        fs::copy_file(fs::path(VELMORA_RUNTIME_DIR) / kClay, root_ / kClay);
        fs::copy_file(fs::path(VELMORA_RUNTIME_DIR) / kSprite, root_ / kSprite);
    }
    ~RuntimeCopy() { fs::remove_all(root_); }
    RuntimeCopy(const RuntimeCopy&) = delete;
    RuntimeCopy& operator=(const RuntimeCopy&) = delete;

    fs::path operator/(const char* file) const { return root_ / file; }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// Should the loop start, its first reading of the counter ends it: the
// program then exits 0, which fails every refusal below.
std::int64_t quitAtFirstFrame() { std::exit(0); }

[[noreturn]] void startIn(const fs::path& folder) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (chdir(folder.c_str()) != 0) std::exit(99);
    setCounterClock({1000, quitAtFirstFrame});
    std::exit(appMain(1, kNoArguments));
}

void replaceOnce(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = readText(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    writeText(file, text.replace(at, from.size(), to));
}

void cutBefore(const fs::path& file, const std::string& marker) {
    const std::string text = readText(file);
    const std::size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos) << marker << " not in " << file;
    writeText(file, text.substr(0, at));
}

struct Refusal {
    const char* what;
    std::function<void(const RuntimeCopy&)> change;
    const char* line;  // without "velmora: " and the newline
};

std::vector<Refusal> refusals() {
    return {
        {"Sprite.fx a directory",
         [](const RuntimeCopy& d) {
             fs::remove(d / kSprite);
             fs::create_directory(d / kSprite);
         },
         "cannot load effect data/Shaders/Sprite.fx: data/Shaders/Sprite.fx(1,1): error: not a "
         "regular file: a "
         "directory"},
        {"BasicHLSL.fx empty", [](const RuntimeCopy& d) { writeText(d / kClay, ""); },
         "cannot load effect BasicHLSL.fx: BasicHLSL.fx(1,1): error: the file is empty"},
        {"Sprite.fx technique renamed",
         [](const RuntimeCopy& d) {
             replaceOnce(d / kSprite, "RenderSceneWithTexture1Light", "RenderScene");
         },
         "effect data/Shaders/Sprite.fx: no technique 'RenderSceneWithTexture1Light'"},
        {"BasicHLSL.fx without g_CamPos",
         [](const RuntimeCopy& d) { replaceOnce(d / kClay, "float4   g_CamPos;", ""); },
         "effect BasicHLSL.fx: no parameter 'g_CamPos' (a float4 of 16 bytes)"},
        {"Sprite.fx g_CamPos of three floats",
         [](const RuntimeCopy& d) {
             replaceOnce(d / kSprite, "float4   g_CamPos", "float3   g_CamPos");
         },
         "effect data/Shaders/Sprite.fx: parameter 'g_CamPos' is a float3 of 12 bytes, the scene "
         "sets a float4 of "
         "16 bytes"},
        {"Sprite.fx g_mView a vector",
         [](const RuntimeCopy& d) {
             replaceOnce(d / kSprite, "float4x4 g_mView;", "float4 g_mView;");
         },
         "effect data/Shaders/Sprite.fx: parameter 'g_mView' is a float4 of 16 bytes, the scene "
         "sets a float4x4 of "
         "64 bytes"},
        {"Sprite.fx hasTexture a float",
         [](const RuntimeCopy& d) {
             replaceOnce(d / kSprite, "bool     hasTexture = false", "float hasTexture = 0");
         },
         "effect data/Shaders/Sprite.fx: parameter 'hasTexture' is a float of 4 bytes, the scene "
         "sets a bool of 4 "
         "bytes"},
        {"Sprite.fx without g_mWorld",
         [](const RuntimeCopy& d) { replaceOnce(d / kSprite, "float4x4 g_mWorld;", ""); },
         "effect data/Shaders/Sprite.fx: no parameter 'g_mWorld' (a float4x4 of 64 bytes)"},
        {"Sprite.fx cut before its technique",
         [](const RuntimeCopy& d) {
             cutBefore(d / kSprite, "technique RenderSceneWithTexture1Light");
         },
         "effect data/Shaders/Sprite.fx: no technique 'RenderSceneWithTexture1Light'"},
        {"Sprite.fx cut inside its pass",
         [](const RuntimeCopy& d) { cutBefore(d / kSprite, "PixelShader"); },
         "cannot load effect data/Shaders/Sprite.fx: data/Shaders/Sprite.fx(23,9): error: expected "
         "a pass state or "
         "'}', found end of file"},
    };
}

TEST(EffectRequirementsDeathTest, EachMissingRequirementEndsStartUpWithItsLine) {
    for (const Refusal& refusal : refusals()) {
        SCOPED_TRACE(refusal.what);
        const RuntimeCopy folder;
        refusal.change(folder);
        EXPECT_EXIT(
            startIn(folder.root()), ::testing::ExitedWithCode(1),
            ::testing::Matcher<const std::string&>("velmora: " + std::string(refusal.line) + "\n"));
    }
}

// A missing file most often means a start from another folder: the line
// adds where the files are read from and how the program is started. A file
// that is there but wrong (a directory, above) gets no such advice.
TEST(EffectRequirementsDeathTest, MissingFileLineSaysWhereTheFilesAreRead) {
    struct Missing {
        const char* file;
        const char* removed;
    };
    for (const Missing missing :
         {Missing{kClay, kClay}, Missing{kSprite, kSprite}, Missing{kSprite, "data"}}) {
        SCOPED_TRACE(missing.removed);
        const RuntimeCopy folder;
        fs::remove_all(folder / missing.removed);
        const std::string file = missing.file;
        EXPECT_EXIT(startIn(folder.root()), ::testing::ExitedWithCode(1),
                    ::testing::Matcher<const std::string&>(
                        "velmora: cannot load effect " + file + ": " + file +
                        "(1,1): error: cannot open the file: No such file or directory (the "
                        "effect files are read from the working directory '" +
                        folder.root().string() +
                        "': run it in runtime/, or use 'bash scripts/run' or the installed "
                        "velmora)\n"));
    }
}

// Without the stat before opening, start-up would wait here for a writer.
TEST(EffectRequirementsDeathTest, FifoInPlaceOfAnEffectIsRefusedAtOnce) {
    const RuntimeCopy folder;
    fs::remove(folder / kClay);
    ASSERT_EQ(mkfifo((folder / kClay).c_str(), 0600), 0);
    EXPECT_EXIT(
        startIn(folder.root()), ::testing::ExitedWithCode(1),
        ::testing::Matcher<const std::string&>("velmora: cannot load effect BasicHLSL.fx: "
                                               "BasicHLSL.fx(1,1): error: not a regular file: a "
                                               "FIFO\n"));
}

// Sprite.fx cut at every tenth byte: no cut starts the program (short of its
// last line's newline, which leaves it whole).
TEST(EffectRequirementsDeathTest, SpriteFileCutAnywhereIsRefused) {
    const std::string whole = readText(fs::path(VELMORA_RUNTIME_DIR) / kSprite);
    for (std::size_t kept = 0; kept + 1 < whole.size(); kept += 10) {
        SCOPED_TRACE("kept " + std::to_string(kept) + " bytes");
        const RuntimeCopy folder;
        writeText(folder / kSprite, whole.substr(0, kept));
        EXPECT_EXIT(startIn(folder.root()), ::testing::ExitedWithCode(1),
                    "^velmora: [^\n]*data/Shaders/Sprite\\.fx[^\n]*\n$");
    }
}

// The counter as the loop reads it, once a frame: Escape is pressed in the
// third frame, so the program must draw frames and end as a user ends it.
std::int64_t pressEscapeInThirdFrame() {
    static std::int64_t reading = 0;
    if (++reading > 1000) std::exit(2);  // Escape was not taken
    if (reading == 3) {
        SDL_Event escape = keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
        SDL_PushEvent(&escape);
    }
    return reading * 16;
}

[[noreturn]] void runIn(const fs::path& folder) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (chdir(folder.c_str()) != 0) std::exit(99);
    setCounterClock({1000, pressEscapeInThirdFrame});
    std::exit(appMain(1, kNoArguments));
}

void withoutPasses(const fs::path& file) {
    cutBefore(file, "technique RenderSceneWithTexture1Light");
    std::ofstream(file, std::ios::app) << "technique RenderSceneWithTexture1Light { }\n";
}

// A technique without passes is a valid effect that draws nothing: start-up
// warns once for each such file and the program runs until Escape.
TEST(EffectRequirementsDeathTest, TechniqueWithoutPassesRunsWithAWarning) {
    const std::string sprite =
        "velmora: effect data/Shaders/Sprite.fx: technique 'RenderSceneWithTexture1Light' has no "
        "pass; nothing is drawn with it\n";
    const std::string clay =
        "velmora: effect BasicHLSL.fx: technique 'RenderSceneWithTexture1Light' has no pass; "
        "nothing is drawn with it\n";
    struct Case {
        std::vector<const char*> files;
        std::string warnings;
    } const cases[] = {
        {{kSprite}, sprite},
        {{kClay}, clay},
        {{kSprite, kClay}, sprite + clay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warnings);
        const RuntimeCopy folder;
        for (const char* file : c.files) withoutPasses(folder / file);
        EXPECT_EXIT(runIn(folder.root()), ::testing::ExitedWithCode(0),
                    ::testing::Matcher<const std::string&>(c.warnings));
    }
}

// The fixtures above differ from a folder that starts only by their change.
TEST(EffectRequirementsDeathTest, UnchangedCopyStarts) {
    const RuntimeCopy folder;
    EXPECT_EXIT(startIn(folder.root()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
