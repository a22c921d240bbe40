// SPDX-License-Identifier: MIT
// The source-alpha blend of every lane type against the per-pixel rules,
// over every (alpha, source, destination) byte triple.

#include <cstdint>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/d3d/fragment_state.h"
#include "platform/d3d/row_writers.h"
#include "tests/support/selected_level.h"

namespace {

// The particles' states (alpha test GREATEREQUAL at the scene's reference
// 100, on an X8R8G8B8 target), and the blend alone on a target with alpha.
struct Target {
    const char* name;
    bool alphaTest;
    bool targetHasAlpha;
};
constexpr Target kTargets[] = {{"SceneAlphaTestOnXrgb", true, false},
                               {"NoAlphaTestOnArgb", false, true}};

d3d::FragmentState stateFor(const Target& t) {
    return {false,
            false,
            D3DCMP_LESSEQUAL,
            t.alphaTest,
            D3DCMP_GREATEREQUAL,
            100,
            true,
            D3DBLEND_SRCALPHA,
            D3DBLEND_INVSRCALPHA,
            D3DBLENDOP_ADD,
            0,
            t.targetHasAlpha};
}

class SourceAlphaLanesTest : public ::testing::TestWithParam<std::tuple<simd::Level, Target>> {};

// One row per alpha: every source byte over every destination byte, the
// bytes repeated in each channel (the target's alpha too, which X8R8G8B8
// reads as 255). A row of 65536 pixels runs whole groups; the side group
// of a row's end is another test's.
TEST_P(SourceAlphaLanesTest, EveryAlphaSourceAndDestinationGivesThePerPixelResult) {
    const auto [level, target] = GetParam();
    if (!simd::available(level)) GTEST_SKIP() << "not on this processor";
    const SelectedLevel selected(level);
    const d3d::FragmentState state = stateFor(target);
    const d3d::RowWriter writer = d3d::chooseRowWriter(state);
    std::vector<std::uint32_t> colours(1 << 16), pixels(1 << 16);
    long differing = 0;
    std::uint32_t firstSource = 0, firstDest = 0, firstGot = 0, firstWanted = 0;
    for (std::uint32_t a = 0; a < 256; ++a) {
        for (std::uint32_t i = 0; i < colours.size(); ++i) {
            colours[i] = a << 24 | (i >> 8) * 0x010101u;
            pixels[i] = (i & 0xFF) * 0x01010101u;
        }
        writer(state, colours.data(), pixels.data(), static_cast<int>(pixels.size()));
        for (std::uint32_t i = 0; i < colours.size(); ++i) {
            const std::uint32_t old = (i & 0xFF) * 0x01010101u;
            const bool kept = !state.alphaTest || d3d::passes(state.alphaFunc, a, state.alphaRef);
            const std::uint32_t wanted = kept ? d3d::blendColors(state, colours[i], old) : old;
            if (pixels[i] != wanted && differing++ == 0) {
                firstSource = colours[i], firstDest = old, firstGot = pixels[i],
                firstWanted = wanted;
            }
        }
    }
    EXPECT_EQ(differing, 0) << std::hex << "first: source " << firstSource << " over " << firstDest
                            << " gave " << firstGot << ", not " << firstWanted;
}

// Short rows end in a group on the side: every length up to two groups of
// the widest lanes, with pixels past the row left alone.
TEST_P(SourceAlphaLanesTest, RowsOfEveryShortLengthBlendOnlyTheirPixels) {
    const auto [level, target] = GetParam();
    if (!simd::available(level)) GTEST_SKIP() << "not on this processor";
    const SelectedLevel selected(level);
    const d3d::FragmentState state = stateFor(target);
    const d3d::RowWriter writer = d3d::chooseRowWriter(state);
    for (int count = 0; count <= 16; ++count) {
        std::vector<std::uint32_t> colours(17), pixels(17, 0x80402010u);
        for (int i = 0; i < 17; ++i)
            colours[i] = static_cast<std::uint32_t>(i * 16) << 24 | 0xC0FFEEu;
        writer(state, colours.data(), pixels.data(), count);
        for (int i = 0; i < 17; ++i) {
            const bool kept = i < count && (!state.alphaTest || colours[i] >> 24 >= 100);
            EXPECT_EQ(pixels[i],
                      kept ? d3d::blendColors(state, colours[i], 0x80402010u) : 0x80402010u)
                << "pixel " << i << " of " << count;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, SourceAlphaLanesTest,
                         ::testing::Combine(::testing::ValuesIn(simd::kLevels),
                                            ::testing::ValuesIn(kTargets)),
                         [](const auto& info) {
                             return std::string(simd::levelName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
