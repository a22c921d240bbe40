// SPDX-License-Identifier: MIT
// Particles: each one a round dot of constant size on screen, drawn from
// one unit quad of the particle geometry.

float4x4 g_mWorld;                  // the particle's translation
float4x4 g_mView;
float4x4 g_mWorldViewProjection;
float4x4 g_mViewProjection;         // places "particlePos" on the screen
float4   g_CamPos;                  // eye x, y, z (w unused)

float    Scale = 0.05;              // the dot's quad is Scale x 280 pixels across
bool     hasTexture = false;        // there is no particle texture
float4   Diffuse = { 1, 1, 1, 1 };  // saturated to 0..1 when drawn
float4   particlePos = { 0, 0, 0, 1 };

technique RenderSceneWithTexture1Light
{
    pass P0
    {
        // The device's own alpha test (100 of 255) and source-alpha blend
        // cut the disc out of the quad.
        VertexShader = SpriteBillboard;
        PixelShader  = SpriteDisc;
    }
}
