// SPDX-License-Identifier: MIT
// Every key of the key table on the running program, and what it changes on
// screen. The body swings all the time, so the checks look at what holds
// still: the two pinned corners, whose place on screen follows from the view
// alone, the selected spring's nearness to a pinned corner, and the deepest
// point of the body's first drop, which is the same in every fresh run.

#include "tests/e2e/program_fixture.h"

#include <X11/keysym.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "tests/e2e/key_rows.h"
#include "tests/e2e/picture_measures.h"
#include "tests/e2e/view_model.h"
#include "tests/support/png_reader.h"

namespace {

class KeyTableTest : public ProgramTest {
protected:
    bool captionSaysPaused() {
        const std::string caption = x_.caption(window_);
        const std::string suffix = " (paused)";
        return caption.size() > suffix.size() &&
               caption.compare(caption.size() - suffix.size(), suffix.size(), suffix) == 0;
    }

    // While paused the picture holds to the pixel through keys that are in
    // no row of the table.
    void expectUnmappedKeysKeepThePicture(const Picture& before) {
        for (const unsigned long key : {XK_F2, XK_F11, XK_w, XK_KP_5}) {
            press(key);
            EXPECT_EQ(differing(capture(), before), 0) << "unmapped key " << key;
        }
    }

    void expectWhiteDot(const Expected& expected) { ::expectWhiteDot(capture(), expected); }

    void pressRow(const KeyRow& row, Expected& expected) {
        SCOPED_TRACE(row.what);
        press(row.keysym, row.withShift);
        row.apply(expected);
        expectWhiteDot(expected);
    }

    void pressUnmappedKeys(Expected& expected) {
        for (const unsigned long key : kUnmappedKeys) {
            pressRow({"an unmapped key changes nothing", key, false, unchanged}, expected);
        }
    }

    // How far from particle 0's dot the nearest cyan pixel is: the selected
    // spring's end at particle 0 or, for another spring, its nearest point.
    double cyanDistanceFromCorner0(const Expected& expected) {
        const Picture picture = capture();
        const ScreenPoint corner = expected.view.project(expected.corner0);
        double nearest = std::numeric_limits<double>::infinity();
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                if (picture.at(x, y) == kCyan)
                    nearest = std::min(nearest, std::hypot(x - corner.x, y - corner.y));
            }
        }
        return nearest;
    }

    // The lowest the middle of the yellow particles gets in the first frames
    // of a fresh run, the keys pressed at once.
    double deepestFirstDrop(const std::vector<unsigned long>& keys, bool withShift) {
        start();
        waitForWindow();
        for (const unsigned long key : keys) x_.pressKey(key, withShift);
        double deepest = 0;
        for (int frame = 0; frame < kFirstDropFrames; ++frame) {
            waitFrames(1);
            deepest = std::max(deepest, centroid(capture(), kYellow).y);
        }
        x_.pressKey(XK_Escape);
        expectExit(0);
        return deepest;
    }

    // The body starts at rest, unstretched, and falls to its deepest within
    // about 75 frames (the softer the springs, the later).
    static constexpr int kFirstDropFrames = 100;
};

TEST_F(KeyTableTest, SelectionPushAndViewKeysMoveThePinnedCornersDot) {
    start();
    waitForWindow();
    Expected expected;
    expectWhiteDot(expected);
    for (const KeyRow& row : kSelectionPushAndViewRows) pressRow(row, expected);
    pressUnmappedKeys(expected);
    x_.pressKey(XK_Escape);
    expectExit(0);
}

