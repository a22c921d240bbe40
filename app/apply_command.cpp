// SPDX-License-Identifier: MIT
#include "app/apply_command.h"

#include "sim/lattice.h"
#include "sim/particles.h"

namespace {

// The particle selection wraps at the store's capacity, which the lattice
// fills, not at the store's current size.
constexpr int kSelectableParticles = kParticleCapacity;
// These steps are per command, not per second: ten CMD_AZIMUTH_PLUS commands add 1.0 to the
// azimuth at any frame rate.
constexpr float kTargetStep = 10.0f;
constexpr float kZoomStep = 20.0f;
constexpr float kAzimuthStep = 0.1f;
constexpr float kStiffnessStep = 0.25f;
constexpr float kPush = 2.0f;

// With a count of 64, 10 gives 11 and 63 gives 0. The unsigned comparison also sends a negative
// next to 0, since it converts to a huge value, and a count of 0 gives 0.
int nextIndex(int index, int count) {
    const int next = index + 1;
    return static_cast<unsigned>(next) >= static_cast<unsigned>(count) ? 0 : next;
}

// With a count of 360, 0 gives 359 and 5 gives 4. Only the lower end is checked, so the index must
// already be below count, and count must be at least 1.
int previousIndex(int index, int count) {
    const int previous = index - 1;
    return previous < 0 ? count - 1 : previous;
}

void push(const Selection& selection, Vec3 offset) {
    displaceParticle(particleAt(selection.selectedParticle), offset);
}

}  // namespace

LoopControl applyCommand(Command command, Selection& selection, Camera& camera,
                         FrameControls& controls) {
    controls.stepOnce = false;
    controls.screenshotWanted = false;
    switch (command) {
        case CMD_QUIT:
            return LoopControl::Quit;
        case CMD_NEXT_PARTICLE:
            selection.selectedParticle =
                nextIndex(selection.selectedParticle, kSelectableParticles);
            break;
        case CMD_PREV_PARTICLE:
            selection.selectedParticle =
                previousIndex(selection.selectedParticle, kSelectableParticles);
            break;
        case CMD_TOGGLE_PIN: {
            Particle& particle = particleAt(selection.selectedParticle);
            particle.pinned = !particle.pinned;
            break;
        }
        case CMD_NEXT_SPRING:
            selection.selectedSpring = nextIndex(selection.selectedSpring, springCount());
            break;
        case CMD_PREV_SPRING:
            selection.selectedSpring = previousIndex(selection.selectedSpring, springCount());
            break;
        case CMD_TARGET_Z_MINUS:
            camera.target.z -= kTargetStep;
            break;
        case CMD_TARGET_Z_PLUS:
            camera.target.z += kTargetStep;
            break;
        case CMD_TARGET_X_PLUS:
            camera.target.x += kTargetStep;
            break;
        case CMD_TARGET_X_MINUS:
            camera.target.x -= kTargetStep;
            break;
        case CMD_ZOOM_IN:
            camera.distance -= kZoomStep;
            break;
        case CMD_ZOOM_OUT:
            camera.distance += kZoomStep;
            break;
        case CMD_AZIMUTH_MINUS:
            camera.azimuth -= kAzimuthStep;
            break;
        case CMD_AZIMUTH_PLUS:
            camera.azimuth += kAzimuthStep;
            break;
        case CMD_STIFFNESS_DOWN:
            g_stiffnessScale -= kStiffnessStep;
            break;
        case CMD_STIFFNESS_UP:
            g_stiffnessScale += kStiffnessStep;
            break;
        case CMD_TOGGLE_CORNER:
            selection.selectedParticle = selection.selectedParticle == 0 ? g_cornerParticle : 0;
            break;
        case CMD_PUSH_Z_MINUS:
            push(selection, {0.0f, 0.0f, -kPush});
            break;
        case CMD_PUSH_Z_PLUS:
            push(selection, {0.0f, 0.0f, kPush});
            break;
        case CMD_PUSH_Y_PLUS:
            push(selection, {0.0f, kPush, 0.0f});
            break;
        case CMD_PUSH_Y_MINUS:
            push(selection, {0.0f, -kPush, 0.0f});
            break;
        case CMD_PUSH_X_MINUS:
            push(selection, {-kPush, 0.0f, 0.0f});
            break;
        case CMD_PUSH_X_PLUS:
            push(selection, {kPush, 0.0f, 0.0f});
            break;
        case CMD_RESET:
            resetLattice();
            break;
        case CMD_TOGGLE_PAUSE:
            controls.paused = !controls.paused;
            break;
        case CMD_STEP_ONCE:
            controls.stepOnce = controls.paused;
            break;
        case CMD_SCREENSHOT:
            controls.screenshotWanted = true;
            break;
        case CMD_TOGGLE_KEY_PANEL:
            controls.keyPanelShown = !controls.keyPanelShown;
            break;
        case CMD_NONE:
            break;
    }
    return LoopControl::Continue;
}

LoopControl applyCommand(Command command, Selection& selection, Camera& camera) {
    FrameControls unkept;
    return applyCommand(command, selection, camera, unkept);
}
