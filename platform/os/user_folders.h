// SPDX-License-Identifier: MIT
#pragma once

// The user's folders, as the desktop's user-dirs convention names them.

#include <cstddef>
#include <stdexcept>
#include <string>

// Why a folder cannot be named, in words for the one line that says so.
struct UserFolderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// xdg-user-dirs writes well under 1 KiB.
inline constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

// Where pictures go: XDG_PICTURES_DIR from the environment, else as
// user-dirs.dirs (in $XDG_CONFIG_HOME, else ~/.config) sets it, else
// ~/Pictures where that is a folder, else the home folder; never the working
// directory. Throws UserFolderError for a relative or missing HOME (where it
// is needed), a relative XDG_PICTURES_DIR, a user-dirs.dirs that is not a
// regular file of at most kMaxUserDirsBytes, and a value there that holds a
// control byte.
std::string picturesFolder();
