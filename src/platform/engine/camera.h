// Camera: an orthographic view along the camera's +z (left-handed, y up). Converts between
// screen pixels (origin bottom-left), viewport and world points, and gives the renderer its
// view and projection matrices. The viewport's pixel size comes from Screen and rect.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace quillow {

class Camera final : public Component {
public:
    using RegistryType = Camera;
    Camera();
    ~Camera() override;

    // The enabled camera on an active object tagged "MainCamera" (the first one), else the
    // first enabled active camera, else nullptr.
    static Camera* main();

    float orthographicSize = 5.f;  // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    Rect rect{0, 0, 1, 1};  // normalised viewport on the screen
    float depth = 0;        // draw order among cameras, lower first
    int cullingMask = ~0;   // layers drawn

    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;
    float aspect() const;  // pixel width / height

    // Screen (x, y pixels) → ray from the near plane along the camera's forward.
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    // World → (x, y pixels, z = distance in front of the camera along its forward).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // (x, y pixels, z = distance in front of the camera) → world.
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;

    // World → camera space (left-handed, +z forward, no scale).
    Matrix4x4 worldToCameraMatrix() const;
    // Camera space → normalised device coordinates: x, y in [-1, 1] across the view, z from
    // -1 at the near plane to +1 at the far plane. Usable with OpenGL as it stands.
    Matrix4x4 projectionMatrix() const;
};

}  // namespace quillow
