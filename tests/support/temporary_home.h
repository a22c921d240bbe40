// SPDX-License-Identifier: MIT
#pragma once

// A home folder of the test's own, empty, with HOME pointed at it and the
// variables that would move the user's folders elsewhere unset; removed with
// all it holds at the end.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

class TemporaryHome {
public:
    TemporaryHome() {
        char pattern[] = "/tmp/velmora-home-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary home folder");
        path_ = pattern;
        setenv("HOME", path_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_PICTURES_DIR");
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;
    ~TemporaryHome() { std::filesystem::remove_all(path_); }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
