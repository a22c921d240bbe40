// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/apply_command.h"
#include "sim/lattice.h"
#include "sim/particles.h"
#include "sim/step.h"

namespace {

// The built lattice, a camera at its start values and the start selection.
class CommandTable : public ::testing::Test {
protected:
    // The stores and the scale are globals that outlive a test, so each test starts by resetting
    // them. Springs hold pointers to particles and are cleared first; the build comes last, on
    // empty stores.
    void SetUp() override {
        g_springs.clear();
        g_particles.clear();
        g_stiffnessScale = 1.0f;
        g_cornerParticle = 0;
        buildLattice();
    }

    // Only for commands that let the loop go on, as a Quit fails the assertion. A failed assertion
    // leaves this helper but not the test that called it.
    void apply(Command command, int times = 1) {
        for (int i = 0; i < times; ++i) {
            ASSERT_EQ(applyCommand(command, selection, camera), LoopControl::Continue);
        }
    }

    Selection selection;
    Camera camera;
};

// Both directions wrap: 63 goes on to 0, and 0 goes back to 63. The corner command is not a plain
// swap: 0 jumps to 60, while 60, 17 and 63 all go to 0.
TEST_F(CommandTable, ParticleSelectionWrapsAt64AndCornerJumps) {
    struct Case {
        Command command;
        int from;
        int to;
    } const cases[] = {
        {CMD_NEXT_PARTICLE, 0, 1},  {CMD_NEXT_PARTICLE, 62, 63}, {CMD_NEXT_PARTICLE, 63, 0},
        {CMD_PREV_PARTICLE, 1, 0},  {CMD_PREV_PARTICLE, 0, 63},  {CMD_TOGGLE_CORNER, 0, 60},
        {CMD_TOGGLE_CORNER, 60, 0}, {CMD_TOGGLE_CORNER, 17, 0},  {CMD_TOGGLE_CORNER, 63, 0},
    };
    for (const Case& c : cases) {
        selection.selectedParticle = c.from;
        apply(c.command);
        EXPECT_EQ(selection.selectedParticle, c.to)
            << "command " << c.command << " from " << c.from;
        // The two selections are independent, so moving one must leave the other at its start.
        EXPECT_EQ(selection.selectedSpring, 0);
    }
}

TEST_F(CommandTable, ParticleBoundIsTheLatticesNotTheStoresSize) {
    // Shrinking the store leaves springs pointing at removed particles, so nothing may be stepped
    // from here on. The selection still moves from 9 to 10, past the store's end, because its
    // bound is the fixed 64.
    g_particles.resize(10);
    selection.selectedParticle = 9;
    apply(CMD_NEXT_PARTICLE);
    EXPECT_EQ(selection.selectedParticle, 10);
    selection.selectedParticle = 0;
    apply(CMD_PREV_PARTICLE);
    EXPECT_EQ(selection.selectedParticle, 63);
}

// Unlike the particle bound, this one follows the store: with 360 springs the last index is 359,
// and after the store is cut to 10 the selection wraps at 9.
TEST_F(CommandTable, SpringSelectionWrapsAtTheSpringCount) {
    struct Case {
        Command command;
        int from;
        int to;
    } const cases[] = {
        {CMD_NEXT_SPRING, 0, 1},
        {CMD_NEXT_SPRING, 359, 0},
        {CMD_PREV_SPRING, 0, 359},
        {CMD_PREV_SPRING, 200, 199},
    };
    for (const Case& c : cases) {
        selection.selectedSpring = c.from;
        apply(c.command);
        EXPECT_EQ(selection.selectedSpring, c.to) << "command " << c.command << " from " << c.from;
        EXPECT_EQ(selection.selectedParticle, 0);
    }

    g_springs.resize(10);
    selection.selectedSpring = 9;
    apply(CMD_NEXT_SPRING);
    EXPECT_EQ(selection.selectedSpring, 0);
    apply(CMD_PREV_SPRING);
    EXPECT_EQ(selection.selectedSpring, 9);
}

TEST_F(CommandTable, TogglePinTwiceRestoresTheFlag) {
    for (int index : {0, 5}) {
        selection.selectedParticle = index;
        const bool before = g_particles[index].pinned;
        apply(CMD_TOGGLE_PIN);
        EXPECT_EQ(g_particles[index].pinned, !before) << "particle " << index;
        apply(CMD_TOGGLE_PIN);
        EXPECT_EQ(g_particles[index].pinned, before) << "particle " << index;
    }
    // Neither of these two was selected above, so they show that a toggle reaches only the
    // selected particle.
    EXPECT_TRUE(g_particles[60].pinned);
    EXPECT_FALSE(g_particles[1].pinned);
}

// A push is a displacement of 2 units along one axis, not an impulse: the velocity and the pin
// flag must stay as they were.
TEST_F(CommandTable, PushesMoveTheSelectedParticleEvenWhenPinned) {
    struct Case {
        Command command;
        Vec3 offset;
    } const cases[] = {
        {CMD_PUSH_Z_MINUS, {0, 0, -2}}, {CMD_PUSH_Z_PLUS, {0, 0, 2}},
        {CMD_PUSH_Y_PLUS, {0, 2, 0}},   {CMD_PUSH_Y_MINUS, {0, -2, 0}},
        {CMD_PUSH_X_MINUS, {-2, 0, 0}}, {CMD_PUSH_X_PLUS, {2, 0, 0}},
    };
    for (int index : {0, 21}) {
        selection.selectedParticle = index;
        for (const Case& c : cases) {
            // Taken afresh for each command, since the pushes add up: each one starts where the
            // one before it left the particle.
            const Particle before = g_particles[index];
            const Vec3 neighbour = g_particles[index + 1].position;
            apply(c.command);
            const Particle& after = g_particles[index];
            EXPECT_EQ(after.position, before.position + c.offset)
                << "command " << c.command << " on particle " << index;
            EXPECT_EQ(after.pinned, before.pinned);
            EXPECT_EQ(after.velocity, before.velocity);
            EXPECT_EQ(g_particles[index + 1].position, neighbour);
        }
    }
}

// Steps of 0.25 from 1: four down give 0, a fifth gives -0.25, and three up give 0.5. Quarters are
// exact in binary, so the floats can be compared for equality.
TEST_F(CommandTable, StiffnessScaleHasNoLowerBound) {
    apply(CMD_STIFFNESS_DOWN, 4);
    EXPECT_EQ(g_stiffnessScale, 0.0f);
    apply(CMD_STIFFNESS_DOWN);
    EXPECT_EQ(g_stiffnessScale, -0.25f);
    apply(CMD_STIFFNESS_UP, 3);
    EXPECT_EQ(g_stiffnessScale, 0.5f);
}

// Steps of 20 from a distance of 100: five reach 0, the sixth passes through to -20, and two back
// give 20.
TEST_F(CommandTable, ZoomHasNoLowerBound) {
    apply(CMD_ZOOM_IN, 5);
    EXPECT_EQ(camera.distance, 0.0f);
    apply(CMD_ZOOM_IN);
    EXPECT_EQ(camera.distance, -20.0f);
    apply(CMD_ZOOM_OUT, 2);
    EXPECT_EQ(camera.distance, 20.0f);
}

// 0.1 has no exact float value, so the sum depends on rounding after every addition. The exact
// comparison would catch an angle summed in double precision or computed as a step count times
// 0.1.
TEST_F(CommandTable, AzimuthStepsAreSinglePrecisionTenths) {
    apply(CMD_AZIMUTH_PLUS);
    EXPECT_EQ(camera.azimuth, 0.1f);
    apply(CMD_AZIMUTH_PLUS, 9);
    // Ten float steps of 0.1f land one unit in the last place above 1.
    EXPECT_EQ(camera.azimuth, 0x1.000002p+0f);
    apply(CMD_AZIMUTH_MINUS, 10);
    EXPECT_EQ(camera.elevation, 0.5f);
    // The roundings on the way down need not undo those on the way up, so the return to 0 is
    // checked with a tolerance.
    EXPECT_NEAR(camera.azimuth, 0.0f, 1e-6f);
    EXPECT_EQ(camera.target, Vec3{});
    EXPECT_EQ(camera.distance, 100.0f);
}

TEST_F(CommandTable, TargetMovesOnlyInTheHorizontalPlane) {
    struct Case {
        Command command;
        Vec3 offset;
    } const cases[] = {
        {CMD_TARGET_Z_MINUS, {0, 0, -10}},
        {CMD_TARGET_Z_PLUS, {0, 0, 10}},
        {CMD_TARGET_X_PLUS, {10, 0, 0}},
        {CMD_TARGET_X_MINUS, {-10, 0, 0}},
    };
    // No coordinate is zero, so a command that overwrote the target instead of adding to it would
    // be noticed, as would a change of the height 25.
    camera.target = {1, 25, -3};
    for (const Case& c : cases) {
        const Vec3 before = camera.target;
        apply(c.command);
        EXPECT_EQ(camera.target, before + c.offset) << "command " << c.command;
    }
}

TEST_F(CommandTable, QuitAndNoneChangeNothing) {
    selection = {7, 12};
    const std::vector<Particle> particles = g_particles;
    EXPECT_EQ(applyCommand(CMD_QUIT, selection, camera), LoopControl::Quit);
    EXPECT_EQ(applyCommand(CMD_NONE, selection, camera), LoopControl::Continue);
    // A raw number is passed here to check that a value without an action lets the loop continue
    // and changes nothing.
    EXPECT_EQ(applyCommand(static_cast<Command>(6), selection, camera), LoopControl::Continue);
    EXPECT_EQ(selection.selectedParticle, 7);
    EXPECT_EQ(selection.selectedSpring, 12);
    EXPECT_EQ(camera.distance, 100.0f);
    EXPECT_EQ(g_stiffnessScale, 1.0f);
    for (std::size_t i = 0; i < particles.size(); ++i) {
        EXPECT_EQ(g_particles[i].position, particles[i].position);
        EXPECT_EQ(g_particles[i].pinned, particles[i].pinned);
    }
}

// Bit for bit, so that -0 and 0, or two NaNs of other payloads, differ.
void expectSameBits(const std::vector<Particle>& actual, const std::vector<Particle>& expected) {
    // Stops before the loop could index past the end of the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const Particle &a = actual[i], &e = expected[i];
        // Compared field by field, because a memcmp of whole particles would also take in any
        // padding bytes, whose values mean nothing.
        EXPECT_EQ(std::memcmp(&a.position, &e.position, sizeof(Vec3)), 0) << "position " << i;
        EXPECT_EQ(std::memcmp(&a.velocity, &e.velocity, sizeof(Vec3)), 0) << "velocity " << i;
        EXPECT_EQ(std::memcmp(&a.springForce, &e.springForce, sizeof(Vec3)), 0) << "sums " << i;
        EXPECT_EQ(std::memcmp(&a.dampingForce, &e.dampingForce, sizeof(Vec3)), 0) << "sums " << i;
        EXPECT_EQ(a.pinned, e.pinned) << "particle " << i;
    }
}

