// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

#include "app/draw_scene.h"
#include "gfx/graphics.h"
#include "sim/lattice.h"
#include "sim/particles.h"
#include "tests/gfx/graphics_startup.h"
#include "tests/gfx/recording.h"

namespace {

// Puts recording wrappers in place of the device, the line and both effects
// for one test, and takes them out again.
class FrameCallsTest : public ::testing::Test {
protected:
    // The real pointers can be read only after start-up has filled g_graphics. All four recorders
    // write to the same log, so a test sees device, line and effect calls interleaved in the order
    // they were made.
    void SetUp() override {
        startGraphicsOnce();
        realDevice_ = g_graphics.device;
        realLine_ = g_graphics.line;
        realClay_ = g_graphics.effects["Clay"];
        realSprite_ = g_graphics.effects["Sprite"];
        device_ = std::make_unique<RecordingDevice>(realDevice_, &log);
        line_ = std::make_unique<RecordingLine>(realLine_, &log);
        clay_ = std::make_unique<RecordingEffect>(realClay_, "Clay", &log);
        sprite_ = std::make_unique<RecordingEffect>(realSprite_, "Sprite", &log);
        g_graphics.device = device_.get();
        g_graphics.line = line_.get();
        g_graphics.effects["Clay"] = clay_.get();
        g_graphics.effects["Sprite"] = sprite_.get();
    }

    // Runs before the fixture's members are destroyed, so g_graphics, which outlives each test, is
    // not left pointing at deleted recorders.
    void TearDown() override {
        g_graphics.device = realDevice_;
        g_graphics.line = realLine_;
        g_graphics.effects["Clay"] = realClay_;
        g_graphics.effects["Sprite"] = realSprite_;
        // drawParticle leaves effectSlot on the Sprite recorder, so this pointer has to be put
        // back along with the map entry.
        g_graphics.effectSlot = realSprite_;
    }

