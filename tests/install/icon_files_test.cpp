// SPDX-License-Identifier: MIT
// The icons kept in the repository and the window icon built into the
// program are what the icon tool draws now: a change to the picture, its crop
// or its scaling that was not followed by `--target velmora_icons` fails here.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/window_icon_pixels.h"
#include "packaging/icon_picture.h"
#include "tests/support/png_reader.h"

namespace {

int differingPixels(const std::vector<std::uint32_t>& drawn, const std::uint32_t* stored) {
    int count = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if ((drawn[i] & 0xFFFFFFu) != (stored[i] & 0xFFFFFFu)) ++count;
    }
    return count;
}

TEST(IconFilesTest, StoredIconsAndWindowIconAreTheCurrentPicture) {
    std::filesystem::current_path(VELMORA_RUNTIME_DIR);
    const Frame frame = drawFirstFrame();
    for (const int size : kIconSizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::string path = VELMORA_ICON_DIR "/velmora-" + std::to_string(size) + ".png";
        PngImage stored;
        ASSERT_TRUE(readPng(path, stored)) << path;
        ASSERT_EQ(stored.width, size);
        ASSERT_EQ(stored.height, size);
        EXPECT_EQ(differingPixels(iconPicture(frame, size), stored.pixels.data()), 0);
    }
    EXPECT_EQ(differingPixels(iconPicture(frame, kWindowIconSize), kWindowIconPixels), 0);
}

}  // namespace
