// SPDX-License-Identifier: MIT
// The real program on the native Wayland path, under the test's own headless
// sway: the picture as on X11, every group of keys, the caption, the ways it
// ends, and what the compositor does to its window (resize, output scale,
// close, going away).

// gtest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/e2e/key_rows.h"
#include "tests/e2e/picture_measures.h"
#include "tests/e2e/wayland_program_fixture.h"
#include "tests/support/png_reader.h"

namespace {

using namespace std::chrono_literals;

// The program's first frame (the built lattice, the camera at its start),
// as the renderer draws it and the X11 tests see it.
Picture firstFrame() {
    PngImage image;
    if (!readPng(VELMORA_REFERENCE_DIR "/build_positions.png", image)) return {};
    Picture picture{image.width, image.height, {}};
    for (const std::uint32_t pixel : image.pixels) picture.pixels.push_back(pixel & 0xFFFFFF);
    return picture;
}

// Every other pixel of every other row, where each 2 x 2 block is of one
// value; an empty picture where one is not.
Picture halved(const Picture& doubled) {
    Picture half{doubled.width / 2, doubled.height / 2, {}};
    for (int y = 0; y < doubled.height; y += 2) {
        for (int x = 0; x < doubled.width; x += 2) {
            const std::uint32_t value = doubled.at(x, y);
            if (doubled.at(x + 1, y) != value || doubled.at(x, y + 1) != value ||
                doubled.at(x + 1, y + 1) != value) {
                return {};
            }
            half.pixels.push_back(value);
        }
    }
    return half;
}

TEST_F(WaylandProgramTest, ShowsTheSceneInAFloatingWindowAndEndsOnEscape) {
    start({"VELMORA_PRESENT=x11"});
    waitForWindow();
    const nlohmann::json node = windowNode();
    EXPECT_EQ(node["type"], "floating_con");
    EXPECT_EQ(node["rect"]["width"], 800);
    EXPECT_EQ(node["rect"]["height"], 600);
    EXPECT_EQ(caption().rfind("FPS: ", 0), 0u) << caption();

    // The scene itself, to the pixel, is the reset test's.
    const Picture first = capture();
    ASSERT_EQ(first.width, 800);
    ASSERT_EQ(first.height, 600);
    EXPECT_GT(count(first, kRed), 1000);
    // At azimuth 0 later springs cover the selected one; one turn shows it.
    press(XK_d);
    const Picture turned = capture();
    EXPECT_GT(count(turned, kCyan), 5);
    waitFrames(10);
    EXPECT_NE(capture().pixels, turned.pixels) << "the body does not swing";

    pressKey(XK_Escape);
    expectExit(0);
    EXPECT_EQ(program_->standardError(),
              "velmora: presenting through SDL on Wayland: the video driver has no X11 window\n");
}

// Paused and reset, the window shows the first frame to the pixel, as the
// X11 path shows it; paused, it holds through frames and unmapped keys.
TEST_F(WaylandProgramTest, PauseHoldsThePictureAndResetShowsTheFirstFrameAsOnX11) {
    const Picture expected = firstFrame();
    ASSERT_EQ(expected.width, 800);
    start();
    waitForWindow();
    press(XK_p);
    EXPECT_TRUE(captionSaysPaused()) << caption();
    press(XK_r);
    const Picture reset = capture();
    EXPECT_EQ(differing(reset, expected), 0) << "the reset frame is not the first frame";
    waitFrames(10);
    for (const unsigned long key : {XK_F2, XK_w, XK_KP_5}) press(key);
    EXPECT_EQ(differing(capture(), reset), 0) << "the picture moved while paused";

    press(XK_o);
    const Picture stepped = capture();
    EXPECT_GT(differing(stepped, reset), 50) << "o did not step";
    waitFrames(10);
    EXPECT_EQ(differing(capture(), stepped), 0) << "o stepped more than once";

    press(XK_p);
    EXPECT_FALSE(captionSaysPaused()) << caption();
    const Picture running = capture();
    waitFrames(5);
    EXPECT_GT(differing(capture(), running), 50) << "the body stayed after p";
    pressKey(XK_Escape);
    expectExit(0);
}

// Each key here takes wtype half a second: paused at the first frame, the
// body stands still and no swing hides a selected particle.
TEST_F(WaylandProgramTest, SelectionPushViewAndTargetKeysMoveThePinnedCornersDot) {
    start();
    waitForWindow();
    press(XK_p);
    press(XK_r);
    Expected expected;
    expectWhiteDot(capture(), expected);
    for (const KeyRow& row : kSelectionPushAndViewRows) {
        SCOPED_TRACE(row.what);
        press(row.keysym, row.withShift);
        row.apply(expected);
        expectWhiteDot(capture(), expected);
    }
    for (const unsigned long key : kUnmappedKeys) {
        SCOPED_TRACE(XKeysymToString(key));
        press(key);
        expectWhiteDot(capture(), expected);
    }
    pressKey(XK_Escape);
    expectExit(0);
}

// Springs: 4 and 5 move the cyan line, 3 lets the selected corner fall, and
// - and = change how deep the body drops after r.
TEST_F(WaylandProgramTest, SpringPinAndStiffnessKeysAct) {
    start();
    waitForWindow();
    press(XK_s);  // turned, spring 0 shows next to particle 0
    const Picture spring0 = capture();
    const Centroid cyan0 = centroid(spring0, kCyan);
    ASSERT_GT(cyan0.pixels, 5);
    press(XK_4);
    EXPECT_GT(std::abs(centroid(capture(), kCyan).y - cyan0.y), 10) << "4 kept spring 0";
    press(XK_5);
    press(XK_5);
    press(XK_4);
    EXPECT_NEAR(centroid(capture(), kCyan).x, cyan0.x, 3) << "5 then 4 is not spring 0";

    // The lowest the particles' middle gets in the frames after a reset,
    // which brings back the first stiffness, and a key.
    const auto deepestDrop = [this](unsigned long key) {
        press(XK_p);
        press(XK_r);
        if (key != 0) press(key);
        press(XK_p);
        double deepest = 0;
        for (int frame = 0; frame < 100; ++frame) {
            waitFrames(1);
            deepest = std::max(deepest, centroid(capture(), kYellow).y);
        }
        return deepest;
    };
    const double reference = deepestDrop(0);
    const double softer = deepestDrop(XK_minus);
    const double stiffer = deepestDrop(XK_equal);
    EXPECT_GT(softer, reference + 10);
    EXPECT_LT(stiffer, reference - 10);

    const double pinnedY = centroid(capture(), kWhite).y;
    press(XK_3);
    waitFrames(40);
    EXPECT_GT(centroid(capture(), kWhite).y, pinnedY + 30) << "particle 0 did not fall after 3";
    pressKey(XK_Escape);
    expectExit(0);
}

TEST_F(WaylandProgramTest, F1ShowsTheKeyPanelAndF12SavesThePicture) {
    char home[] = "/tmp/velmora-e2e-home-XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    std::filesystem::create_directory(std::string(home) + "/Pictures");
    start({std::string("HOME=") + home});
    waitForWindow();
    press(XK_p);
    const Picture without = capture();
    press(XK_F1);
    const Picture panel = capture();
    EXPECT_GT(count(panel, kPanelBorder), 1500) << "no panel";
    press(XK_F12);
    press(XK_F1);
    EXPECT_EQ(differing(capture(), without), 0) << "the panel left something behind";

    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(home) + "/Pictures"))
        saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u) << program_->standardError();
    PngImage file;
    ASSERT_TRUE(readPng(saved[0], file));
    Picture picture{file.width, file.height, {}};
    for (const std::uint32_t pixel : file.pixels) picture.pixels.push_back(pixel & 0xFFFFFF);
    EXPECT_EQ(differing(picture, panel), 0) << "the file is not the window's picture";
    pressKey(XK_Escape);
    expectExit(0);
    std::filesystem::remove_all(home);
}