    // The calls from the first one that starts with prefix on.
    CallLog from(const std::string& prefix, std::size_t count) const {
        // rfind with position 0 can match only at the start of the string, which makes it a
        // starts-with test.
        auto it = std::find_if(log.begin(), log.end(),
                               [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
        CallLog part;
        // A log that ends early gives a shorter part, and no match gives an empty one, so the
        // caller's comparison fails instead of reading past the end.
        for (; it != log.end() && part.size() < count; ++it) part.push_back(*it);
        return part;
    }

    // Every call that starts with prefix, in order.
    CallLog every(const std::string& prefix) const {
        CallLog part;
        std::copy_if(log.begin(), log.end(), std::back_inserter(part),
                     [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
        return part;
    }

    // Declared before the recorders, which hold its address: members are destroyed in reverse
    // order, so the log outlives them.
    CallLog log;
    std::unique_ptr<RecordingLine> line_;

private:
    // Plain pointers kept only for putting back; the fixture owns the recorders, not these.
    IDirect3DDevice9* realDevice_ = nullptr;
    ID3DXLine* realLine_ = nullptr;
    ID3DXEffect* realClay_ = nullptr;
    ID3DXEffect* realSprite_ = nullptr;
    std::unique_ptr<RecordingDevice> device_;
    std::unique_ptr<RecordingEffect> clay_, sprite_;
};

// g_CamPos is set from 16 bytes, four floats, while the eye fills three. The fourth is the
// target's x, here -4, and a distinct value in each place shows where each float comes from.
TEST_F(FrameCallsTest, BeginFrameClearsOpensAndFeedsBothEffects) {
    g_graphics.camera.eye = {1.5f, 2.5f, 3.5f};
    g_graphics.camera.target = {-4.0f, 25.0f, 0.0f};
    g_graphics.beginFrame();
    // beginFrame leaves the scene open, so the test has to close it.
    g_graphics.device->EndScene();
    // Clear's flags 3 are target (1) plus depth buffer (2), with depth reset to 1, the far end.
    const CallLog expected = {
        "Clear(0, null, 3, 0x4D000080, 1, 0)",
        "BeginScene()",
        "Clay.SetTechnique(RenderSceneWithTexture1Light)",
        "Clay.SetValue(g_CamPos, (1.5 2.5 3.5 -4), 16)",
        "Sprite.SetTechnique(RenderSceneWithTexture1Light)",
        "Sprite.SetValue(g_CamPos, (1.5 2.5 3.5 -4), 16)",
        "EndScene()",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(FrameCallsTest, GridIsTwentyTwoGreyLinesEachInItsOwnBracket) {
    // The camera keeps whatever an earlier test gave it, so the view is set here first.
    g_graphics.camera.target = {0, 25, 0};
    g_graphics.camera.updateEye();
    g_graphics.drawGroundGrid();

    CallLog expected;
    auto bracket = [&](const std::string& ends) {
        expected.push_back("line.Begin()");
        expected.push_back("line.DrawTransform(" + ends + ", 2, 0xFF808080)");
        expected.push_back("line.End()");
    };
    // From -15 to 15 in steps of 3 gives 11 lines, and the z loop gives 11 more, 22 in all.
    for (int x = -15; x <= 15; x += 3) {
        std::ostringstream ends;
        ends << "(" << x << " 0 -15)(" << x << " 0 15)";
        bracket(ends.str());
    }
    for (int z = -15; z <= 15; z += 3) {
        std::ostringstream ends;
        ends << "(-15 0 " << z << ")(15 0 " << z << ")";
        bracket(ends.str());
    }
    // The whole log is compared, so a stray SetWidth or render state call in the grid would fail
    // here too.
    EXPECT_EQ(log, expected);

    // The logged text leaves out the matrix, so the transform is checked apart: view times
    // projection, compared bit for bit on the last line, index 21.
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &g_graphics.camera.view, &g_graphics.camera.projection);
    ASSERT_EQ(line_->transforms.size(), 22u);
    EXPECT_EQ(std::memcmp(&line_->transforms[21], &viewProjection, sizeof viewProjection), 0);
}

TEST_F(FrameCallsTest, SpringLineSetsWidthOneAndPacksItsColour) {
    g_graphics.drawLine({0, 30, 0}, {0, 25, 0}, 0, 255, 255);
    const CallLog expected = {
        "line.SetWidth(1)",
        "line.Begin()",
        "line.DrawTransform((0 30 0)(0 25 0), 2, 0xFF00FFFF)",
        "line.End()",
    };
    EXPECT_EQ(log, expected);
}

// Entry 0 of the log is BeginScene, so the matrices start at 1. The translation stands in the
// fourth row of g_mWorld. The other three depend on the camera, so only their names and order are
// checked.
TEST_F(FrameCallsTest, ParticleIsDrawnThroughEveryPassOfTheSpriteEffect) {
    g_graphics.device->BeginScene();
    g_graphics.drawParticle({15, 30, 15}, 255, 255, 0);
    g_graphics.device->EndScene();

    EXPECT_EQ(log.at(1), "Sprite.SetMatrix(g_mWorld, (1 0 0 0 0 1 0 0 0 0 1 0 15 30 15 1))");
    EXPECT_EQ(log.at(2).rfind("Sprite.SetMatrix(g_mView, ", 0), 0u);
    EXPECT_EQ(log.at(3).rfind("Sprite.SetMatrix(g_mWorldViewProjection, ", 0), 0u);
    EXPECT_EQ(log.at(4).rfind("Sprite.SetMatrix(g_mViewProjection, ", 0), 0u);
    // State 14 is depth writing, 22 culling (1 is none) and 7 the depth test. Diffuse carries the
    // colour as 0 to 255, unscaled, with alpha 1. particlePos is set after BeginPass, so
    // CommitChanges must come before the draw for it to take effect. The draw is a triangle list
    // (4) of four vertices and two triangles.
    const CallLog states = {
        "SetRenderState(14, 0)",
        "SetRenderState(22, 1)",
        "Sprite.SetFloat(Scale, 0.05)",
        "Sprite.SetBool(hasTexture, 0)",
        "Sprite.SetVector(Diffuse, (255 255 0 1))",
        "SetRenderState(7, 0)",
        "SetVertexDeclaration()",
        "SetStreamSource(0, 0, 36)",
        "SetIndices()",
        "Sprite.Begin(0)",
        "Sprite.BeginPass(0)",
        "Sprite.SetVector(particlePos, (15 30 15 1))",
        "Sprite.CommitChanges()",
        "DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)",
        "Sprite.EndPass()",
    };
    EXPECT_EQ(from("SetRenderState(14", states.size()), states);
    // EndScene is the last entry, so the effect's End is the one before it.
    EXPECT_EQ(log.at(log.size() - 2), "Sprite.End()");
    EXPECT_EQ(g_graphics.effectSlot, g_graphics.effects["Sprite"]);
}

// Positions are compared as text, so this must print them as the log does: default stream
// formatting, six significant digits.
std::string ends(const Vec3& a, const Vec3& b) {
    std::ostringstream text;
    text << "(" << a.x << " " << a.y << " " << a.z << ")(" << b.x << " " << b.y << " " << b.z
         << ")";
    return text.str();
}

// Spring i is the (22 + i)th line of the frame, after the grid: the selected
// one cyan, every other red. Particle i is the ith sprite: the selected one
// white, every other yellow. Each found by its index, for selections where
// the two indices differ and are at the ends of their ranges.
TEST_F(FrameCallsTest, SceneColoursTheSelectedSpringAndParticleByTheirOwnIndices) {
    // The lattice lives in globals, so one that is already there is used again. The two asserted
    // counts guard the fixed 360 and 64 of the loops below.
    if (g_particles.empty()) buildLattice();
    ASSERT_EQ(springCount(), 360);
    ASSERT_EQ(g_particles.size(), 64u);
    for (const Selection selection :
         {Selection{5, 17}, Selection{17, 5}, Selection{63, 359}, Selection{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "particle " << selection.selectedParticle << ", spring "
                                        << selection.selectedSpring);
        // Without this the second selection would find 764 lines instead of 382.
        log.clear();
        drawScene(selection);
        const CallLog lines = every("line.DrawTransform(");
        ASSERT_EQ(lines.size(), 22u + 360u);
        for (int i = 0; i < 360; ++i) {
            const Spring& s = g_springs[static_cast<std::size_t>(i)];
            const std::string colour = i == selection.selectedSpring ? "0xFF00FFFF" : "0xFFFF0000";
            // The first 22 entries are the grid, so spring 17 is looked up at lines[39]. Its ends
            // are read through the spring's particle pointers, which ties the line to the right
            // pair as well as the right colour.
            EXPECT_EQ(lines[22 + i], "line.DrawTransform(" +
                                         ends(s.particleA->position, s.particleB->position) +
                                         ", 2, " + colour + ")")
                << "spring " << i;
        }
        // Each particle sets one Diffuse and one particlePos, so entry i of both lists belongs to
        // particle i once the sizes are known to be 64.
        const CallLog diffuse = every("Sprite.SetVector(Diffuse, ");
        const CallLog places = every("Sprite.SetVector(particlePos, ");
        ASSERT_EQ(diffuse.size(), 64u);
        ASSERT_EQ(places.size(), 64u);
        for (int i = 0; i < 64; ++i) {
            const Vec3& p = g_particles[static_cast<std::size_t>(i)].position;
            std::ostringstream place;
            place << "Sprite.SetVector(particlePos, (" << p.x << " " << p.y << " " << p.z << " 1))";
            EXPECT_EQ(places[i], place.str()) << "particle " << i;
            EXPECT_EQ(diffuse[i], i == selection.selectedParticle
                                      ? "Sprite.SetVector(Diffuse, (255 255 255 1))"
                                      : "Sprite.SetVector(Diffuse, (255 255 0 1))")
                << "particle " << i;
        }
    }
}

// The 16 values of the matrix a SetMatrix call of the log set.
std::vector<float> matrixOf(const std::string& call) {
    std::vector<float> values;
    // The last opening bracket is the one before the numbers; the first opens the argument list.
    // strtof skips the spaces between values and also reads inf and nan, which the non-finite test
    // relies on.
    const char* at = call.c_str() + call.rfind('(') + 1;
    for (char* end = nullptr; values.size() < 16; at = end) {
        values.push_back(std::strtof(at, &end));
        if (end == at) break;
    }
    return values;
}

// World is scaling (1, 1, 1) times the translation, worked out in full: a
// coordinate that is not finite makes its column NaN in the first three
// rows (0 x inf and 0 x NaN are NaN) and stands as it is in the fourth.
TEST_F(FrameCallsTest, ParticleWorldAtANonFinitePositionIsTheProductNotTheTranslation) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The finite position is the control: it must give the plain identity rows with 4, 5, 6 below.
    for (const Vec3 position : {Vec3{inf, 2, -3}, Vec3{1, -inf, nan}, Vec3{4, 5, 6}}) {
        SCOPED_TRACE(testing::Message() << position.x << " " << position.y << " " << position.z);
        log.clear();
        g_graphics.device->BeginScene();
        g_graphics.drawParticle(position, 255, 255, 0);
        g_graphics.device->EndScene();
        const CallLog world = every("Sprite.SetMatrix(g_mWorld, ");
        ASSERT_EQ(world.size(), 1u);
        const std::vector<float> m = matrixOf(world[0]);
        ASSERT_EQ(m.size(), 16u) << world[0];
        const float t[4] = {position.x, position.y, position.z, 1};
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Values are stored row by row, so the y translation, row 3 column 1, is m[13].
                const float value = m[row * 4 + column];
                float expected = row == 3 ? t[column] : row == column ? 1.0f : 0.0f;
                // For x = inf, column 0 is NaN in rows 0 to 2, even on the diagonal, where 1 gains
                // 0 x inf, and inf in row 3. The fourth column stays finite because t[3] is 1.
                if (row < 3 && column < 3 && !std::isfinite(t[column])) expected = nan;
                // NaN is unequal to itself, so EXPECT_EQ would fail on a correct result;
                // infinities do compare equal and take the other branch.
                if (std::isnan(expected)) {
                    EXPECT_TRUE(std::isnan(value)) << row << "," << column << ": " << value;
                } else {
                    EXPECT_EQ(value, expected) << row << "," << column;
                }
            }
        }
    }
}

}  // namespace
