// SPDX-License-Identifier: MIT
#include "app/draw_scene.h"

#include "gfx/graphics.h"
#include "sim/particles.h"

namespace {

// Draws one frame from the global spring and particle stores, between beginFrame and EndScene.
// Springs go first and particles after them, and the selection's two indices pick the highlighted
// ones. Presenting is left to the caller.
struct Color {
    float r, g, b;
};
// Channels run from 0 to 255, not from 0 to 1.
constexpr Color kSpringColor{255, 0, 0};
constexpr Color kSelectedSpringColor{0, 255, 255};
constexpr Color kParticleColor{255, 255, 0};
constexpr Color kSelectedParticleColor{255, 255, 255};

}  // namespace

void drawScene(const Selection& selection) {
    g_graphics.beginFrame();
    g_graphics.drawGroundGrid();  // computes the view the springs and particles use
    for (int i = 0; i < springCount(); ++i) {
        const Spring& spring = g_springs[static_cast<std::size_t>(i)];
        const Color c = i == selection.selectedSpring ? kSelectedSpringColor : kSpringColor;
        g_graphics.drawLine(spring.particleA->position, spring.particleB->position, c.r, c.g, c.b);
    }
    for (int i = 0; i < static_cast<int>(g_particles.size()); ++i) {
        // A selected index at or past the store's current size matches nothing, so no particle is
        // highlighted.
        const Color c = i == selection.selectedParticle ? kSelectedParticleColor : kParticleColor;
        g_graphics.drawParticle(g_particles[static_cast<std::size_t>(i)].position, c.r, c.g, c.b);
    }
    g_graphics.device->EndScene();
}
