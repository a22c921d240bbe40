// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/d3d/d3d9.h"

// Why a screenshot could not be had, in words for the one line that says so.
struct ScreenshotError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A new file in folder, named after the given local time
// (velmora-2026-12-26_14-05-09.png, then ...-2.png and on while a name is
// taken): created exclusively, so no file is ever overwritten. Throws
// ScreenshotError when none can be made.
struct NewFile {
    std::string path;
    int descriptor = -1;  // open for writing; the caller closes it
};
NewFile createScreenshotFile(const std::string& folder, const std::tm& localTime);

// The device's back buffer as an 800 x 600 PNG in picturesFolder(): one
// line on stdout naming the file, or one on stderr saying why there is none.
// The frame loop calls it between the last drawing and Present, so the file
// holds the frame that goes on screen. False when it failed.
bool saveScreenshot(IDirect3DDevice9* device);
