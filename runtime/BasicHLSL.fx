// SPDX-License-Identifier: MIT
// A plain model effect: position by the world-view-projection matrix and a
// flat colour. The scene selects its technique and feeds the camera
// position every frame but draws nothing with it.

float4x4 g_mWorld;
float4x4 g_mWorldViewProjection;
float4   g_CamPos;                               // eye x, y, z (w unused)
float4   Diffuse = { 0.8, 0.8, 0.8, 1 };

technique RenderSceneWithTexture1Light
{
    pass P0
    {
        VertexShader = ClayTransform;
        PixelShader  = ClayFlat;
    }
}
