// SPDX-License-Identifier: MIT
#include "platform/os/user_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/os/regular_file.h"
#include "platform/printable_text.h"

namespace {

constexpr const char* kKey = "XDG_PICTURES_DIR";

// "/a/b/" and "/a/b" name one folder; the root stays "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A relative folder would be the working directory's, wherever that is.
std::string absoluteFolder(const char* name, const char* value) {
    if (value[0] != '/') {
        throw UserFolderError(std::string(name) + " is not an absolute path: " + quote(value));
    }
    return withoutTrailingSlash(value);
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) throw UserFolderError("HOME is unset");
    if (home[0] == '\0') throw UserFolderError("HOME is empty");
    return absoluteFolder("HOME", home);
}

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// The value one user-dirs.dirs line gives key, its backslash escapes undone;
// none unless the line sets key to a double-quoted string.
std::optional<std::string> quotedValue(std::string_view line, std::string_view key) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line.substr(start, key.size()) != key ||
        line.substr(start + key.size(), 2) != "=\"") {
        return std::nullopt;
    }
    std::string value;
    std::size_t i = start + key.size() + 2;
    for (; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    if (i == line.size()) return std::nullopt;  // no closing quote
    return value;
}

// A value as the format allows a folder: absolute, or starting with $HOME.
std::optional<std::string> asFolder(const std::string& value, const std::string& home) {
    constexpr std::string_view kHome = "$HOME";
    if (value.compare(0, kHome.size(), kHome) == 0 &&
        (value.size() == kHome.size() || value[kHome.size()] == '/')) {
        return withoutTrailingSlash(home + value.substr(kHome.size()));
    }
    if (!value.empty() && value[0] == '/') return withoutTrailingSlash(value);
    return std::nullopt;
}

// The file's text; none where it does not exist.
std::optional<std::string> userDirsText(const std::string& path) {
    try {
        return readRegularFile(path.c_str(), kMaxUserDirsBytes);
    } catch (const FileReadError& error) {
        if (error.error == ENOENT || error.error == ENOTDIR) return std::nullopt;
        throw UserFolderError("cannot read " + printable(path) + ": " + error.what());
    }
}

std::optional<std::string> configuredPicturesFolder(const std::string& home) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config =
        configHome != nullptr && configHome[0] == '/' ? configHome : home + "/.config";
    const std::string path = config + "/user-dirs.dirs";
    const std::optional<std::string> text = userDirsText(path);
    if (!text) return std::nullopt;
    // The last line that sets the key to a folder wins.
    std::optional<std::string> found;
    for (std::size_t at = 0; at < text->size();) {
        std::size_t end = text->find('\n', at);
        if (end == std::string::npos) end = text->size();
        const auto value = quotedValue(std::string_view(*text).substr(at, end - at), kKey);
        at = end + 1;
        if (!value) continue;
        // A NUL would cut the path the file is created at short of the one
        // its line names; no folder holds a control byte on purpose.
        if (std::any_of(value->begin(), value->end(), isControl)) {
            throw UserFolderError(std::string(kKey) + " in " + printable(path) +
                                  " holds a control character: " + quote(*value));
        }
        if (auto folder = asFolder(*value, home)) found = std::move(folder);
    }
    return found;
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string picturesFolder() {
    const char* pictures = std::getenv(kKey);
    if (pictures != nullptr && pictures[0] != '\0') return absoluteFolder(kKey, pictures);
    const std::string home = homeFolder();
    if (auto configured = configuredPicturesFolder(home)) return *configured;
    const std::string inHome = (home == "/" ? "" : home) + "/Pictures";
    return isFolder(inHome) ? inHome : home;
}
