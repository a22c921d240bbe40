// SPDX-License-Identifier: MIT
// Where F12's picture goes, how it is named, and that it holds the frame.

#include "gfx/screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/draw_scene.h"
#include "gfx/graphics.h"
#include "gfx/png_writer.h"
#include "sim/lattice.h"
#include "sim/particles.h"
#include "tests/gfx/frame_pixels.h"
#include "tests/gfx/graphics_startup.h"
#include "tests/support/png_reader.h"

namespace {

namespace fs = std::filesystem;

// A home folder of the test's own, and the environment pointed at it.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-screenshot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home_ = pattern;
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override { fs::remove_all(home_); }

    void write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    static std::vector<std::string> filesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename());
        }
        return names;
    }

    std::string home_;
};

TEST_F(ScreenshotTest, FolderIsTheConfiguredPicturesFolderElsePicturesElseHome) {
    EXPECT_EQ(screenshotFolder(), home_) << "no Pictures, no user-dirs.dirs";
    fs::create_directory(home_ + "/Pictures");
    EXPECT_EQ(screenshotFolder(), home_ + "/Pictures");

    struct Case {
        const char* line;
        std::string folder;
    } const cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", home_ + "/Bilder"},
        {"  XDG_PICTURES_DIR=\"$HOME/Bilder/\"  # trailing slash", home_ + "/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/shots\"", "/srv/shots"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"", home_ + "/My \"Shots\""},
        {"XDG_PICTURES_DIR=\"$HOME\"", home_},
        // Not a path the format allows, or not this key: the fallback.
        {"XDG_PICTURES_DIR=\"Pictures2\"", home_ + "/Pictures"},
        {"XDG_PICTURES_DIR=$HOME/Bilder", home_ + "/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder", home_ + "/Pictures"},
        {"XDG_PICTURES_DIRS=\"/srv/shots\"", home_ + "/Pictures"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n# XDG_PICTURES_DIR=\"/x\"", home_ + "/Pictures"},
        {"XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"/second\"", "/second"},
    };
    for (const Case& c : cases) {
        write(home_ + "/.config/user-dirs.dirs", std::string(c.line) + "\n");
        EXPECT_EQ(screenshotFolder(), c.folder) << c.line;
    }

    // XDG_CONFIG_HOME moves the file; a relative one is ignored.
    write(home_ + "/elsewhere/user-dirs.dirs", "XDG_PICTURES_DIR=\"/from/elsewhere\"\n");
    setenv("XDG_CONFIG_HOME", (home_ + "/elsewhere").c_str(), 1);
    EXPECT_EQ(screenshotFolder(), "/from/elsewhere");
    setenv("XDG_CONFIG_HOME", "elsewhere", 1);
    EXPECT_EQ(screenshotFolder(), "/second");
}

TEST_F(ScreenshotTest, NoHomeIsAnError) {
    for (const char* home : {static_cast<const char*>(nullptr), ""}) {
        if (home == nullptr) {
            unsetenv("HOME");
        } else {
            setenv("HOME", home, 1);
        }
        EXPECT_THROW(screenshotFolder(), ScreenshotError);
    }
}

TEST_F(ScreenshotTest, NamesFollowTheLocalTimeAndNeverOverwrite) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 6;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    write(home_ + "/velmora-2026-12-06_14-05-09-2.png", "someone's file");
    std::vector<std::string> made;
    for (int i = 0; i < 3; ++i) {
        const NewFile file = createScreenshotFile(home_, time);
        ASSERT_GE(file.descriptor, 0);
        close(file.descriptor);
        made.push_back(file.path);
    }
    EXPECT_EQ(made[0], home_ + "/velmora-2026-12-06_14-05-09.png");
    EXPECT_EQ(made[1], home_ + "/velmora-2026-12-06_14-05-09-3.png");
    EXPECT_EQ(made[2], home_ + "/velmora-2026-12-06_14-05-09-4.png");
    std::ifstream kept(home_ + "/velmora-2026-12-06_14-05-09-2.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone's file");
}

