// SPDX-License-Identifier: MIT
// F1's panel: the picture SDL_ttf draws for it, and the device entry that
// blends it over the frame.

#include "gfx/key_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/draw_scene.h"
#include "app/key_help.h"
#include "gfx/graphics.h"
#include "gfx/ttf_library.h"
#include "platform/d3d/overlay.h"
#include "sim/lattice.h"
#include "sim/particles.h"
#include "tests/gfx/frame_pixels.h"
#include "tests/gfx/graphics_startup.h"
#include "tests/gfx/stored_picture.h"
#include "tools/fake_device.h"

namespace {

// Follows the key panel from its picture to the blended frame. Pictures are checked for size,
// place and premultiplied colour; frames are drawn without the panel, blended over and compared
// pixel by pixel with what sourceOver gives. sourceOver is itself checked against floating-point
// rounding, so the frame tests can use it as their reference. The suite shares the global device
// and particles, while each test gets its own panel.
class KeyPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        startGraphicsOnce();
        // Another suite in the same process may have built the lattice already, so it is built
        // only when there are no particles.
        if (g_particles.empty()) buildLattice();
    }

    // Draws the scene without the panel and reads it back. Tests compare against this frame, which
    // works because neither the camera nor the particles move between calls.
    static std::vector<std::uint32_t> plainFrame() {
        g_graphics.camera.updateEye();
        drawScene(Selection{});
        return readBackBuffer();
    }

    KeyPanel panel_{keyHelpRows()};
};

// Shift 24 would give alpha, 16 red, 8 green and 0 blue.
std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

TEST(SourceOver, EveryChannelIsRoundedExactlyAndAlphaBlendsToo) {
    EXPECT_EQ(d3d::sourceOver(0x00000000, 0x00123456), 0x00123456u);
    EXPECT_EQ(d3d::sourceOver(0xFF102030, 0x00123456), 0xFF102030u);
    // The back keeps 255 - 128 = 127 parts of 255, so each white channel becomes 127 = 0x7F. The
    // back's alpha is 0 and adds nothing to 0x80.
    EXPECT_EQ(d3d::sourceOver(0x80000000, 0x00FFFFFF), 0x807F7F7Fu);
    // The back keeps 255 - 64 = 191 of its alpha, and 64 + 191 = 255. Its colour is black, so the
    // source colour comes through unchanged.
    EXPECT_EQ(d3d::sourceOver(0x40302010, 0xFF000000), 0xFF302010u);
    // back * keep / 255, rounded to nearest, for every back value and alpha.
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
        for (std::uint32_t back = 0; back < 256; ++back) {
            const auto expected = static_cast<std::uint32_t>(
                std::lround(static_cast<double>(back) * (255 - alpha) / 255.0));
            // The source colour is 0, so the green channel holds only the back's share. For alpha
            // 1 and back 1 that is 254 / 255, which must round to 1 where truncation would give 0.
            ASSERT_EQ(channel(d3d::sourceOver(alpha << 24, back << 8), 8), expected)
                << "alpha " << alpha << " back " << back;
        }
    }
}