// The body pressed soft past zero, unpinned, pushed and stepped until it flew
// apart; after a reset the next steps are the first steps after the build.
TEST_F(CommandTable, ResetMakesTheNextStepsThoseAfterStartUpBitForBit) {
    // Springs keep raw pointers to particles, so the store's address is noted here to check that
    // the reset refills it in place.
    const Particle* store = g_particles.data();
    std::vector<std::vector<Particle>> firstSteps;
    for (int i = 0; i < 3; ++i) {
        stepSimulation(60.0f);
        // A full copy after each of the first three steps, to compare with the steps after the
        // reset.
        firstSteps.push_back(g_particles);
    }

    // Nine steps of 0.25 take the scale from 1 to -1.25. A negative scale turns the spring forces
    // round, so a stretched spring pushes its ends further apart.
    apply(CMD_STIFFNESS_DOWN, 9);
    apply(CMD_TOGGLE_PIN);  // particle 0 falls free
    // Moves the selection to particle 60, so that the next two commands change its pin flag and
    // shift it by 2 along x.
    selection = {60, 17};
    apply(CMD_TOGGLE_PIN);
    apply(CMD_PUSH_X_PLUS);
    camera.distance = 40.0f;
    for (int i = 0; i < 400; ++i) stepSimulation(60.0f);
    // Makes sure the body really left its built state, or the comparison after the reset would
    // prove nothing. A position that became NaN counts as different too.
    ASSERT_NE(g_particles[60].position, (Vec3{15, 30, 15}));

    apply(CMD_RESET);
    EXPECT_EQ(g_stiffnessScale, 1.0f);
    EXPECT_EQ(g_cornerParticle, 60);
    EXPECT_EQ(g_particles.data(), store) << "springs must point into the same store";
    EXPECT_EQ(springCount(), 360);
    // The reset covers the simulation only: the selection and the camera distance stay as the user
    // left them.
    EXPECT_EQ(selection.selectedParticle, 60);
    EXPECT_EQ(selection.selectedSpring, 17);
    EXPECT_EQ(camera.distance, 40.0f);
    // Three steps rather than one, as a leftover velocity, force sum or pin flag may show only in
    // how the motion goes on.
    for (const std::vector<Particle>& expected : firstSteps) {
        stepSimulation(60.0f);
        expectSameBits(g_particles, expected);
    }
}

// What the frame loop does with them is its own (applyFrameCommand).
TEST_F(CommandTable, FrameLoopCommandsChangeNothingHere) {
    selection = {7, 12};
    // One step first, so that the particles are in motion: a command that rebuilt the lattice or
    // took a step here would then change their bits.
    stepSimulation(60.0f);
    const std::vector<Particle> particles = g_particles;
    for (Command c : {CMD_TOGGLE_PAUSE, CMD_STEP_ONCE, CMD_SCREENSHOT, CMD_TOGGLE_KEY_PANEL}) {
        apply(c);
    }
    EXPECT_EQ(selection.selectedParticle, 7);
    EXPECT_EQ(selection.selectedSpring, 12);
    EXPECT_EQ(camera.distance, 100.0f);
    expectSameBits(g_particles, particles);
}

}  // namespace