TEST_F(ScreenshotTest, AFolderThatRefusesTheFileIsAnErrorNamingIt) {
    const std::tm time{};
    try {
        createScreenshotFile(home_ + "/missing\nfolder", time);
        ADD_FAILURE() << "no error";
    } catch (const ScreenshotError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("missing\\x0afolder/velmora-"), std::string::npos) << message;
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    }
    // /proc takes no new files, even from root.
    EXPECT_THROW(createScreenshotFile("/proc", time), ScreenshotError);
}

TEST(PngWriter, AFailureSaysWhy) {
    const std::vector<std::uint32_t> pixels(64 * 64, 0x00FF8040);
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(writePng(full, 64, 64, pixels.data(), 64 * 4), "No space left on device");
    std::fclose(full);
    EXPECT_EQ(writePng("/proc/velmora.png", 64, 64, pixels.data(), 64 * 4),
              "No such file or directory");
    // libpng's own reason: a picture it refuses.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(writePng(file, 0, 0, pixels.data(), 0), "Invalid IHDR data");
    std::fclose(file);
}

// The program's frame, saved as the frame loop saves it.
TEST_F(ScreenshotTest, SavesTheFrameDrawnAndNamesItOnStandardOutput) {
    startGraphicsOnce();
    if (g_particles.empty()) buildLattice();
    fs::create_directory(home_ + "/Pictures");
    g_graphics.camera.updateEye();
    drawScene(Selection{});
    const std::vector<std::uint32_t> frame = readBackBuffer();

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(saveScreenshot(g_graphics.device));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    const std::vector<std::string> files = filesIn(home_ + "/Pictures");
    ASSERT_EQ(files.size(), 1u);
    const std::string path = home_ + "/Pictures/" + files[0];
    EXPECT_EQ(out, "velmora: screenshot saved as " + path + "\n");
    PngImage saved;
    ASSERT_TRUE(readPng(path, saved));
    ASSERT_EQ(saved.width, kWindowWidth);
    ASSERT_EQ(saved.height, kWindowHeight);
    ASSERT_EQ(saved.pixels.size(), frame.size());
    int differing = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        differing += (saved.pixels[i] & 0xFFFFFF) != (frame[i] & 0xFFFFFF);
    }
    EXPECT_EQ(differing, 0);

    // A second within the same second gets a name of its own.
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(saveScreenshot(g_graphics.device));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(filesIn(home_ + "/Pictures").size(), 2u);

    // A folder longer than outside text is cut to, with a control byte in it:
    // the line names the file whole, escaped.
    const std::string longName = std::string(80, 'd') + "\x1b[31m";
    fs::create_directory(home_ + "/" + longName);
    setenv("HOME", (home_ + "/" + longName).c_str(), 1);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(saveScreenshot(g_graphics.device));
    const std::string line = ::testing::internal::GetCapturedStdout();
    const std::vector<std::string> savedThere = filesIn(home_ + "/" + longName);
    ASSERT_EQ(savedThere.size(), 1u);
    EXPECT_EQ(line, "velmora: screenshot saved as " + home_ + "/" + std::string(80, 'd') +
                        "\\x1b[31m/" + savedThere[0] + "\n");
}

TEST_F(ScreenshotTest, AFailureIsOneLineOnStandardErrorAndLeavesNoFile) {
    startGraphicsOnce();
    struct Case {
        const char* what;
        const char* home;
        const char* expected;
    } const cases[] = {
        {"no home", nullptr, "velmora: cannot save a screenshot: HOME is unset\n"},
        {"an empty home", "", "velmora: cannot save a screenshot: HOME is empty\n"},
        {"a folder that takes no files", "/proc",
         "velmora: cannot save a screenshot: cannot create /proc/velmora-"},
    };
    for (const Case& c : cases) {
        if (c.home == nullptr) {
            unsetenv("HOME");
        } else {
            setenv("HOME", c.home, 1);
        }
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(saveScreenshot(g_graphics.device)) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.what;
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    }
    EXPECT_TRUE(filesIn(home_).empty());
}

}  // namespace