TEST_F(KeyPanelTest, PanelFitsTheWindowCentredAndHoldsText) {
    // A copy, so the comparison below holds even if asking for the paused picture reuses the same
    // storage.
    const KeyPanel::Picture running = *panel_.picture(false);
    const KeyPanel::Picture* paused = panel_.picture(true);
    ASSERT_NE(paused, nullptr);
    for (const KeyPanel::Picture* p : {&running, paused}) {
        EXPECT_GT(p->width, kWindowWidth / 2);
        EXPECT_LE(p->width, kWindowWidth);
        EXPECT_GT(p->height, kWindowHeight / 2);
        EXPECT_LE(p->height, kWindowHeight);
        EXPECT_EQ(p->left, (kWindowWidth - p->width) / 2);
        EXPECT_EQ(p->top, (kWindowHeight - p->height) / 2);
        ASSERT_EQ(p->pixels.size(), static_cast<std::size_t>(p->width) * p->height);
        int light = 0;
        for (const std::uint32_t pixel : p->pixels) {
            const std::uint32_t alpha = pixel >> 24;
            ASSERT_GT(alpha, 0u) << "the panel hides what is behind it";
            // sourceOver adds the source channel to the back's share. With alpha 128 and a channel
            // of 255, a white back would give 255 + 127 = 382, too much for a byte.
            ASSERT_LE(channel(pixel, 16), alpha) << "not premultiplied";
            ASSERT_LE(channel(pixel, 8), alpha) << "not premultiplied";
            ASSERT_LE(channel(pixel, 0), alpha) << "not premultiplied";
            // Counts pixels with bright green as text; the dark background must stay below the
            // threshold.
            light += channel(pixel, 8) > 150;
        }
        // Eighteen rows of anti-aliased letters.
        EXPECT_GT(light, 3000);
    }
    // The paused panel says so below the table; the rows above are the same.
    EXPECT_GT(paused->height, running.height);
    EXPECT_EQ(paused->width, running.width);
    // Equal widths let one offset reach the same row in both pictures. The first 4 rows and the
    // last 20 of the running picture are left out of the comparison.
    const std::size_t topRows = static_cast<std::size_t>(running.width) * (running.height - 20);
    EXPECT_TRUE(std::equal(running.pixels.begin() + running.width * 4,
                           running.pixels.begin() + static_cast<std::ptrdiff_t>(topRows),
                           paused->pixels.begin() + running.width * 4));
}

// To the last bit, in the package's font (DejaVu Sans): the title, every row
// of the key table, and the paused line below them.
TEST_F(KeyPanelTest, PausedPanelIsItsStoredPicture) {
    const KeyPanel::Picture* paused = panel_.picture(true);
    ASSERT_NE(paused, nullptr);
    expectMatchesStoredPicture(paused->pixels, paused->width, paused->height, "key_panel_paused");
}

TEST_F(KeyPanelTest, BlendedOverItsRectangleOnlyAndGoneWithTheNextFrame) {
    const std::vector<std::uint32_t> plain = plainFrame();
    ASSERT_TRUE(panel_.drawOver(g_graphics.device, false));
    const std::vector<std::uint32_t> shown = readBackBuffer();
    const KeyPanel::Picture& p = *panel_.picture(false);
    for (int y = 0; y < kWindowHeight; ++y) {
        for (int x = 0; x < kWindowWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * kWindowWidth + x;
            const bool inside =
                x >= p.left && x < p.left + p.width && y >= p.top && y < p.top + p.height;
            // The picture is indexed from its own corner, the frame from the window's. Outside the
            // rectangle the pixel must be untouched, alpha included.
            const std::uint32_t expected =
                inside ? d3d::sourceOver(
                             p.pixels[static_cast<std::size_t>(y - p.top) * p.width + (x - p.left)],
                             plain[at])
                       : plain[at];
            ASSERT_EQ(shown[at], expected) << "pixel " << x << ", " << y;
        }
    }
    // The frame after clears the panel's rectangle too: drawn unread, since a
    // read back (a lock) makes the next clear a whole one anyway.
    drawScene(Selection{});
    // Puts the panel back on a freshly drawn frame, so the next plainFrame has something to clear.
    ASSERT_TRUE(panel_.drawOver(g_graphics.device, false));
    EXPECT_EQ(plainFrame(), plain);
}

// 13 pixels a row take every path of the blend: eight, four and one at a time.
TEST_F(KeyPanelTest, OverlayBlendsEachPixelAsSourceOverDoes) {
    const std::vector<std::uint32_t> plain = plainFrame();
    constexpr int kWidth = 13, kHeight = 40, kLeft = 300, kTop = 250;
    std::vector<std::uint32_t> image;
    std::uint32_t seed = 12345;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        // Unsigned arithmetic wraps, so the fixed seed gives the same 520 pixels on every run.
        seed = seed * 1664525u + 1013904223u;
        const std::uint32_t alpha = seed >> 24;
        // Scaling by alpha keeps the colour premultiplied: a part of 200 with alpha 128 becomes
        // 200 * 128 / 255 = 100, never above alpha.
        const auto part = [&](int shift) { return ((seed >> shift) & 0xFF) * alpha / 255; };
        image.push_back(alpha << 24 | part(16) << 16 | part(8) << 8 | part(0));
    }
    ASSERT_EQ(g_graphics.device->BeginScene(), S_OK);
    // Has to stand between BeginScene and EndScene; outside a scene the call is refused.
    ASSERT_EQ(d3d::BlendOverlay(g_graphics.device, kLeft, kTop, {kWidth, kHeight, image.data()}),
              S_OK);
    ASSERT_EQ(g_graphics.device->EndScene(), S_OK);
    const std::vector<std::uint32_t> blended = readBackBuffer();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(kTop + y) * kWindowWidth + kLeft + x;
            ASSERT_EQ(blended[at],
                      d3d::sourceOver(image[static_cast<std::size_t>(y) * kWidth + x], plain[at]))
                << "pixel " << x << ", " << y;
        }
    }
}

