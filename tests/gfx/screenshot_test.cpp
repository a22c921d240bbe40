// SPDX-License-Identifier: MIT
// Where F12's picture goes, how it is named, and that it holds the frame.

#include "gfx/screenshot.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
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
#include "tests/support/temporary_home.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotTest : public ::testing::Test {
protected:
    // Creates missing parent folders first, since std::ofstream does not. An existing file is
    // replaced, and the temporary stream closes at the end of its statement, so the text is on
    // file when this returns.
    void write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    // Bare names without the folder, in no particular order; a caller that picks one by index
    // first checks that it is the only one.
    static std::vector<std::string> filesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename());
        }
        return names;
    }

    const TemporaryHome temporaryHome_;
    const std::string home_ = temporaryHome_.path();
};

std::string octal(mode_t mode) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04o", static_cast<unsigned>(mode));
    return digits;
}

// Names in one second: the first free of .png, -2, -3 ... in turn; each file
// made exclusively with the mode the umask leaves of rw-rw-rw-.
TEST_F(ScreenshotTest, NamesFollowTheLocalTimeAndNeverOverwrite) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 6;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    const std::string stamp = "velmora-2026-12-06_14-05-09";
    struct Case {
        std::vector<std::string> taken;  // someone's files
        std::vector<std::string> made;
        mode_t umask;
        mode_t mode;
    } const cases[] = {
        {{}, {".png", "-2.png", "-3.png"}, 022, 0644},
        {{"-2.png"}, {".png", "-3.png", "-4.png"}, 002, 0664},
        {{".png", "-3.png"}, {"-2.png", "-4.png", "-5.png"}, 077, 0600},
    };
    for (const Case& c : cases) {
        const std::string folder = home_ + "/umask-" + octal(c.umask);
        fs::create_directory(folder);
        for (const std::string& name : c.taken)
            write(folder + "/" + stamp + name, "someone's file");
        const mode_t saved = umask(c.umask);
        for (const std::string& name : c.made) {
            const NewFile file = createScreenshotFile(folder, time);
            ASSERT_GE(file.descriptor, 0);
            close(file.descriptor);
            EXPECT_EQ(file.path, folder + "/" + stamp + name);
            struct stat status {};
            ASSERT_EQ(stat(file.path.c_str(), &status), 0);
            EXPECT_EQ(octal(status.st_mode & 07777), octal(c.mode)) << file.path;
        }
        umask(saved);
        for (const std::string& name : c.taken) {
            std::ifstream kept(folder + "/" + stamp + name);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone's file");
        }
    }
}

TEST_F(ScreenshotTest, AFolderThatRefusesTheFileIsAnErrorNamingIt) {
    const std::tm time{};
    try {
        // The missing folder makes creation fail, and the newline in its name must appear as \x0a
        // so that the message stays on one line.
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

// Run in the home folder, so that no file there also means none in the
// working directory.
TEST_F(ScreenshotTest, AFailureIsOneLineOnStandardErrorAndLeavesNoFile) {
    startGraphicsOnce();
    const fs::path workingDirectory = fs::current_path();
    fs::current_path(home_);
    const std::string failed = "velmora: cannot save a screenshot: ";
    struct Case {
        const char* what;
        std::string home;
        std::string expected;
        rlim_t fileSizeLimit = RLIM_INFINITY;
    } const cases[] = {
        {"no home", "", failed + "HOME is empty\n"},
        {"a relative home", ".", failed + "HOME is not an absolute path: '.'\n"},
        {"a folder that takes no files", "/proc", failed + "cannot create /proc/velmora-"},
        // The file made, then full after its first KiB (room for the
        // captured line, which the limit holds to as well).
        {"a write that fails", home_, failed + "cannot write " + home_ + "/velmora-", 1024},
    };
    // Past the limit a write fails with EFBIG, once SIGXFSZ no longer ends the process.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit savedLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &savedLimit), 0);
    for (const Case& c : cases) {
        setenv("HOME", c.home.c_str(), 1);
        rlimit limit = savedLimit;
        limit.rlim_cur = c.fileSizeLimit;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        EXPECT_FALSE(saveScreenshot(g_graphics.device)) << c.what;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &savedLimit), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.what;
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
        EXPECT_TRUE(filesIn(home_).empty()) << c.what;
    }
    std::signal(SIGXFSZ, savedSignal);
    fs::current_path(workingDirectory);
}

}  // namespace
