// SPDX-License-Identifier: MIT
// How the program's frames reach its window: the X11 path at each depth and
// window size, SDL's path when asked for, the line that says which, and what
// becomes of the program when another client takes the window away.

// gtest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/support/window_pixel_values.h"
#include "tests/support/xvfb_server.h"

namespace {

using namespace std::chrono_literals;

// Another client destroys the window (as `xdotool windowclose` does): a
// forced end, told in one line, with status 1.
TEST_F(ProgramTest, WindowDestroyedByAnotherClientEndsItWithOneLineAndStatusOne) {
    start();
    const Window window = waitForWindow();
    Display* other = XOpenDisplay(x_.name().c_str());
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);
    expectExit(1);
    const std::string message = program_->standardError();
    EXPECT_EQ(message.rfind("velmora: the window was destroyed by another program (X error Bad", 0),
              0u)
        << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
}

// The program on an Xvfb of the test's choosing (screen size and depth),
// looked at in the server's own pixel values.
class Presentation : public ::testing::Test {
protected:
    void startServer(const std::string& screen) {
        server_ = std::make_unique<XvfbServer>(screen);
        ASSERT_FALSE(server_->name().empty()) << server_->output();
        name_ = server_->name();
        display_ = XOpenDisplay(name_.c_str());
        ASSERT_NE(display_, nullptr);
        // The fixture's helpers, on this server.
        setenv("VELMORA_E2E_DISPLAY", name_.c_str(), 1);
        x_ = std::make_unique<XDisplay>();
        unsetenv("VELMORA_E2E_DISPLAY");
    }

    // The program first, then the connections, then the server.
    void endServer() {
        program_.reset();
        x_.reset();
        if (display_ != nullptr) XCloseDisplay(display_);
        display_ = nullptr;
        server_.reset();
    }
    void TearDown() override { endServer(); }

    // VELMORA_PRESENT and any other assignment; an empty value stands for unset.
    Window startProgram(const std::string& present, std::vector<std::string> env = {}) {
        env.push_back("DISPLAY=" + name_);
        env.push_back("VELMORA_PRESENT=" + present);
        program_ = std::make_unique<ChildProcess>(VELMORA_BINARY, std::vector<std::string>{},
                                                  VELMORA_RUNTIME_DIR, env);
        const auto window = x_->findWindow(program_->pid(), "FPS: ", 30s);
        if (!window) throw std::runtime_error("no window; stderr: " + program_->standardError());
        // A few frames in, the whole window shows the scene.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (share(*window, 0x000080, 0, 0, 8) < 0.5) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the window never showed the scene");
            std::this_thread::sleep_for(20ms);
        }
        return *window;
    }

    void closeProgram(Window window) {
        x_->requestClose(window);
        const auto status = program_->waitForExit(30s);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 0) << program_->standardError();
    }

    // The window's pixel values, row by row.
    std::vector<std::uint32_t> pixels(Window window, int* width, int* height) {
        auto values = windowPixelValues(display_, window, width, height);
        if (values.empty()) throw std::runtime_error("the window cannot be read");
        return values;
    }

    // How far a pixel value is from the 0xRRGGBB colour in each channel, on
    // the 0..255 scale, against the largest distance that is still as close
    // as the visual's channels can show (under one step of each).
    bool within(std::uint32_t value, std::uint32_t rgb, double levels = 0) const {
        const Visual* visual = DefaultVisual(display_, 0);
        for (auto [mask, wanted] : {std::pair{visual->red_mask, (rgb >> 16) & 0xFF},
                                    std::pair{visual->green_mask, (rgb >> 8) & 0xFF},
                                    std::pair{visual->blue_mask, rgb & 0xFF}}) {
            const double full = static_cast<double>(mask >> std::countr_zero(mask));
            const double level =
                static_cast<double>((value & mask) >> std::countr_zero(mask)) * 255.0 / full;
            const double off = std::abs(level - static_cast<double>(wanted));
            if (levels > 0 ? off > levels : off >= 255.0 / full) return false;
        }
        return true;
    }
    bool shows(std::uint32_t value, std::uint32_t rgb) const { return within(value, rgb); }

    // For each colour of the scene, the window's commonest pixel value within
    // `levels` of it, or ~0 where there is none.
    std::vector<std::uint32_t> palette(Window window, double levels) {
        int width = 0, height = 0;
        std::map<std::uint32_t, int> counts;
        for (std::uint32_t value : pixels(window, &width, &height)) ++counts[value];
        std::vector<std::uint32_t> found;
        for (std::uint32_t rgb : {0x000080u, 0x808080u, 0xFF0000u, 0xFFFF00u, 0xFFFFFFu}) {
            std::uint32_t best = ~0u;
            int most = 0;
            for (auto [value, count] : counts) {
                if (count > most && within(value, rgb, levels)) {
                    best = value;
                    most = count;
                }
            }
            found.push_back(best);
        }
        return found;
    }

    // The share of the window's pixels (or of the part from x0, y0 on) within
    // `levels` of a colour, or as close as the depth can show where 0.
    double share(Window window, std::uint32_t rgb, int x0 = 0, int y0 = 0, double levels = 0) {
        int width = 0, height = 0;
        const auto values = pixels(window, &width, &height);
        int showing = 0, all = 0;
        for (int y = y0; y < height; ++y) {
            for (int x = x0; x < width; ++x, ++all)
                showing += within(values[static_cast<std::size_t>(y * width + x)], rgb, levels);
        }
        return all == 0 ? 0.0 : static_cast<double>(showing) / all;
    }

    std::unique_ptr<XvfbServer> server_;
    std::string name_;
    Display* display_ = nullptr;
    std::unique_ptr<XDisplay> x_;
    std::unique_ptr<ChildProcess> program_;
};

