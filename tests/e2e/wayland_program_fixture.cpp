// SPDX-License-Identifier: MIT
#include "tests/e2e/wayland_program_fixture.h"

#include <X11/Xlib.h>

#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/e2e/picture_measures.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kFrameTimeout = 20s;
constexpr int kFramesPerKey = 4;  // as on X11
// wtype's keyboard takes the focus a moment after it appears; keys typed
// sooner are lost.
constexpr const char* kKeyboardDelay = "400";

bool showsTheScene(const Picture& picture) {
    return count(picture, kBackground) > picture.width * picture.height / 2 &&
           count(picture, kWhite) > 10 && count(picture, kYellow) > 100;
}

// grim's binary PPM: "P6", width, height, 255, then RGB bytes.
Picture readPpm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    Picture picture{width, height, {}};
    const std::size_t start = static_cast<std::size_t>(in.tellg());
    if (magic != "P6" || maximum != 255 || width <= 0 || height <= 0 ||
        bytes.size() - start < static_cast<std::size_t>(width) * height * 3) {
        throw std::runtime_error("grim gave no picture");
    }
    for (std::size_t i = start; picture.pixels.size() < static_cast<std::size_t>(width) * height;
         i += 3) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
        picture.pixels.push_back(byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2));
    }
    return picture;
}

// The node of process pid in the tree, depth first.
nlohmann::json findWindow(const nlohmann::json& node, pid_t pid) {
    if (node.value("pid", -1) == pid) return node;
    for (const char* list : {"nodes", "floating_nodes"}) {
        if (!node.contains(list)) continue;
        for (const auto& child : node[list]) {
            nlohmann::json found = findWindow(child, pid);
            if (!found.is_null()) return found;
        }
    }
    return nullptr;
}

}  // namespace

void WaylandProgramTest::SetUp() {
    sway_ = std::make_unique<SwayCompositor>();
    ASSERT_FALSE(sway_->display().empty()) << "sway did not start: " << sway_->output();
}

void WaylandProgramTest::start(const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = sway_->clientEnv();
    env.insert(env.end(), {"SDL_VIDEODRIVER=wayland", "DISPLAY="});
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    program_ = std::make_unique<ChildProcess>(VELMORA_BINARY, std::vector<std::string>{},
                                              VELMORA_RUNTIME_DIR, env);
}

nlohmann::json WaylandProgramTest::windowNode() {
    return findWindow(sway_->tree(), program_->pid());
}

std::string WaylandProgramTest::caption() {
    const nlohmann::json node = windowNode();
    return node.is_object() ? node.value("name", "") : "";
}

bool WaylandProgramTest::captionSaysPaused() {
    const std::string now = caption();
    const std::string suffix = " (paused)";
    return now.size() > suffix.size() &&
           now.compare(now.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void WaylandProgramTest::waitForWindow(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (caption().rfind("FPS: ", 0) != 0 || !showsTheScene(capture())) {
        if (std::chrono::steady_clock::now() > deadline || !program_->running()) {
            ADD_FAILURE() << "no window showing the scene; stderr: " << program_->standardError();
            throw std::runtime_error("no window");
        }
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(onWindow("focus"));
}

void WaylandProgramTest::waitFrames(int frames) {
    const auto deadline = std::chrono::steady_clock::now() + kFrameTimeout;
    std::string last = caption();
    while (frames > 0) {
        if (std::chrono::steady_clock::now() > deadline || !program_->running()) {
            ADD_FAILURE() << "the program stopped drawing; stderr: " << program_->standardError();
            throw std::runtime_error("no frames");
        }
        std::this_thread::sleep_for(1ms);
        std::string now = caption();
        if (now != last) --frames;
        last = std::move(now);
    }
}

Picture WaylandProgramTest::capture() {
    const nlohmann::json node = windowNode();
    if (!node.is_object()) return {};
    const auto& rect = node["rect"];
    const std::string region =
        std::to_string(rect["x"].get<int>()) + "," + std::to_string(rect["y"].get<int>()) + " " +
        std::to_string(rect["width"].get<int>()) + "x" + std::to_string(rect["height"].get<int>());
    const auto ppm = runTool("/usr/bin/grim", {"-t", "ppm", "-g", region, "-"});
    if (!ppm) throw std::runtime_error("grim failed");
    return readPpm(*ppm);
}

void WaylandProgramTest::pressKey(unsigned long keysym, bool withShift) {
    const char* name = XKeysymToString(keysym);
    ASSERT_NE(name, nullptr) << keysym;
    std::vector<std::string> args{"-s", kKeyboardDelay};
    if (withShift) args.insert(args.end(), {"-M", "shift"});
    args.insert(args.end(), {"-k", name});
    if (withShift) args.insert(args.end(), {"-m", "shift"});
    ASSERT_TRUE(runTool("/usr/bin/wtype", args).has_value()) << "wtype failed on " << name;
}

void WaylandProgramTest::press(unsigned long keysym, bool withShift) {
    pressKey(keysym, withShift);
    waitFrames(kFramesPerKey);
}

bool WaylandProgramTest::onWindow(const std::string& command) {
    return sway_->command("[pid=" + std::to_string(program_->pid()) + "] " + command);
}

void WaylandProgramTest::expectExit(int status, std::chrono::seconds timeout) {
    const auto exit = program_->waitForExit(timeout);
    ASSERT_TRUE(exit.has_value()) << "the program did not end";
    EXPECT_EQ(*exit, status) << program_->standardError();
}

std::optional<std::string> WaylandProgramTest::runTool(const std::string& program,
                                                       const std::vector<std::string>& args) {
    ChildProcess tool(program, args, "", sway_->clientEnv());
    const auto status = tool.waitForExit(30s);
    if (status != 0) return std::nullopt;
    return tool.standardOutput();
}
