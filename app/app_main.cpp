#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/apply_command.h"
#include "app/draw_scene.h"
#include "app/frame_rate.h"
#include "app/poll_command.h"
#include "app/window_icon.h"
#include "gfx/graphics.h"
#include "platform/os/counter.h"
#include "platform/os/process_entry.h"
#include "sim/lattice.h"
#include "sim/step.h"

namespace {

[[noreturn]] void failSdl(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

bool askedForVideoDriver() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && driver[0] != '\0';
}

std::string whyNoDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) return "DISPLAY is unset";
    if (display[0] == '\0') return "DISPLAY is empty";
    return "cannot open display \"" + std::string(display) + "\"";
}

// Without a display SDL quietly falls back to a windowless driver, and the
// program would run where nobody sees it. Only a user who asked for such a
// driver gets a headless run.
void refuseUnseenRun() {
    char driver[32] = {};
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr || askedForVideoDriver()) return;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return;
    throw std::runtime_error("no display: " + whyNoDisplay() +
                             " (SDL_VIDEODRIVER=dummy runs without a window)");
}

// SDL brings its video subsystem up itself when the video mode is set.
void openWindow() {
    if (SDL_Init(SDL_INIT_JOYSTICK) != 0) failSdl("cannot initialise SDL");
    setWindowIcon();
    if (SDL_SetVideoMode(kWindowWidth, kWindowHeight, 0, SDL_DOUBLEBUF) == nullptr) {
        failSdl("cannot set the " + std::to_string(kWindowWidth) + "x" +
                std::to_string(kWindowHeight) + " video mode");
    }
    refuseUnseenRun();
    SDL_WM_SetCaption("Velmora", nullptr);
}

double readTickPeriod() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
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

    // No frame cap and no sleep: presenting paces the loop.
    for (;;) {
        const double rate = measureFrameRate(timing, readCounter());
        SDL_WM_SetCaption(frameRateCaption(rate).c_str(), nullptr);
        if (applyCommand(pollCommand(), selection, camera) == LoopControl::Quit) return 0;
        camera.updateEye();
        stepSimulation(static_cast<float>(rate));
        drawScene(selection);
        g_graphics.device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

}  // namespace

int appMain() {
    try {
        return run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora: %s\n", error.what());
        return 1;
    }
}
