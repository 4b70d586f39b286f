#include "screens/layout_helpers.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace quillow {

namespace {

// Exact comparison without a tolerance: the smallest difference counts as a changed area.
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

Vector2 ScreenSize() {
    return Vector2(float(Screen::width()), float(Screen::height()));
}

// Moves `from` towards `to` by at most `step` along the straight line, stopping on it.
Vector3 MoveTowards(const Vector3& from, const Vector3& to, float step) {
    const Vector3 d = to - from;
    const float len = glm::length(d);
    // Returning the target itself lets callers detect arrival. The zero test prevents a division
    // by zero even if step is negative.
    if (len <= step || len == 0.f) return to;
    return from + d / len * step;
}

float SquaredDistance(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return glm::dot(d, d);
}

}  // namespace

// ---- SafeAreaFitter ----

void SafeAreaFitter::Awake() {
    if (std::find(helpers.begin(), helpers.end(), this) == helpers.end()) helpers.push_back(this);
    canvas = GetComponent<Canvas>();
    rectTransform = GetComponent<RectTransform>();
    // The first fitter to wake records the starting state for all. Later ones must not overwrite
    // it, or a change not yet reported would be lost.
    if (!screenChangeVarsInitialized) {
        lastOrientation = Screen::orientation();
        lastResolution = ScreenSize();
        lastSafeArea = Screen::safeArea();
        screenChangeVarsInitialized = true;
    }
}

void SafeAreaFitter::OnDestroy() {
    // The list holds raw pointers, so a destroyed fitter left in it would be dereferenced by the
    // next Update.
    helpers.erase(std::remove(helpers.begin(), helpers.end(), this), helpers.end());
}

void SafeAreaFitter::ApplySafeArea() {
    RectTransform* target = SafeAreaTransform.get();
    if (!target) return;
    const Rect a = Screen::safeArea();
    // Anchors are fractions of the screen: on 1000 by 2000 pixels, an area at y 100 with height
    // 1800 gives 0.05 and 0.95. The minimum of 1 avoids dividing by a zero size.
    const float w = float(std::max(Screen::width(), 1)), h = float(std::max(Screen::height(), 1));
    target->anchorMin = Vector2(a.x / w, a.y / h);
    target->anchorMax = Vector2((a.x + a.width) / w, (a.y + a.height) / h);
}

Vector2 SafeAreaFitter::GetCanvasSize() {
    // The first registered fitter's own rectangle stands for the canvas; with none, the size is
    // zero.
    if (helpers.empty() || !helpers.front()->rectTransform) return Vector2(0.f);
    const Rect r = helpers.front()->rectTransform->rect();
    return Vector2(r.width, r.height);
}

Vector2 SafeAreaFitter::GetSafeAreaSize() {
    for (SafeAreaFitter* f : helpers)
        if (RectTransform* t = f->SafeAreaTransform.get()) {
            const Rect r = t->rect();
            return Vector2(r.width, r.height);
        }
    return GetCanvasSize();
}

void SafeAreaFitter::Update() {
    // The first live fitter on screen watches: a hidden screen's component does not run.
    for (SafeAreaFitter* f : helpers)
        if (f->gameObject()->activeInHierarchy() && f->enabled()) {
            if (f != this) return;
            break;
        }
    if (mobile) {
        if (Screen::orientation() != lastOrientation) OrientationChanged();
        SafeAreaChanged();
    } else {
        // Listeners to this event run before SafeAreaChanged, so they still see the old anchors.
        if (ScreenSize() != lastResolution) ResolutionChanged();
        // A desktop has no notch, but a full-screen toggle moves the safe area with the window.
        SafeAreaChanged();
    }
}

void SafeAreaFitter::OrientationChanged() {
    lastOrientation = Screen::orientation();
    // The size is recorded with the orientation, so both describe the same state when the
    // listeners run.
    lastResolution = ScreenSize();
    isLandscape = lastOrientation == ScreenOrientation::LandscapeLeft ||
                  lastOrientation == ScreenOrientation::LandscapeRight;
    onOrientationChange.Invoke();
}

void SafeAreaFitter::ResolutionChanged() {
    const Vector2 size = ScreenSize();
    if (size == lastResolution) return;
    lastResolution = size;
    // A square window counts as portrait. The flag is set before the event, so listeners read the
    // new value.
    isLandscape = size.y < size.x;
    onResolutionChange.Invoke();
}

void SafeAreaFitter::SafeAreaChanged() {
    const Rect area = Screen::safeArea();
    if (SameRect(area, lastSafeArea)) return;
    lastSafeArea = area;
    // A copy: a listener may add or remove fitters.
    const std::vector<SafeAreaFitter*> all = helpers;
    // Hidden fitters are refitted too: their own Update does not run, and their screens may open
    // later.
    for (SafeAreaFitter* f : all) f->ApplySafeArea();
}

