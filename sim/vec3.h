#pragma once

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

// Unit vector of the same direction; a zero vector comes back unchanged.
Vec3 normalize(Vec3 v);