TEST_F(KeyPanelTest, WithoutItsFontsThereIsNoPanelAndOneLineSaysWhy) {
    KeyPanel panel(keyHelpRows(), "/nonexistent-fonts");
    // Drawn before the capture starts, so the captured text comes from drawOver alone.
    const std::vector<std::uint32_t> plain = plainFrame();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(panel.drawOver(g_graphics.device, false));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "velmora: cannot show the keys: cannot open the font "
              "/nonexistent-fonts/DejaVuSans.ttf\n");
    // A panel that cannot be drawn must leave the frame exactly as it was.
    EXPECT_EQ(readBackBuffer(), plain);
}

TEST(TtfLibrary, RefusedWithWhyWhenMissingOrIncomplete) {
    struct Case {
        const char* soname;
        const char* why;
    } const cases[] = {
        {"libvelmora-no-such-library.so.0", "libvelmora-no-such-library.so.0: cannot open"},
        {"libc.so.6", "libc.so.6 has no TTF_Init"},
    };
    for (const Case& c : cases) {
        std::string why;
        // The second library opens but lacks the first function, so the two cases reach different
        // refusals.
        EXPECT_FALSE(openTtfLibrary(c.soname, &why).has_value()) << c.soname;
        // rfind from position 0 tests that the message begins with the text, leaving room for the
        // loader's own words after it.
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    }
}

TEST_F(KeyPanelTest, OverlayRefusesWhatDirect3DWouldNotDraw) {
    const std::uint32_t pixels[4] = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
    IDirect3DDevice9* device = g_graphics.device;
    EXPECT_EQ(d3d::BlendOverlay(device, 0, 0, {2, 2, pixels}), D3DERR_INVALIDCALL)
        << "outside a scene";
    ASSERT_EQ(device->BeginScene(), S_OK);
    struct Case {
        int left, top, width, height;
        HRESULT result;
    } const cases[] = {
        {0, 0, 2, 2, S_OK},
        {798, 598, 2, 2, S_OK},
        {799, 0, 2, 2, D3DERR_INVALIDCALL},
        {0, 599, 2, 2, D3DERR_INVALIDCALL},
        {-1, 0, 2, 2, D3DERR_INVALIDCALL},
        {0, -1, 2, 2, D3DERR_INVALIDCALL},
        {0, 0, -2, 2, D3DERR_INVALIDCALL},
        {0x7FFFFFFF, 0, 2, 2, D3DERR_INVALIDCALL},
    };
    // 798 + 2 = 800 just fits the width, 799 + 2 = 801 does not. With left at 0x7FFFFFFF the sum
    // would overflow an int, and the call must still be refused.
    for (const Case& c : cases) {
        EXPECT_EQ(d3d::BlendOverlay(device, c.left, c.top, {c.width, c.height, pixels}), c.result)
            << c.left << ", " << c.top << " " << c.width << " x " << c.height;
    }
    EXPECT_EQ(d3d::BlendOverlay(device, 0, 0, {2, 2, nullptr}), D3DERR_INVALIDCALL);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), S_OK);
    // The scene is open and the rectangle fits, so the lock on the back buffer is the only ground
    // for refusal.
    EXPECT_EQ(d3d::BlendOverlay(device, 0, 0, {2, 2, pixels}), D3DERR_INVALIDCALL) << "locked";
    surface->UnlockRect();
    surface->Release();
    EXPECT_EQ(device->EndScene(), S_OK);

    // Arguments that were accepted on the real device are refused on a device of another class.
    FakeDevice other;
    EXPECT_EQ(d3d::BlendOverlay(&other, 0, 0, {2, 2, pixels}), D3DERR_INVALIDCALL);
}

}  // namespace