// sway's kill asks the window to close, as its close button would.
TEST_F(WaylandProgramTest, ClosedByTheCompositorItEndsWithStatusZero) {
    start();
    waitForWindow();
    ASSERT_TRUE(onWindow("kill"));
    expectExit(0);
    EXPECT_EQ(program_->standardError(), "");
}

// The compositor going away, ended or killed, is a lost display: one line
// and status 1, not a quit.
TEST_F(WaylandProgramTest, CompositorEndingUnderItEndsItWithOneLineAndStatusOne) {
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        if (!sway_) SetUp();
        start();
        waitForWindow();
        const std::string display = sway_->display();
        kill(sway_->pid(), signal);
        expectExit(1);
        EXPECT_EQ(program_->standardError(),
                  "velmora: lost the connection to the Wayland display \"" + display + "\"\n");
        sway_.reset();
    }
}

// The output's scale doubled, the window keeps its size in the layout and
// shows the picture in blocks of two by two pixels, as X11 does under
// SDL12COMPAT_WINDOW_SCALING=2; resized by the compositor, the picture fills
// the new size and comes back whole at the old one.
TEST_F(WaylandProgramTest, ScaleAndResizeByTheCompositorKeepThePictureFillingTheWindow) {
    const Picture expected = firstFrame();
    start();
    waitForWindow();
    press(XK_p);
    press(XK_r);
    ASSERT_EQ(differing(capture(), expected), 0);

    ASSERT_TRUE(sway_->command("output HEADLESS-1 mode 2048x1536 scale 2"));
    waitFrames(4);
    const Picture doubled = capture();
    ASSERT_EQ(doubled.width, 1600);
    ASSERT_EQ(doubled.height, 1200);
    EXPECT_EQ(differing(halved(doubled), expected), 0) << "not the picture in 2 x 2 blocks";
    EXPECT_EQ(windowNode()["rect"]["width"], 800);

    ASSERT_TRUE(sway_->command("output HEADLESS-1 mode 1024x768 scale 1"));
    ASSERT_TRUE(onWindow("resize set 640 480"));
    waitFrames(4);
    const Picture smaller = capture();
    ASSERT_EQ(smaller.width, 640);
    ASSERT_EQ(smaller.height, 480);
    EXPECT_GT(count(smaller, kBackground), 640 * 480 / 2);
    EXPECT_GT(count(smaller, kYellow), 100);
    EXPECT_GT(centroid(smaller, kWhite).pixels, 5);

    ASSERT_TRUE(onWindow("resize set 800 600"));
    waitFrames(4);
    EXPECT_EQ(differing(capture(), expected), 0) << "not the whole picture again";
    pressKey(XK_Escape);
    expectExit(0);
}

// No compositor where WAYLAND_DISPLAY points, or a socket nobody accepts
// on: one line and status 1 at start-up.
TEST_F(WaylandProgramTest, NoCompositorOrARefusedConnectionEndsItWithOneLineAndStatusOne) {
    const std::string refusing = sway_->runtimeFolder() + "/refusing";
    const int bound = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    refusing.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const std::string& display : {std::string("wayland-none"), refusing}) {
        SCOPED_TRACE(display);
        start({"WAYLAND_DISPLAY=" + display});
        expectExit(1);
        const std::string message = program_->standardError();
        EXPECT_EQ(message.rfind("velmora: ", 0), 0u) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
    close(bound);
}

}  // namespace
