// SPDX-License-Identifier: MIT
#include "tests/gfx/stored_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/png_writer.h"
#include "tests/support/png_reader.h"

void expectMatchesStoredPicture(const std::vector<std::uint32_t>& pixels, int width, int height,
                                const std::string& name) {
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height) << name;
    const std::string reference = std::string(VELMORA_REFERENCE_DIR) + "/" + name + ".png";
    if (std::getenv("VELMORA_WRITE_REFERENCE") != nullptr) {
        ASSERT_EQ(writePng(reference, width, height, pixels.data(), width * 4, true), "")
            << reference;
    }
    PngImage stored;
    ASSERT_TRUE(readPng(reference, stored)) << reference;
    ASSERT_EQ(stored.width, width) << reference;
    ASSERT_EQ(stored.height, height) << reference;
    int differing = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != stored.pixels[i];
    if (differing != 0) {
        const std::string actual = std::string(VELMORA_ACTUAL_DIR) + "/" + name + ".actual.png";
        writePng(actual, width, height, pixels.data(), width * 4, true);
        ADD_FAILURE() << differing << " pixels differ from " << reference
                      << "; picture drawn: " << actual;
    }
}