void SafeAreaFitter::ResetShared() {
    onOrientationChange = {};
    onResolutionChange = {};
    isLandscape = false;
    // Makes the next Awake record the screen afresh. The list of fitters is left alone, as each
    // removes itself in OnDestroy.
    screenChangeVarsInitialized = false;
    lastOrientation = ScreenOrientation::Portrait;
    lastResolution = Vector2(0.f);
    lastSafeArea = Rect{};
}

// ---- CanvasController ----

void CanvasController::Apply() {
    const float aspect = float(Screen::width()) / float(std::max(Screen::height(), 1));
    // A landscape window keeps the blend: matched to its height, a 1920-unit-tall layout would
    // shrink every screen to a third of a desktop window.
    const bool wide = aspect > 0.6f && aspect <= 1.f;
    // 1 matches the height. A 768 by 1024 window (0.75) gets it; 1080 by 1920 (0.5625) and 1920 by
    // 1080 (1.78) get narrowMatch.
    for (auto& ref : canvasList)
        if (CanvasScaler* s = ref.get()) s->matchWidthOrHeight = wide ? 1.f : narrowMatch;
}

// ---- decorations ----

bool PointerMovedOnto(const RectTransform* rect, bool& over) {
    const bool was = over;
    // Only a moving pointer counts: an element that slides under a still cursor wakes nothing.
    if (Input::mousePositionDelta() == Vector2(0.f)) return false;
    const Vector3 p = Input::mousePosition();
    over = rect && rect->ContainsScreenPoint(Vector2(p.x, p.y));
    return over && !was;
}

void ScaleInOut::OnEnable() {
    done_ = 0;
    resting_ = false;
}

void ScaleInOut::Update() {
    const bool woken = PointerMovedOnto(GetComponent<RectTransform>(), pointerOver_);
    if (resting_) {
        if (!woken && Time::unscaledTimeAsDouble() < restUntil_) return;
        // The frame that ends a rest may span the whole pause: the pulse starts on the next.
        resting_ = false;
        done_ = 0;
        return;
    }
    Transform* t = transform();
    const Vector3 target = up ? maxScale : minScale;
    // Unscaled: the pulse keeps going while the game's time stands still.
    t->SetLocalScale(MoveTowards(t->localScale(), target, speed * Time::unscaledDeltaTime()));
    if (SquaredDistance(t->localScale(), target) >= 1e-10f) return;
    up = !up;
    // Back at the small size: one pulse done.
    if (up && cycles > 0 && ++done_ >= cycles) {
        resting_ = true;
        restUntil_ = Time::unscaledTimeAsDouble() + restSeconds;
    }
}

void RotateTut::Start() {
    Transform* pointer = pointerObj.get();
    if (pointer && !points.empty() && points.front())
        pointer->SetLocalPosition(points.front()->localPosition());
}

void RotateTut::Update() {
    Transform* pointer = pointerObj.get();
    if (!pointer || points.empty()) return;
    // Restarts at the first point if the index no longer fits the list.
    if (currentPoint < 0 || currentPoint >= int(points.size())) currentPoint = 0;
    Transform* point = points[size_t(currentPoint)].get();
    // A missing point is not skipped: the pointer waits where it is.
    if (!point) return;
    const Vector3 goal = point->localPosition();
    // Uses the game's time, unlike ScaleInOut, so the pointer stops when that time stands still.
    pointer->SetLocalPosition(MoveTowards(pointer->localPosition(), goal, speed * Time::deltaTime()));
    if (SquaredDistance(pointer->localPosition(), goal) < 1e-10f)
        currentPoint = (currentPoint + 1) % int(points.size());
}

void RunningLight::Update() {
    const float x1 = currentX1;
    if (x1 >= float(midX)) startTail2 = true;
    if (x1 >= float(endX)) {
        startTail1 = false;
        // Clearing the counter also stops the midX test from starting the second point again. The
        // first point itself stays drawn at the end until the second arrives and both return to
        // zero.
        currentX1 = 0.f;
    }
    if (currentX2 >= float(endX)) {
        currentX2 = 0.f;
        startTail2 = false;
        startTail1 = true;
        points[0] = points[1] = Vector3(0.f);
    }
    // The ends are tested before the step, so a point can pass endX by up to one step: with endX
    // 100, 99 plus a step of 3 shows 102.
    const float step = moveSpeed * Time::deltaTime();
    if (startTail1) {
        currentX1 += step;
        points[0] = Vector3(currentX1, 0.f, 0.f);
    }
    if (startTail2) {
        currentX2 += step;
        points[1] = Vector3(currentX2, 0.f, 0.f);
    }
}

void RotateObject::Update() {
    Transform* t = transform();
    // Adds to the angles read back from the transform, so a rotation set elsewhere is carried on
    // from, not overwritten.
    t->SetLocalEulerAngles(t->localEulerAngles() + rotateSpeed * Time::deltaTime());
}

}  // namespace quillow
