// The small components the screens share: SafeAreaFitter keeps a screen's content inside the
// display's safe area and tells listeners about orientation and resolution changes,
// CanvasController scales wide displays by height, and the decorations (ScaleInOut, RotateTut,
// RunningLight, RotateObject) animate an element once per frame while it is active.
#pragma once
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/screen.h"

namespace quillow {

class Canvas;
class CanvasScaler;
class RectTransform;
class Transform;

// One on each screen root that needs fitting; the first live one watches the screen.
class SafeAreaFitter final : public Component {
public:
    // Listeners called without arguments, in the order they were added.
    struct Event {
        std::vector<std::function<void()>> listeners;
        void AddListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
        void Invoke() const {
            for (const auto& fn : listeners) fn();
        }
    };

    static inline Event onOrientationChange;  // a phone turned
    static inline Event onResolutionChange;   // a desktop window resized or toggled full screen
    static inline bool isLandscape = false;
    static inline std::vector<SafeAreaFitter*> helpers;  // live fitters, in creation order
    static inline bool screenChangeVarsInitialized = false;
    static inline ScreenOrientation lastOrientation = ScreenOrientation::Portrait;
    static inline Vector2 lastResolution{0.f};
    static inline Rect lastSafeArea{};
    // Whether the game runs on a phone (orientation and safe-area watch) or a desktop (size).
    static inline bool mobile = false;

    ObjectRef<Canvas> canvas;
    ObjectRef<RectTransform> rectTransform;
    ObjectRef<RectTransform> SafeAreaTransform;  // the rectangle fitted; may be absent

    // Sets the anchors of SafeAreaTransform to the safe area's share of the canvas.
    void ApplySafeArea();
    static Vector2 GetCanvasSize();
    static Vector2 GetSafeAreaSize();
    static void OrientationChanged();
    static void ResolutionChanged();
    static void SafeAreaChanged();
    // Forgets the listeners and the last screen seen (a new scene, a test).
    static void ResetShared();

    void Awake() override;
    void Start() override { ApplySafeArea(); }
    // A screen shown again fits the safe area of now (it may have changed while it was hidden).
    void OnEnable() override { ApplySafeArea(); }
    void Update() override;
    void OnDestroy() override;
};

// Scales the canvases by height on portrait displays wider than 0.6 (tablets, a squarish
// window), so the phone layout is not cut at top and bottom; landscape keeps the scene's blend.
class CanvasController final : public Component {
public:
    std::vector<ObjectRef<CanvasScaler>> canvasList;
    // The match value left for narrow displays (the scene's own).
    float narrowMatch = 0.5f;

    void Start() override { Apply(); }
    // A desktop window changes shape while it runs: the choice follows it.
    void Update() override { Apply(); }
    void Apply();
};

// Pulses an element's scale between two sizes (a button that asks to be pressed). After a few
// pulses it rests at minScale, so a screen nobody touches stops redrawing; it pulses again after
// a long pause or when the pointer moves onto the element.
class ScaleInOut final : public Component {
public:
    Vector3 maxScale{1.1f};
    Vector3 minScale{1.f};
    float speed = 0.4f;  // scale units per second
    bool up = true;
    int cycles = 3;  // pulses (out and back) before a rest; 0: never rests
    // Unscaled seconds of rest before the next pulses: long, so that over time a screen left
    // alone costs well under 2% of a core (three pulses are about 2.5 s of full redraws).
    float restSeconds = 300.f;
    void OnEnable() override;
    void Update() override;
    bool resting() const { return resting_; }

private:
    int done_ = 0;
    bool resting_ = false;
    double restUntil_ = 0;
    bool pointerOver_ = false;
};

// Whether the pointer moved onto the element of `rect` this frame (it was elsewhere before);
// `over` carries the state from frame to frame. An idle animation wakes on it.
bool PointerMovedOnto(const RectTransform* rect, bool& over);

// Walks a pointer through waypoints in a loop (a tutorial hand).
class RotateTut final : public Component {
public:
    std::vector<ObjectRef<Transform>> points;
    ObjectRef<Transform> pointerObj;
    int currentPoint = 0;
    float speed = 300.f;  // units per second
    void Start() override;
    void Update() override;
};

// A light streak running along a line: the head runs to endX, the tail follows from midX.
class RunningLight final : public Component {
public:
    // The line's two points (head, tail), in the object's local x.
    Vector3 points[2]{};
    int endX = 100;
    int midX = 50;
    bool startTail2 = false;
    bool startTail1 = false;
    float currentX1 = 0.f;
    float currentX2 = 0.f;
    float moveSpeed = 100.f;
    void Start() override { startTail1 = true; }
    void Update() override;
};

// Spins an object about its local axes (degrees per second).
class RotateObject final : public Component {
public:
    Vector3 rotateSpeed{0.f, 0.f, 90.f};
    void Update() override;
};

}  // namespace quillow
