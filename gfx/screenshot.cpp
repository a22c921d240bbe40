// SPDX-License-Identifier: MIT
#include "gfx/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

#include "gfx/png_writer.h"
#include "platform/message_line.h"
#include "platform/printable_text.h"

namespace {

constexpr int kMostNamesTried = 1000;

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) throw ScreenshotError("HOME is unset");
    if (home[0] == '\0') throw ScreenshotError("HOME is empty");
    return home;
}

// "/a/b/" and "/a/b" name one folder; the root stays "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The value of one user-dirs.dirs line for key: a double-quoted path, absolute
// or starting with $HOME, with backslash escapes.
std::optional<std::string> quotedFolder(const std::string& line, const std::string& key,
                                        const std::string& home) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size() + 2, key + "=\"") != 0) {
        return std::nullopt;
    }
    std::string value;
    std::size_t i = start + key.size() + 2;
    for (; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    if (i == line.size()) return std::nullopt;  // no closing quote
    constexpr std::string_view kHome = "$HOME";
    if (value.compare(0, kHome.size(), kHome) == 0 &&
        (value.size() == kHome.size() || value[kHome.size()] == '/')) {
        return withoutTrailingSlash(home + value.substr(kHome.size()));
    }
    if (!value.empty() && value[0] == '/') return withoutTrailingSlash(value);
    return std::nullopt;
}

std::optional<std::string> configuredPicturesFolder(const std::string& home) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config =
        configHome != nullptr && configHome[0] == '/' ? configHome : home + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    std::optional<std::string> found;
    std::string line;
    while (std::getline(file, line)) {
        if (auto folder = quotedFolder(line, "XDG_PICTURES_DIR", home)) found = std::move(folder);
    }
    return found;
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string fileName(const std::tm& time, int attempt) {
    char name[64];
    const std::size_t stamp = std::strftime(name, sizeof name, "velmora-%Y-%m-%d_%H-%M-%S", &time);
    if (attempt > 1) std::snprintf(name + stamp, sizeof name - stamp, "-%d", attempt);
    return std::string(name) + ".png";
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A path the program made, as a message shows it: whole, so that it names the
// file, with any control byte of the folder escaped.
std::string shownPath(const std::string& folder, const std::string& name) {
    return printable(inFolder(folder, name), std::string_view::npos);
}

std::string errorText(int error) { return std::strerror(error); }

void writeFrame(IDirect3DDevice9* device, std::FILE* file, const std::string& shown) {
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) {
        throw ScreenshotError("the back buffer cannot be had");
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->GetDesc(&desc)) || FAILED(surface->LockRect(&locked, nullptr, 0))) {
        surface->Release();
        throw ScreenshotError("the back buffer cannot be read");
    }
    const std::string why =
        writePng(file, static_cast<int>(desc.Width), static_cast<int>(desc.Height),
                 static_cast<const std::uint32_t*>(locked.pBits), locked.Pitch);
    surface->UnlockRect();
    surface->Release();
    if (!why.empty()) throw ScreenshotError("cannot write " + shown + ": " + printable(why));
}

}  // namespace

std::string screenshotFolder() {
    const std::string home = homeFolder();
    if (auto configured = configuredPicturesFolder(home)) return *configured;
    const std::string pictures = inFolder(withoutTrailingSlash(home), "Pictures");
    return isFolder(pictures) ? pictures : withoutTrailingSlash(home);
}

NewFile createScreenshotFile(const std::string& folder, const std::tm& localTime) {
    for (int attempt = 1; attempt <= kMostNamesTried; ++attempt) {
        const std::string name = fileName(localTime, attempt);
        std::string path = inFolder(folder, name);
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) return {std::move(path), descriptor};
        if (errno != EEXIST) {
            throw ScreenshotError("cannot create " + shownPath(folder, name) + ": " +
                                  errorText(errno));
        }
    }
    throw ScreenshotError("every name for this second is taken in " +
                          printable(folder, std::string_view::npos));
}

bool saveScreenshot(IDirect3DDevice9* device) {
    try {
        const std::string folder = screenshotFolder();
        const std::time_t now = std::time(nullptr);
        std::tm localTime{};
        localtime_r(&now, &localTime);
        const NewFile created = createScreenshotFile(folder, localTime);
        const std::string shown =
            shownPath(folder, created.path.substr(created.path.rfind('/') + 1));
        std::FILE* file = fdopen(created.descriptor, "wb");
        if (file == nullptr) {
            const int error = errno;
            close(created.descriptor);
            unlink(created.path.c_str());
            throw ScreenshotError("cannot write " + shown + ": " + errorText(error));
        }
        try {
            writeFrame(device, file, shown);
        } catch (const ScreenshotError&) {
            std::fclose(file);
            unlink(created.path.c_str());
            throw;
        }
        if (std::fclose(file) != 0) {
            const int error = errno;
            unlink(created.path.c_str());
            throw ScreenshotError("cannot write " + shown + ": " + errorText(error));
        }
        writeLine(stdout, {"screenshot saved as ", shown});
        return true;
    } catch (const ScreenshotError& error) {
        writeLine(stderr, {"cannot save a screenshot: ", error.what()});
        return false;
    }
}
