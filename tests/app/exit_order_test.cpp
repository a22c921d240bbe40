// SPDX-License-Identifier: MIT
// The program's start-up and exit as the window stand-ins and the Direct3D
// object see them, recorded in a child process that really exits, so that
// the calls made while its globals are destroyed are kept too.

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/graphics.h"
#include "platform/os/call_record.h"
#include "platform/os/counter.h"
#include "platform/os/process_entry.h"
#include "tests/support/key_event.h"
#include "tests/support/no_arguments.h"

namespace {

// The program started with no arguments.

// Stands for the program's other globals, the particle and spring stores
// among them: g_graphics is made before them all, so it is destroyed after.
struct OtherGlobal {
    ~OtherGlobal() { recordPlatformCall("another global destroyed"); }
} g_otherGlobal;

// Put in place of the Direct3D object once the loop has ended. While the
// device lives it holds a reference of its own on the Direct3D object, so
// the count at the release tells whether the device went first.
class Direct3DReleaseProbe final : public IDirect3D9 {
public:
    void wrap(IDirect3D9* real) { real_ = real; }
    ULONG AddRef() override { return real_->AddRef(); }
    ULONG Release() override {
        const ULONG held = real_->AddRef() - 1;
        real_->Release();
        recordPlatformCall(held == 1 ? "Direct3D released after the device"
                                     : "Direct3D released before the device");
        return real_->Release();
    }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        return real_->GetAdapterDisplayMode(adapter, mode);
    }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags,
                         D3DPRESENT_PARAMETERS* p, IDirect3DDevice9** device) override {
        return real_->CreateDevice(adapter, type, window, flags, p, device);
    }

private:
    IDirect3D9* real_ = nullptr;
};

Direct3DReleaseProbe g_probe;

// How the child's first frame ends the program: 0 for Escape, else the signal.
int g_endingSignal = 0;

std::int64_t quitOnFirstFrame() {
    if (g_endingSignal != 0) {
        raise(g_endingSignal);
    } else {
        SDL_Event quit = keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
        SDL_PushEvent(&quit);
    }
    return 1;
}

[[noreturn]] void runProgramRecordingTo(int fd) {
    recordPlatformCallsTo(fd);
    setCounterClock({600, quitOnFirstFrame});
    if (chdir(VELMORA_RUNTIME_DIR) != 0) _exit(126);
    const int status = appMain(1, kNoArguments);
    recordPlatformCall("appMain returned %d", status);
    if (g_graphics.d3d != nullptr) {
        g_probe.wrap(g_graphics.d3d);
        g_graphics.d3d = &g_probe;
    }
    std::exit(status);  // the runtime's normal exit: globals destroyed
}

std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Escape, SIGINT and SIGTERM: the same teardown, each with its status.
TEST(StartUpAndExit, PlatformCallsComeInTheirOrderUpToTheLastGlobal) {
    struct Case {
        int signal;
        int status;
    } const cases[] = {{0, 0}, {SIGINT, 130}, {SIGTERM, 143}};
    for (const Case& c : cases) {
        char path[] = "/tmp/velmora-calls-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        std::fflush(nullptr);
        g_endingSignal = c.signal;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) runProgramRecordingTo(fd);
        close(fd);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::vector<std::string> calls = linesOf(path);
        unlink(path);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << c.signal;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << "signal " << c.signal;

        const std::vector<std::string> expected = {
            "RegisterClassExA Zephra_Class style 0x40",
            "GetActiveWindow",
            "ShowCursor 0",
            "SetCursorPos 400 300",
            "ShowWindow 10",
            "UpdateWindow",
            "SetWindowLongA -21 1",
            "appMain returned " + std::to_string(c.status),
            "another global destroyed",
            "Direct3D released after the device",
            "DestroyWindow",
            "UnregisterClassA Zephra_Class",
        };
        EXPECT_EQ(calls, expected) << "signal " << c.signal;
    }
}

}  // namespace
