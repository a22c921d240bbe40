#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "gfx/graphics.h"
#include "tests/gfx/graphics_startup.h"
#include "tests/gfx/recording.h"

namespace {

// Puts recording wrappers in place of the device, the line and both effects
// for one test, and takes them out again.
class FrameCallsTest : public ::testing::Test {
protected:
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

    void TearDown() override {
        g_graphics.device = realDevice_;
        g_graphics.line = realLine_;
        g_graphics.effects["Clay"] = realClay_;
        g_graphics.effects["Sprite"] = realSprite_;
        g_graphics.effectSlot = realSprite_;
    }

    // The calls from the first one that starts with prefix on.
    CallLog from(const std::string& prefix, std::size_t count) const {
        auto it = std::find_if(log.begin(), log.end(),
                               [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
        CallLog part;
        for (; it != log.end() && part.size() < count; ++it) part.push_back(*it);
        return part;
    }

    CallLog log;
    std::unique_ptr<RecordingLine> line_;

private:
    IDirect3DDevice9* realDevice_ = nullptr;
    ID3DXLine* realLine_ = nullptr;
    ID3DXEffect* realClay_ = nullptr;
    ID3DXEffect* realSprite_ = nullptr;
    std::unique_ptr<RecordingDevice> device_;
    std::unique_ptr<RecordingEffect> clay_, sprite_;
};

TEST_F(FrameCallsTest, BeginFrameClearsOpensAndFeedsBothEffects) {
    g_graphics.camera.eye = {1.5f, 2.5f, 3.5f};
    g_graphics.camera.target = {-4.0f, 25.0f, 0.0f};
    g_graphics.beginFrame();
    g_graphics.device->EndScene();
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
    g_graphics.camera.target = {0, 25, 0};
    g_graphics.camera.updateEye();
    g_graphics.drawGroundGrid();

    CallLog expected;
    auto bracket = [&](const std::string& ends) {
        expected.push_back("line.Begin()");
        expected.push_back("line.DrawTransform(" + ends + ", 2, 0xFF808080)");
        expected.push_back("line.End()");
    };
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
    EXPECT_EQ(log, expected);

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

TEST_F(FrameCallsTest, ParticleIsDrawnThroughEveryPassOfTheSpriteEffect) {
    g_graphics.device->BeginScene();
    g_graphics.drawParticle({15, 30, 15}, 255, 255, 0);
    g_graphics.device->EndScene();

    EXPECT_EQ(log.at(1), "Sprite.SetMatrix(g_mWorld, (1 0 0 0 0 1 0 0 0 0 1 0 15 30 15 1))");
    EXPECT_EQ(log.at(2).rfind("Sprite.SetMatrix(g_mView, ", 0), 0u);
    EXPECT_EQ(log.at(3).rfind("Sprite.SetMatrix(g_mWorldViewProjection, ", 0), 0u);
    EXPECT_EQ(log.at(4).rfind("Sprite.SetMatrix(g_mViewProjection, ", 0), 0u);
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
    EXPECT_EQ(log.at(log.size() - 2), "Sprite.End()");
    EXPECT_EQ(g_graphics.effectSlot, g_graphics.effects["Sprite"]);
}

}  // namespace