TEST_F(KeyTableTest, FourAndFiveMoveTheCyanLineAndThreeLetsACornerFall) {
    start();
    waitForWindow();
    // At azimuth 0 the springs in front cover spring 0 and most of spring 1;
    // turned by -0.3 both show.
    Expected expected;
    for (int i = 0; i < 3; ++i) {
        pressRow({"s turns the view", XK_s, false, [](Expected& e) { e.view.azimuth -= 0.1; }},
                 expected);
    }

    // Spring 0 hangs from particle 0 (the dot and the springs in front hide
    // its first few pixels); spring 1 begins at particle 1, which sags well
    // below; the last spring, 359, lies at the far bottom corner.
    struct SpringRow {
        const char* what;
        unsigned long keysym;
        double nearest, farthest;  // the cyan pixel nearest particle 0's dot
    };
    const SpringRow springRows[] = {
        {"spring 0 at the start", 0, 0, kSpring0Reach},  {"4 selects spring 1", XK_4, 40, 250},
        {"5 selects spring 0", XK_5, 0, kSpring0Reach},  {"5 wraps to spring 359", XK_5, 150, 1000},
        {"4 wraps to spring 0", XK_4, 0, kSpring0Reach},
    };
    for (const SpringRow& row : springRows) {
        SCOPED_TRACE(row.what);
        if (row.keysym != 0) press(row.keysym);
        ASSERT_GT(count(capture(), kCyan), 5);
        const double nearest = cyanDistanceFromCorner0(expected);
        EXPECT_GE(nearest, row.nearest);
        EXPECT_LE(nearest, row.farthest);
    }
    pressUnmappedKeys(expected);
    EXPECT_LE(cyanDistanceFromCorner0(expected), kSpring0Reach)
        << "unmapped keys changed the spring";

    // Unpinned, particle 0 drops under the weight of the body; pinned again,
    // it holds wherever it is.
    press(XK_3);
    const ScreenPoint pinnedAt = expected.view.project(expected.corner0);
    double fallen = 0;
    for (int frame = 0; frame < 60 && fallen < 30; ++frame) {
        waitFrames(1);
        fallen = centroid(capture(), kWhite).y - pinnedAt.y;
    }
    EXPECT_GE(fallen, 30) << "particle 0 did not fall after 3";
    press(XK_3);
    const Centroid held = centroid(capture(), kWhite);
    waitFrames(30);
    const Centroid later = centroid(capture(), kWhite);
    EXPECT_NEAR(later.x, held.x, kDotTolerance) << "particle 0 moved on after 3 again";
    EXPECT_NEAR(later.y, held.y, kDotTolerance) << "particle 0 moved on after 3 again";
    x_.pressKey(XK_Escape);
    expectExit(0);
}

TEST_F(KeyTableTest, MinusAndEqualsChangeTheSag) {
    // Softer springs let the body drop deeper; Shift changes no key; keys
    // that are not in the table change nothing.
    const double reference = deepestFirstDrop({}, false);
    const double softer = deepestFirstDrop({XK_minus}, false);
    const double stiffer = deepestFirstDrop({XK_equal}, false);
    const double shiftedStiffer = deepestFirstDrop({XK_equal}, true);
    const double unmapped =
        deepestFirstDrop({std::begin(kUnmappedKeys), std::end(kUnmappedKeys)}, false);
    EXPECT_GT(softer, reference + 10);
    EXPECT_LT(stiffer, reference - 10);
    EXPECT_NEAR(shiftedStiffer, stiffer, 3);
    EXPECT_NEAR(unmapped, reference, 3);
}

