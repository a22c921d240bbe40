// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

// A point or direction in world units, y up. Every operation rounds each
// component to a 32-bit float, so results match a plain single-precision
// evaluation of the same formula.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline Vec3 operator*(float s, Vec3 v) { return {s * v.x, s * v.y, s * v.z}; }
inline bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// x*x + y*y + z*z, summed left to right.
inline float squaredLength(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// Unit vector of the same direction, as v times the rounded 1 / |v|, not as
// three divisions: the step's spring directions are this to the bit. A
// vector of zero squared length comes back unchanged, so a spring whose ends
// coincide has the zero direction and pulls neither way.
inline Vec3 normalize(Vec3 v) {
    const float s = squaredLength(v);
    if (s == 0.0f) return v;
    const float len = std::sqrt(s);
    if (len == 0.0f) return v;
    const float inv = 1.0f / len;
    return v * inv;
}
