// SPDX-License-Identifier: MIT
// The D3DX 9 matrices: row vectors, row-major storage, left-handed, y up,
// each entry computed in single precision. A null argument yields null.

#include <cmath>

#include "platform/d3d/d3dx9.h"

namespace {

D3DXVECTOR3 subtract(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The x axis crossed with the y axis gives the z axis: (1, 0, 0) and (0, 1, 0) yield (0, 0, 1).
// Swapping the arguments flips the sign.
D3DXVECTOR3 cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

D3DXVECTOR3 normalize(const D3DXVECTOR3& v) {
    const float length = std::sqrt(dot(v, v));
    // A zero vector stays zero; dividing by its length would fill the matrix with NaN.
    if (length == 0.0f) return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    if (out == nullptr) return nullptr;
    *out = D3DXMATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn,
                                       float zf) {
    if (out == nullptr) return nullptr;
    // A fovy of 90 degrees gives ys = 1, and an aspect of 2 then gives xs = 0.5. Depth runs from 0
    // to 1: with zn = 1 and zf = 2 the third column holds 2 and -2, so z = 1 maps to 0 and z = 2
    // maps to 2, which w = 2 divides to 1. zn and zf must differ.
    const float ys = 1.0f / std::tan(fovy / 2.0f);
    const float xs = ys / aspect;
    *out = D3DXMATRIX{
        {{xs, 0, 0, 0}, {0, ys, 0, 0}, {0, 0, zf / (zf - zn), 1}, {0, 0, -zn * zf / (zf - zn), 0}}};
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    if (out == nullptr || eye == nullptr || at == nullptr || up == nullptr) return nullptr;
    const D3DXVECTOR3 z = normalize(subtract(*at, *eye));
    // When up is parallel to the view direction the cross product is zero, so x and y are zero too
    // and the view collapses onto z.
    const D3DXVECTOR3 x = normalize(cross(*up, z));
    // Needs no normalizing, since z and x are perpendicular unit vectors.
    const D3DXVECTOR3 y = cross(z, x);
    *out = D3DXMATRIX{{{x.x, y.x, z.x, 0},
                       {x.y, y.y, z.y, 0},
                       {x.z, y.z, z.z, 0},
                       {-dot(x, *eye), -dot(y, *eye), -dot(z, *eye), 1}}};
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    if (out == nullptr || a == nullptr || b == nullptr) return nullptr;
    D3DXMATRIX product;  // out may be a or b
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            product.m[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] +
                              a->m[r][2] * b->m[2][c] + a->m[r][3] * b->m[3][c];
        }
    }
    *out = product;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
    if (out == nullptr) return nullptr;
    *out = D3DXMATRIX{{{sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, sz, 0}, {0, 0, 0, 1}}};
    return out;
}

// The offset goes in the last row, which a row vector with w = 1 adds to its position.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    if (out == nullptr) return nullptr;
    *out = D3DXMATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
    return out;
}