TEST_F(KeyTableTest, PauseFreezesTheBodyWhileViewAndSelectionKeysWorkAndOStepsOnce) {
    start();
    waitForWindow();
    // Early in the first drop, while the body falls fast.
    press(XK_p);
    EXPECT_TRUE(captionSaysPaused()) << x_.caption(window_);
    const Picture paused = capture();
    waitFrames(10);
    EXPECT_EQ(differing(capture(), paused), 0) << "a dot moved while paused";
    expectUnmappedKeysKeepThePicture(paused);
    EXPECT_TRUE(captionSaysPaused()) << x_.caption(window_);

    // The selection and the view move; turned back, the frozen body shows as before.
    Expected expected;
    pressRow({"Space selects the other pinned corner", XK_space, false,
              [](Expected& e) { e.selected = 60; }},
             expected);
    const Picture selected = capture();
    pressRow({"d turns the view", XK_d, false, [](Expected& e) { e.view.azimuth += 0.1; }},
             expected);
    EXPECT_GT(differing(capture(), selected), 1000);
    pressRow({"s turns it back", XK_s, false, [](Expected& e) { e.view.azimuth -= 0.1; }},
             expected);
    EXPECT_EQ(differing(capture(), selected), 0) << "the body moved while the view turned";

    // o: one step, then still again.
    press(XK_o);
    const Picture stepped = capture();
    EXPECT_GT(differing(stepped, selected), 50) << "o did not step";
    // How far depends on where in the swing the pause fell (on a loaded
    // machine, later in the drop): any step moves the body's centre.
    EXPECT_GT(std::abs(centroid(stepped, kYellow).y - centroid(selected, kYellow).y), 0.05);
    waitFrames(10);
    EXPECT_EQ(differing(capture(), stepped), 0) << "o stepped more than once";
    EXPECT_TRUE(captionSaysPaused()) << x_.caption(window_);

    // p again: running, the caption as before, the body moving.
    press(XK_p);
    EXPECT_FALSE(captionSaysPaused()) << x_.caption(window_);
    EXPECT_EQ(x_.caption(window_).rfind("FPS: ", 0), 0u);
    const Picture running = capture();
    waitFrames(5);
    EXPECT_GT(differing(capture(), running), 50) << "the body stayed after p";
    // Running, o neither pauses nor holds the body.
    press(XK_o);
    EXPECT_FALSE(captionSaysPaused()) << x_.caption(window_);
    const Picture afterO = capture();
    waitFrames(5);
    EXPECT_GT(differing(capture(), afterO), 50) << "the body stayed after o";
    x_.pressKey(XK_Escape);
    expectExit(0);
}

TEST_F(KeyTableTest, ResetBringsTheBodyBackToItsFirstFrameWithItsPinsAndStiffness) {
    PngImage firstFrame;  // the build positions, the camera at its start, as drawn
    ASSERT_TRUE(readPng(VELMORA_REFERENCE_DIR "/build_positions.png", firstFrame));
    start();
    waitForWindow();
    // Softer springs and particle 0 let go: the body falls apart from its start.
    for (int i = 0; i < 3; ++i) press(XK_minus);
    press(XK_3);
    waitFrames(30);

    press(XK_p);
    press(XK_r);
    const Picture reset = capture();
    ASSERT_EQ(reset.width, firstFrame.width);
    ASSERT_EQ(reset.height, firstFrame.height);
    Picture first{firstFrame.width, firstFrame.height, {}};
    for (const std::uint32_t pixel : firstFrame.pixels) first.pixels.push_back(pixel & 0xFFFFFF);
    for (const std::uint32_t color : {kYellow, kWhite}) {
        const Centroid now = centroid(reset, color), then = centroid(first, color);
        EXPECT_NEAR(now.x, then.x, 1.0) << "colour " << color;
        EXPECT_NEAR(now.y, then.y, 1.0) << "colour " << color;
        EXPECT_NEAR(now.pixels, then.pixels, then.pixels / 50) << "colour " << color;
    }
    EXPECT_EQ(differing(reset, first), 0) << "the reset frame is not the first frame";

    // Running again, particle 0 is pinned as at the start and holds its corner.
    press(XK_p);
    waitFrames(30);
    expectWhiteDot(Expected{});
    x_.pressKey(XK_Escape);
    expectExit(0);
}

class ScreenshotKeyTest : public KeyTableTest {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-e2e-home-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home_ = pattern;
        std::filesystem::create_directory(home_ + "/Pictures");
    }
    void TearDown() override { std::filesystem::remove_all(home_); }

    static std::vector<std::string> pngsIn(const std::string& folder) {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".png") found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string home_;
};

