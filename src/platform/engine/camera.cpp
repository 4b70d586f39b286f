/*
 * Converts points between world, viewport and screen space for an orthographic view, passing
 * through the camera's own axes. Results are worked out on each call from the transform, the
 * screen size and rect, so a resize or a camera move shows in the next one. The screen conversions
 * chain the viewport ones with pixelRect and carry z through unchanged.
 */
#include "platform/engine/camera.h"

#include <algorithm>

#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace quillow {

Camera::Camera() = default;
Camera::~Camera() = default;

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    w->ForEachActive<Camera>([&](Camera& c) {
        if (!any) any = &c;
        if (!tagged && c.CompareTag("MainCamera")) tagged = &c;
    });
    return tagged ? tagged : any;
}

Rect Camera::pixelRect() const {
    float sw = float(Screen::width()), sh = float(Screen::height());
    return Rect{rect.x * sw, rect.y * sh, rect.width * sw, rect.height * sh};
}
int Camera::pixelWidth() const {
    // Adding 0.5 before the cut rounds to the nearest pixel, so 640.5 gives 641; pixelRect keeps
    // the fraction.
    return int(pixelRect().width + 0.5f);
}
int Camera::pixelHeight() const {
    return int(pixelRect().height + 0.5f);
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Unit scale keeps the object's own scale from zooming the view.
    return glm::inverse(math::TRS(t->position(), t->rotation(), Vector3(1.f)));
}

Matrix4x4 Camera::projectionMatrix() const {
    float h = orthographicSize, w = orthographicSize * aspect();
    float n = nearClipPlane, f = farClipPlane;
    Matrix4x4 m(1.f);
    m[0][0] = w != 0 ? 1.f / w : 0.f;
    m[1][1] = h != 0 ? 1.f / h : 0.f;
    // With near 0.3 and far 1000, z = 0.3 gives (0.6 - 1000.3) / 999.7 = -1 and z = 1000 gives +1.
    m[2][2] = f != n ? 2.f / (f - n) : 0.f;
    m[3][2] = f != n ? -(f + n) / (f - n) : 0.f;
    return m;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 c = math::MultiplyPoint(worldToCameraMatrix(), world);
    float h = orthographicSize, w = orthographicSize * aspect();
    return {w != 0 ? c.x / w * 0.5f + 0.5f : 0.5f, h != 0 ? c.y / h * 0.5f + 0.5f : 0.5f, c.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    float h = orthographicSize, w = orthographicSize * aspect();
    // Undoes WorldToViewportPoint: at size 5 and aspect 2 the half width is 10, so x = 0.75
    // becomes 0.25 * 2 * 10 = 5.
    Vector3 c((v.x - 0.5f) * 2.f * w, (v.y - 0.5f) * 2.f * h, v.z);
    const Transform* t = transform();
    return t->position() + t->rotation() * c;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.f, r.height > 0 ? (s.y - r.y) / r.height : 0.f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    // The z passed in is ignored: the ray starts on the near plane.
    Vector3 origin = ScreenToWorldPoint(Vector3(s.x, s.y, nearClipPlane));
    return Ray(origin, transform()->forward());
}

}  // namespace quillow
