// SPDX-License-Identifier: MIT
#include "gfx/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "gfx/png_writer.h"
#include "platform/message_line.h"
#include "platform/os/user_folders.h"
#include "platform/printable_text.h"

namespace {

// Saves the device's back buffer as a PNG: choose a folder, create a file under an unused name,
// then write the pixels through a stdio stream. Failures travel as ScreenshotError up to
// saveScreenshot, which turns them into one line on stderr and false. Once the file exists, the
// failure paths for opening the stream, writing and closing remove it again, so a broken picture
// is not left behind. Error numbers are copied before clean-up calls that could change them.
constexpr int kMostNamesTried = 1000;

std::string fileName(const std::tm& time, int attempt) {
    char name[64];
    const std::size_t stamp = std::strftime(name, sizeof name, "velmora-%Y-%m-%d_%H-%M-%S", &time);
    // The suffix starts on the terminator strftime wrote. Attempt 1 adds nothing, attempt 2 adds
    // "-2".
    if (attempt > 1) std::snprintf(name + stamp, sizeof name - stamp, "-%d", attempt);
    return std::string(name) + ".png";
}

std::string inFolder(const std::string& folder, const std::string& name) {
    // The folder must not be empty, as back() needs a character. The root gives "/name", not
    // "//name".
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
        const std::string folder = picturesFolder();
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
    } catch (const std::runtime_error& error) {  // ScreenshotError or UserFolderError
        writeLine(stderr, {"cannot save a screenshot: ", error.what()});
        return false;
    }
}
