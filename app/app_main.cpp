// SPDX-License-Identifier: MIT
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/apply_command.h"
#include "app/command_line.h"
#include "app/draw_scene.h"
#include "app/ending_signal.h"
#include "app/frame_controls.h"
#include "app/frame_rate.h"
#include "app/key_help.h"
#include "app/poll_command.h"
#include "app/window_icon.h"
#include "gfx/graphics.h"
#include "gfx/key_panel.h"
#include "gfx/screenshot.h"
#include "platform/message_line.h"
#include "platform/os/captured_stderr.h"
#include "platform/os/counter.h"
#include "platform/os/process_entry.h"
#include "platform/os/wayland_connection.h"
#include "platform/printable_text.h"
#include "sim/lattice.h"
#include "sim/step.h"

namespace {

// What libxcb wrote while SDL connected to the X server (xSaid) is the
// server's reason for refusing the connection; SDL's own error text then
// says nothing of it.
std::string xRefusal(std::string xSaid) {
    while (!xSaid.empty() && xSaid.back() == '\n') xSaid.pop_back();
    const char* display = std::getenv("DISPLAY");
    return "the X server \"" + printable(display != nullptr ? display : "") +
           "\" refused the connection: " + printable(xSaid);
}

[[noreturn]] void failSdl(const std::string& what, const std::string& xSaid = "") {
    throw std::runtime_error(what + ": " + printable(SDL_GetError()) +
                             (xSaid.empty() ? "" : " (" + xRefusal(xSaid) + ")"));
}

// An unset or empty variable counts as not asked, and so does a value equal to
// kUnnamedVideoDrivers.
bool askedForVideoDriver() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The entry's own order is no choice of the user's.
    return driver != nullptr && driver[0] != '\0' &&
           std::string_view(driver) != kUnnamedVideoDrivers;
}

std::string whyNoDisplay(const std::string& xSaid) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) return "DISPLAY is unset";
    if (display[0] == '\0') return "DISPLAY is empty";
    if (!xSaid.empty()) return xRefusal(xSaid);
    return "cannot open display \"" + printable(display) + "\"";
}

// Without a display SDL quietly falls back to a windowless driver, and the
// program would run where nobody sees it. Only a user who asked for such a
// driver gets a headless run.
void refuseUnseenRun(const std::string& xSaid) {
    char driver[32] = {};
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr || askedForVideoDriver()) return;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return;
    throw std::runtime_error("no display: " + whyNoDisplay(xSaid) +
                             " (SDL_VIDEODRIVER=dummy runs without a window)");
}

// SDL 1.2 takes the icon once its video is up and before the mode is set
// (classic 1.2 crashes on an icon given earlier). Where video cannot come up
// here, setting the mode tries again and says why it cannot.
void openWindow() {
    if (SDL_Init(SDL_INIT_JOYSTICK) != 0) failSdl("cannot initialise SDL");
    SDL_Surface* screen = nullptr;
    const std::string xSaid = captureStandardError([&screen] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) setWindowIcon();
        screen = SDL_SetVideoMode(kWindowWidth, kWindowHeight, 0, SDL_DOUBLEBUF);
    });
    if (screen == nullptr) {
        failSdl("cannot set the " + std::to_string(kWindowWidth) + "x" +
                    std::to_string(kWindowHeight) + " video mode",
                xSaid);
    }
    refuseUnseenRun(xSaid);
    // On a window after all, whatever was written goes out as it came.
    std::fwrite(xSaid.data(), 1, xSaid.size(), stderr);
    SDL_WM_SetCaption("Velmora", nullptr);
}

// A compositor that went away reaches the program as a quit request; it
// ends the run as a lost X display does, not as the user's quit.
void refuseLostWaylandDisplay() {
    if (!waylandConnectionLost()) return;
    throw std::runtime_error("lost the connection to the Wayland display \"" +
                             printable(waylandDisplayName()) + "\"");
}

double readTickPeriod() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    // Seconds per tick: a counter of 10,000,000 ticks per second gives 0.0000001.
    return 1.0 / static_cast<double>(static_cast<std::uint64_t>(frequency.QuadPart));
}

std::uint64_t readCounter() {
    LARGE_INTEGER reading{};
    QueryPerformanceCounter(&reading);
    return static_cast<std::uint64_t>(reading.QuadPart);
}

int run() {
    openWindow();
    g_graphics.createResources();
    g_graphics.camera.setUp(g_graphics.device, g_graphics.widthRef, g_graphics.heightRef);

    FrameTiming timing;
    timing.tickPeriod = readTickPeriod();
    buildLattice();
    Selection selection;
    Camera& camera = g_graphics.camera;

    FrameControls controls;
    KeyPanel keyPanel(keyHelpRows());

    // No frame cap and no sleep: presenting paces the loop.
    for (;;) {
        const double rate = measureFrameRate(timing, readCounter());
        SDL_WM_SetCaption(frameCaption(rate, controls.paused).c_str(), nullptr);
        const Command command = pollCommand();
        if (const int status = endingSignalStatus()) return status;
        if (command == CMD_QUIT) refuseLostWaylandDisplay();
        if (applyCommand(command, selection, camera, controls) == LoopControl::Quit) return 0;
        camera.updateEye();
        if (controls.stepsThisFrame()) stepSimulation(static_cast<float>(rate));
        drawScene(selection);
        if (controls.keyPanelShown && !keyPanel.drawOver(g_graphics.device, controls.paused)) {
            controls.keyPanelShown = false;
        }
        if (controls.screenshotWanted) saveScreenshot(g_graphics.device);
        g_graphics.device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

}  // namespace

int appMain(int argc, const char* const* argv) {
    const CommandLine command = readCommandLine(argc, argv);
    if (command.request != Request::Run) return answerCommandLine(command, stdout, stderr);
    catchEndingSignals();
    try {
        return run();
    } catch (const std::exception& error) {
        writeLine(stderr, {error.what()});
        return 1;
    }
}