// Silent by default; named, the path says itself in one line.
TEST_F(Presentation, SaysWhichPathPresentsOnlyWhenAsked) {
    startServer("1024x768x24");
    struct Row {
        const char* present;
        const char* line;
    };
    for (const Row& row :
         {Row{"", ""}, Row{"x11", "velmora: presenting through X11 (shared memory)\n"},
          Row{"sdl", "velmora: presenting through SDL: VELMORA_PRESENT=sdl\n"},
          Row{"yes",
              "velmora: VELMORA_PRESENT is neither x11 nor sdl; presenting through X11 "
              "(shared memory)\n"}}) {
        SCOPED_TRACE(row.present);
        closeProgram(startProgram(row.present));
        EXPECT_EQ(program_->standardError(), row.line);
    }
}

// At 16 and 30 bits the X11 path shows the back buffer in the visual's own
// format: each colour of the scene as closely as the depth can, and as SDL's
// path shows it. At 16 bits the two give the same pixel values; at 30 SDL's
// own conversion is a few levels off (0x80 as 526 of 1023, not 514), so
// there the two are compared within 4 of 255.
TEST_F(Presentation, X11PathAtDepths16And30ShowsWhatSdlsPathShows) {
    struct Row {
        const char* depth;
        double levels;
    };
    for (const Row& row : {Row{"16", 0}, Row{"30", 4}}) {
        SCOPED_TRACE(row.depth);
        startServer(std::string("1024x768x") + row.depth);
        std::vector<std::uint32_t> shown[2];
        for (int sdl = 0; sdl < 2; ++sdl) {
            const Window window = startProgram(sdl != 0 ? "sdl" : "x11");
            shown[sdl] = palette(window, 8);
            closeProgram(window);
            if (sdl == 0) {
                EXPECT_EQ(program_->standardError(),
                          "velmora: presenting through X11 (shared memory)\n");
            }
        }
        EXPECT_EQ(program_->standardError(),
                  "velmora: presenting through SDL: VELMORA_PRESENT=sdl\n");
        const std::uint32_t scene[] = {0x000080, 0x808080, 0xFF0000, 0xFFFF00, 0xFFFFFF};
        for (std::size_t i = 0; i < shown[0].size(); ++i) {
            EXPECT_TRUE(shows(shown[0][i], scene[i]))
                << std::hex << shown[0][i] << " for " << scene[i];
            if (row.levels == 0) {
                EXPECT_EQ(shown[0][i], shown[1][i]) << std::hex << scene[i];
            } else {
                EXPECT_TRUE(within(shown[1][i], scene[i], row.levels))
                    << std::hex << shown[1][i] << " for " << scene[i];
            }
        }
        endServer();
    }
}

// sdl12-compat's own scaling makes the window 1600 x 1200: the picture fills
// all of it, each frame pixel a block of two by two.
TEST_F(Presentation, FillsAWindowScaledTwice) {
    startServer("1700x1300x24");
    const Window window = startProgram("x11", {"SDL12COMPAT_WINDOW_SCALING=2"});
    int width = 0, height = 0;
    const auto values = pixels(window, &width, &height);
    ASSERT_EQ(width, 1600);
    ASSERT_EQ(height, 1200);
    EXPECT_GT(share(window, 0x000080, 800, 600), 0.5) << "the lower right quarter";
    int uneven = 0;
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            const std::size_t at = static_cast<std::size_t>(y * width + x);
            uneven += values[at] != values[at + 1] || values[at] != values[at + width] ||
                      values[at] != values[at + width + 1];
        }
    }
    EXPECT_EQ(uneven, 0);
    closeProgram(window);
    EXPECT_EQ(program_->standardError(), "velmora: presenting through X11 (shared memory)\n");
}

// Resized from outside (a tiling window manager ignores the size hints), the
// window shows the picture as SDL's own path does: as large as fits with its
// shape kept, centred between black bars of the same widths.
TEST_F(Presentation, FitsTheWindowAfterAnExternalResizeAsSdlDoes) {
    startServer("1280x1024x24");  // room for the window's new size
    int bars[2] = {};
    for (int sdl = 0; sdl < 2; ++sdl) {
        const Window window = startProgram(sdl != 0 ? "sdl" : "");
        XResizeWindow(display_, window, 1000, 500);
        XSync(display_, False);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            int width = 0, height = 0;
            const auto values = pixels(window, &width, &height);
            // The middle row's black ends, left and right.
            int left = 0, right = 0;
            const std::uint32_t* row = values.data() + static_cast<std::size_t>(height / 2) * width;
            while (left < width && (row[left] & 0xFFFFFF) == 0) ++left;
            while (right < width && (row[width - 1 - right] & 0xFFFFFF) == 0) ++right;
            if (width == 1000 && height == 500 && left > 100 && std::abs(left - right) <= 1 &&
                share(window, 0x000080, 0, 0, 8) > 0.5) {
                bars[sdl] = left;
                break;
            }
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << width << "x" << height << ", bars " << left << " and " << right;
            std::this_thread::sleep_for(20ms);
        }
        closeProgram(window);
    }
    EXPECT_LE(std::abs(bars[0] - bars[1]), 1) << bars[0] << " and " << bars[1];
}

}  // namespace
