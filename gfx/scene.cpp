// SPDX-License-Identifier: MIT
#include "gfx/color.h"
#include "gfx/effect_requirements.h"
#include "gfx/graphics.h"
#include "gfx/quad_geometry.h"

namespace {

constexpr D3DCOLOR kClearColor = 0x4D000080;  // dark blue
constexpr D3DCOLOR kGridColor = 0xFF808080;   // opaque grey
constexpr int kGridHalfExtent = 15;
constexpr int kGridStep = 3;

D3DXVECTOR3 toD3DX(const Vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

void Graphics::beginFrame() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColor, 1.0f, 0);
    device->BeginScene();

    // g_CamPos is the 16 bytes from the camera's eye on: the eye, then the
    // target's x, the field after it. An effect may read that fourth float,
    // so it is the target's x and not a w of 1.
    const float camPos[4] = {camera.eye.x, camera.eye.y, camera.eye.z, camera.target.x};
    for (const char* name : {"Clay", "Sprite"}) {
        effects[name]->SetTechnique(kSceneTechnique);
        effects[name]->SetValue("g_CamPos", camPos, sizeof camPos);
    }
}

void Graphics::drawGroundGrid() {
    const D3DXVECTOR3 eye = toD3DX(camera.eye), target = toD3DX(camera.target),
                      up = toD3DX(camera.up);
    D3DXMatrixLookAtLH(&camera.view, &eye, &target, &up);
    D3DXMATRIX transform;
    D3DXMatrixMultiply(&transform, &camera.view, &camera.projection);

    const float e = static_cast<float>(kGridHalfExtent);
    for (int x = -kGridHalfExtent; x <= kGridHalfExtent; x += kGridStep) {
        const D3DXVECTOR3 ends[2] = {{static_cast<float>(x), 0.0f, -e},
                                     {static_cast<float>(x), 0.0f, e}};
        line->Begin();
        line->DrawTransform(ends, 2, &transform, kGridColor);
        line->End();
    }
    for (int z = -kGridHalfExtent; z <= kGridHalfExtent; z += kGridStep) {
        const D3DXVECTOR3 ends[2] = {{-e, 0.0f, static_cast<float>(z)},
                                     {e, 0.0f, static_cast<float>(z)}};
        line->Begin();
        line->DrawTransform(ends, 2, &transform, kGridColor);
        line->End();
    }
}

void Graphics::drawLine(const Vec3& from, const Vec3& to, float r, float g, float b) {
    D3DXMATRIX transform;
    D3DXMatrixMultiply(&transform, &camera.view, &camera.projection);
    line->SetWidth(1.0f);
    line->Begin();
    const D3DXVECTOR3 ends[2] = {toD3DX(from), toD3DX(to)};
    line->DrawTransform(ends, 2, &transform, packOpaqueColor(r, g, b));
    line->End();
}

void Graphics::drawParticle(const Vec3& position, float r, float g, float b) {
    effectSlot = effects["Sprite"];

    D3DXMATRIX scaling, translation, world;
    // The quad's size is the effect's Scale; this scaling is the identity. It
    // stays, product and all: for a position with an infinity or a NaN the
    // product is not the bare translation (0 x inf is NaN in every column),
    // and a body gone non-finite is drawn by that product.
    D3DXMatrixScaling(&scaling, 1.0f, 1.0f, 1.0f);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    D3DXMatrixMultiply(&world, &scaling, &translation);
    effectSlot->SetMatrix("g_mWorld", &world);
    effectSlot->SetMatrix("g_mView", &camera.view);

    D3DXMATRIX worldView, worldViewProjection, viewProjection;
    D3DXMatrixMultiply(&worldView, &world, &camera.view);
    D3DXMatrixMultiply(&worldViewProjection, &worldView, &camera.projection);
    effectSlot->SetMatrix("g_mWorldViewProjection", &worldViewProjection);
    D3DXMatrixMultiply(&viewProjection, &camera.view, &camera.projection);
    effectSlot->SetMatrix("g_mViewProjection", &viewProjection);

    // Depth writes and culling off here, the depth test off below. Nothing
    // sets them back: from the first particle on they are the device's states
    // for the rest of the run, and only what is drawn before it is depth
    // tested. Saving and restoring them would change the calls every
    // particle makes.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    effectSlot->SetFloat("Scale", 0.05f);
    effectSlot->SetBool("hasTexture", FALSE);
    const D3DXVECTOR4 diffuse{r, g, b, 1.0f};
    effectSlot->SetVector("Diffuse", &diffuse);

    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);

    device->SetVertexDeclaration(quadDeclaration);
    device->SetStreamSource(0, quadVertexBuffer, 0, kQuadVertexStride);
    device->SetIndices(quadIndexBuffer);

    UINT passes = 0;
    effectSlot->Begin(&passes, 0);
    const D3DXVECTOR4 particlePos{position.x, position.y, position.z, 1.0f};
    for (UINT pass = 0; pass < passes; ++pass) {
        effectSlot->BeginPass(pass);
        effectSlot->SetVector("particlePos", &particlePos);
        effectSlot->CommitChanges();
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kVerticesPerQuad, 0, 2);
        effectSlot->EndPass();
    }
    effectSlot->End();
}
