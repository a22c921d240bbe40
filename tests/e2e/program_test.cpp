// The real program under Xvfb, driven and looked at as a person would.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "child_process.h"
#include "x_display.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kBackground = 0x000080;
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kCyan = 0x00FFFF;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;

int count(const Picture& picture, std::uint32_t color) {
    return static_cast<int>(std::count(picture.pixels.begin(), picture.pixels.end(), color));
}

struct Centroid {
    double x = 0, y = 0;
    int pixels = 0;
};

Centroid centroid(const Picture& picture, std::uint32_t color) {
    Centroid c;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) != color) continue;
            c.x += x;
            c.y += y;
            ++c.pixels;
        }
    }
    if (c.pixels > 0) {
        c.x /= c.pixels;
        c.y /= c.pixels;
    }
    return c;
}

// Width of the box around everything that is not background.
int drawnWidth(const Picture& picture) {
    int left = picture.width, right = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) == kBackground) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return right - left;
}

class ProgramTest : public ::testing::Test {
protected:
    void start(const std::string& workingDirectory = VELMORA_RUNTIME_DIR) {
        program_ = std::make_unique<ChildProcess>(VELMORA_BINARY, std::vector<std::string>{},
                                                  workingDirectory,
                                                  std::vector<std::string>{"DISPLAY=" + x_.name()});
    }

    // Memory errors and definite leaks of the program's own end it with 99.
    void startUnderValgrind() {
        program_ = std::make_unique<ChildProcess>(
            "/usr/bin/valgrind",
            std::vector<std::string>{"--quiet", "--error-exitcode=99", "--leak-check=full",
                                     "--errors-for-leak-kinds=definite",
                                     "--suppressions=" VELMORA_E2E_DIR "/sdl_startup.supp", VELMORA_BINARY},
            VELMORA_RUNTIME_DIR, std::vector<std::string>{"DISPLAY=" + x_.name()});
    }

    Window waitForWindow(std::chrono::seconds timeout = 30s) {
        const auto window = x_.findWindow("FPS: ", timeout);
        if (!window) {
            ADD_FAILURE() << "no window captioned \"FPS: ...\"; stderr: " << program_->standardError();
            throw std::runtime_error("no window");
        }
        std::this_thread::sleep_for(1s);  // let the frame rate settle
        return *window;
    }

    // Keys are taken one per frame; give the program a few frames.
    void press(unsigned long keysym) {
        x_.pressKey(keysym);
        std::this_thread::sleep_for(150ms);
    }

    void expectExit(int status, std::chrono::seconds timeout = 10s) {
        const auto exit = program_->waitForExit(timeout);
        ASSERT_TRUE(exit.has_value()) << "the program did not end";
        EXPECT_EQ(*exit, status) << program_->standardError();
    }

    XDisplay x_;
    std::unique_ptr<ChildProcess> program_;
};

TEST_F(ProgramTest, ShowsTheHangingLatticeAtSixtyFramesAndEndsOnEscape) {
    start();
    const Window window = waitForWindow();

    std::vector<double> rates;
    for (int i = 0; i < 7; ++i) {
        const std::string caption = x_.caption(window);
        ASSERT_EQ(caption.rfind("FPS: ", 0), 0u) << caption;
        rates.push_back(std::atof(caption.c_str() + 5));
        std::this_thread::sleep_for(150ms);
    }
    std::sort(rates.begin(), rates.end());
    EXPECT_GT(rates[3], 50.0);
    EXPECT_LT(rates[3], 70.0);

    int x = 0, y = 0;
    x_.pointer(&x, &y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);

    const Picture first = x_.capture(window);
    ASSERT_EQ(first.width, 800);
    ASSERT_EQ(first.height, 600);
    EXPECT_GT(count(first, kBackground), 800 * 600 / 2);
    EXPECT_GT(count(first, kGrey), 1000);
    EXPECT_GT(count(first, kRed), 1000);
    EXPECT_GT(count(first, kYellow), 40 * 20);
    EXPECT_GT(count(first, kWhite), 10);

    // At azimuth 0 later springs cover the selected one; one turn shows it.
    press(XK_d);
    const Picture turned = x_.capture(window);
    EXPECT_GT(count(turned, kCyan), 5);

    // The body sags and swings: the picture keeps changing.
    std::this_thread::sleep_for(300ms);
    EXPECT_NE(x_.capture(window).pixels, turned.pixels);

    press(XK_Escape);
    expectExit(0);
}

TEST_F(ProgramTest, CloseButtonEndsItWithStatusZero) {
    start();
    const Window window = waitForWindow();
    x_.requestClose(window);
    expectExit(0);
}

TEST_F(ProgramTest, KeysSelectPushAndTurnTheView) {
    start();
    const Window window = waitForWindow();
    for (int i = 0; i < 5; ++i) press(XK_d);  // columns apart on screen

    const Centroid corner0 = centroid(x_.capture(window), kWhite);
    ASSERT_GT(corner0.pixels, 10);

    press(XK_space);  // the other pinned corner, (15, 30, 15)
    const Centroid corner60 = centroid(x_.capture(window), kWhite);
    ASSERT_GT(corner60.pixels, 10);
    EXPECT_GT(std::abs(corner60.x - corner0.x) + std::abs(corner60.y - corner0.y), 30.0);

    press(XK_space);  // back to particle 0, which is pinned and still
    const Centroid again = centroid(x_.capture(window), kWhite);
    EXPECT_NEAR(again.x, corner0.x, 1.5);
    EXPECT_NEAR(again.y, corner0.y, 1.5);

    press(XK_Up);  // a pinned particle moves by the push and holds there
    const Centroid pushed = centroid(x_.capture(window), kWhite);
    EXPECT_LT(pushed.y, corner0.y - 5);
    EXPECT_NEAR(pushed.x, corner0.x, 3);

    press(XK_1);  // particle 1 hangs below particle 0
    const Centroid below = centroid(x_.capture(window), kWhite);
    EXPECT_GT(below.y, pushed.y + 10);

    const int before = drawnWidth(x_.capture(window));
    press(XK_a);  // zoom in
    EXPECT_GT(drawnWidth(x_.capture(window)), before + 20);

    press(XK_Escape);
    expectExit(0);
}

TEST_F(ProgramTest, RunsCleanUnderValgrind) {
    if (access("/usr/bin/valgrind", X_OK) != 0) GTEST_SKIP() << "valgrind is not installed";
    startUnderValgrind();
    waitForWindow(120s);
    press(XK_d);
    press(XK_Right);
    std::this_thread::sleep_for(2s);
    x_.pressKey(XK_Escape);
    expectExit(0, 120s);
}

TEST_F(ProgramTest, MissingEffectFilesEndItWithOneLineAndStatusOne) {
    char folder[] = "/tmp/velmora-e2e-empty-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    start(folder);
    expectExit(1);
    const std::string message = program_->standardError();
    EXPECT_NE(message.find("Sprite.fx"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    std::filesystem::remove(folder);
}

}  // namespace