TEST_F(ScreenshotKeyTest, F12WritesTheWindowsPictureAsANewPngEachTime) {
    start(VELMORA_RUNTIME_DIR, {"HOME=" + home_});
    waitForWindow();
    press(XK_p);
    press(XK_F1);  // the panel is part of the picture on screen
    const Picture window = capture();
    press(XK_F12);
    std::vector<std::string> files = pngsIn(home_ + "/Pictures");
    ASSERT_EQ(files.size(), 1u) << program_->standardError();
    EXPECT_EQ(std::filesystem::path(files[0]).filename().string().rfind("velmora-", 0), 0u);
    PngImage saved;
    ASSERT_TRUE(readPng(files[0], saved)) << files[0];
    ASSERT_EQ(saved.width, window.width);
    ASSERT_EQ(saved.height, window.height);
    Picture file{saved.width, saved.height, {}};
    for (const std::uint32_t pixel : saved.pixels) file.pixels.push_back(pixel & 0xFFFFFF);
    EXPECT_EQ(differing(file, window), 0) << "the file is not the window's picture";
    EXPECT_EQ(differing(capture(), window), 0) << "F12 changed the picture";

    press(XK_F12);
    files = pngsIn(home_ + "/Pictures");
    EXPECT_EQ(files.size(), 2u) << "a second screenshot overwrote the first";
    EXPECT_EQ(program_->standardError(), "");
    x_.pressKey(XK_Escape);
    expectExit(0);
}

// Nowhere to save: one line, and the frames and Escape go on.
TEST_F(ScreenshotKeyTest, F12WithNoFolderToSaveInIsOneLineAndTheProgramGoesOn) {
    const std::vector<std::string> before = pngsIn(VELMORA_RUNTIME_DIR);
    // A FIFO in place of user-dirs.dirs would block a reader until a writer came.
    const std::string userDirs = home_ + "/.config/user-dirs.dirs";
    std::filesystem::create_directory(home_ + "/.config");
    ASSERT_EQ(mkfifo(userDirs.c_str(), 0600), 0);
    const std::string failed = "velmora: cannot save a screenshot: ";
    struct Case {
        std::string home;
        std::string line;
    } const cases[] = {
        {"HOME=", failed + "HOME is empty\n"},
        // Relative: the working directory's, which is never the pictures folder.
        {"HOME=.", failed + "HOME is not an absolute path: '.'\n"},
        {"HOME=" + home_, failed + "cannot read " + userDirs + ": not a regular file: a FIFO\n"},
    };
    for (const Case& c : cases) {
        start(VELMORA_RUNTIME_DIR, {c.home});
        waitForWindow();
        press(XK_F12);
        waitFrames(5);
        EXPECT_EQ(program_->standardError(), c.line);
        EXPECT_EQ(pngsIn(VELMORA_RUNTIME_DIR), before)
            << c.home << ": a file in the working directory";
        x_.pressKey(XK_Escape);
        expectExit(0);
    }
}

TEST_F(KeyTableTest, F1ShowsTheKeyPanelSayingWhetherPausedAndHidesItAgain) {
    start();
    waitForWindow();
    press(XK_p);
    const Picture without = capture();
    EXPECT_EQ(count(without, kPanelBorder), 0);

    press(XK_F1);
    const Picture panel = capture();
    const int pausedBorder = count(panel, kPanelBorder);
    EXPECT_GT(pausedBorder, 1500) << "no panel";
    EXPECT_LT(count(panel, kBackground), count(without, kBackground) / 2) << "the panel is small";
    // Bright letters where the picture had the dark background.
    int letters = 0;
    for (std::size_t i = 0; i < panel.pixels.size(); ++i) {
        letters += without.pixels[i] == kBackground && (panel.pixels[i] & 0xFF00) > 0x9600;
    }
    EXPECT_GT(letters, 2000);

    press(XK_F1);
    EXPECT_EQ(differing(capture(), without), 0) << "the panel left something behind";

    // Resumed, the panel loses its paused line and gets shorter.
    press(XK_F1);
    press(XK_p);
    const int runningBorder = count(capture(), kPanelBorder);
    EXPECT_GT(runningBorder, 1500);
    EXPECT_LT(runningBorder, pausedBorder);
    press(XK_p);
    EXPECT_EQ(count(capture(), kPanelBorder), pausedBorder);
    x_.pressKey(XK_Escape);
    expectExit(0);
}

}  // namespace
