/*
 * Implements interpolation, rotation building and affine transforms on GLM as functions without
 * shared state. Normalized is the common guard: it answers zero for vectors too short to have a
 * direction, and the rotation builders test for that and return the identity. Clamped
 * interpolations limit t first and then share the unclamped arithmetic where a twin exists. Euler
 * and EulerAngles depend on the same axis order, so a change to one needs the matching change in
 * the other.
 */
#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>

namespace quillow {

Color Lerp(const Color& a, const Color& b, float t) {
    t = math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A direction too short to normalise becomes zero, and GetPoint then returns the origin for any
// finite distance.
Ray::Ray(const Vector3& o, const Vector3& d) : origin(o), direction(math::Normalized(d)) {}

namespace math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalized(axis);
    // A zero axis would otherwise give a quaternion that is not of unit length.
    if (n == Vector3(0.f)) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quaternion Euler(const Vector3& d) {
    // z first, then x, then y.
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

float Repeat360(float degrees) {
    // fmod keeps the sign of its input: 750 gives 30 at once, while -30 stays -30 and becomes 330
    // below.
    float r = std::fmod(degrees, 360.f);
    if (r < 0) r += 360.f;
    // fmod can round a tiny negative to exactly 360.
    if (r >= 360.f) r -= 360.f;
    return r;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]. For M = Ry * Rx * Rz: m(1,2) = -sin x, m(1,0) = cos x sin z,
    // m(1,1) = cos x cos z, m(0,2) = sin y cos x, m(2,2) = cos y cos x.
    float m12 = m[2][1], m10 = m[0][1], m11 = m[1][1], m02 = m[2][0], m22 = m[2][2];
    // Rounding can push the sine slightly past 1, where asin returns NaN.
    float sx = std::clamp(-m12, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    // Near x = 90 or -90 degrees cos x vanishes, and with it both arguments of each atan2. The
    // limit is reached at about 89.7 degrees.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Gimbal lock: only y +- z is defined; put it all in y.
        z = 0;
        // With z = 0 the matrix is Ry * Rx, whose first column is (cos y, 0, -sin y).
        float m00 = m[0][0], m20 = m[0][2];
        y = std::atan2(-m20, m00);
    }
    return {Repeat360(x * kRad2Deg), Repeat360(y * kRad2Deg), Repeat360(z * kRad2Deg)};
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Normalized(from), b = Normalized(to);
    if (a == Vector3(0.f) || b == Vector3(0.f)) return Identity();
    float d = glm::dot(a, b);
    if (d >= 1.f - 1e-6f) return Identity();
    // Opposite directions have a zero cross product, so any perpendicular axis serves for the half
    // turn. If a lies along x, the first try vanishes and the y axis is used.
    if (d <= -1.f + 1e-6f) {
        Vector3 axis = glm::cross(Vector3(1, 0, 0), a);
        if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    Vector3 axis = glm::cross(a, b);
    // Since 1 + cos equals 2 cos² of the half angle, this is the half-angle quaternion up to a
    // scale. At 90 degrees d is 0 and w normalises to 0.707, the cosine of 45.
    Quaternion q(1.f + d, axis.x, axis.y, axis.z);
    return glm::normalize(q);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalized(forward);
    if (f == Vector3(0.f)) return Identity();
    Vector3 r = glm::cross(up, f);
    // With up parallel to forward, or zero, no right vector exists, so the shortest turn from +z
    // is used.
    if (SqrMagnitude(r) < 1e-12f) return FromToRotation({0, 0, 1}, f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local x, y, z in world
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle; angles under about 0.16 degrees read as 0.
    float d = std::min(std::fabs(glm::dot(a, b)), 1.f);
    return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

float Magnitude(const Vector3& v) {
    return std::sqrt(glm::dot(v, v));
}
float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
float Distance(const Vector3& a, const Vector3& b) {
    return Magnitude(a - b);
}
float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}

Vector3 Normalized(const Vector3& v) {
    float m = Magnitude(v);
    return m > kEpsilon ? v / m : Vector3(0.f);
}

float Angle(const Vector3& a, const Vector3& b) {
    float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denom < 1e-15f) return 0.f;
    float c = std::clamp(glm::dot(a, b) / denom, -1.f, 1.f);
    return std::acos(c) * kRad2Deg;
}

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.f, 1.f);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sq = glm::dot(d, d);
    // The sign test is needed because squaring would hide a negative delta, which moves away from
    // the target. From the origin to (3, 4, 0) with delta 2, the distance is 5 and the result
    // (1.2, 1.6, 0).
    if (sq == 0.f || (maxDistanceDelta >= 0.f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    float dist = std::sqrt(sq);
    return current + d / dist * maxDistanceDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Clamp01(t);
    float la = Magnitude(a), lb = Magnitude(b);
    if (la < kEpsilon || lb < kEpsilon) return LerpUnclamped(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float len = LerpUnclamped(la, lb, t);
    float c = std::clamp(glm::dot(na, nb), -1.f, 1.f);
    float theta = std::acos(c);
    if (theta < 1e-5f) return na * len;  // same direction: only the length changes
    Vector3 axis = glm::cross(na, nb);
    if (SqrMagnitude(axis) < 1e-12f) {
        // Opposite directions: any great arc will do; pick one perpendicular to a.
        axis = glm::cross(na, Vector3(1, 0, 0));
        if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(na, Vector3(0, 1, 0));
    }
    // Turns a's direction by a share of the angle, then applies the blended length: (2, 0, 0) to
    // (0, 4, 0) at t = 0.5 turns 45 degrees with length 3, giving about (2.12, 2.12, 0).
    Quaternion q = glm::angleAxis(theta * t, glm::normalize(axis));
    return (q * na) * len;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = SqrMagnitude(v);
    // Comparing squares avoids a root for short vectors, and a zero vector never reaches the
    // division.
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    // Scaling the rotation's columns equals R * S, so scale acts along the local axes before the
    // rotation. r must be of unit length.
    glm::mat3 rm = glm::mat3_cast(r);
    Matrix4x4 m(1.f);
    m[0] = Vector4(rm[0] * s.x, 0.f);
    m[1] = Vector4(rm[1] * s.y, 0.f);
    m[2] = Vector4(rm[2] * s.z, 0.f);
    m[3] = Vector4(t, 1.f);
    return m;
}

Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) {
    // The bottom row is not read and there is no divide by w, so projection matrices do not work
    // here.
    return Vector3(m[0]) * p.x + Vector3(m[1]) * p.y + Vector3(m[2]) * p.z + Vector3(m[3]);
}
Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v) {
    return Vector3(m[0]) * v.x + Vector3(m[1]) * v.y + Vector3(m[2]) * v.z;
}
}  // namespace math
}  // namespace quillow
