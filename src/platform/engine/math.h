// Vector, quaternion and matrix helpers on GLM, with the engine's conventions: a left-handed
// world with y up, cameras looking along their +z, Euler angles in degrees applied z, then x,
// then y (rotation = Ry * Rx * Rz). Header-light: used everywhere, so keep it small.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace quillow {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // w, x, y, z; identity is Quaternion(1, 0, 0, 0)
using Matrix4x4 = glm::mat4;   // column-major, column vectors (M * p)

// RGBA colour, components in [0, 1].
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
Color Lerp(const Color& a, const Color& b, float t);  // t clamped to [0, 1]

// Rectangle in pixels or normalised units: x, y of the lower-left corner, then width, height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

// A half-line: direction is normalised on construction.
struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d);
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;
constexpr float kEpsilon = 1e-5f;

// The identity quaternion.
inline Quaternion Identity() {
    return Quaternion(1.f, 0.f, 0.f, 0.f);
}

// Rotation of Euler angles in degrees: z first, then x, then y (Ry * Rx * Rz).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3(x, y, z));
}
// Euler angles in degrees of a rotation, each in [0, 360), such that Euler(EulerAngles(q))
// is the same rotation as q.
Vector3 EulerAngles(const Quaternion& q);
// Rotation by an angle in degrees about an axis (need not be normalised).
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Shortest rotation taking direction from to direction to.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Rotation whose +z is forward and whose +y is as close to up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
// Quaternion spherical interpolation along the shortest arc; t clamped to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

// Angle in degrees between two vectors; 0 when either is (nearly) zero.
float Angle(const Vector3& a, const Vector3& b);
// Unit vector, or zero when the length is below 1e-5.
Vector3 Normalized(const Vector3& v);
float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
// Linear interpolation; t clamped to [0, 1].
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// Moves current toward target by at most maxDistanceDelta, never overshooting.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
float MoveTowards(float current, float target, float maxDelta);
// Vector spherical interpolation: the direction turns along the great arc about the origin and
// the length changes linearly; t clamped to [0, 1]. Falls back to Lerp when either is zero.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
// Clamps the length of v to at most maxLength.
Vector3 ClampMagnitude(const Vector3& v, float maxLength);

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
int Clamp(int v, int lo, int hi);
// Angle in degrees mapped into [0, 360).
float Repeat360(float degrees);

// Transform-style matrix: translation * rotation * scale.
Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p);   // affine point (w = 1)
Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v);  // direction (w = 0)

}  // namespace math
}  // namespace quillow
