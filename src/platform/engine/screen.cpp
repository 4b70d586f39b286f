/*
 * Holds display and application values in static members. The safe area and orientation are worked
 * out from the current size on every read until a caller sets one explicitly, so a resize needs no
 * further update.
 */
#include "platform/engine/screen.h"

#include "platform/engine/log.h"

namespace quillow {

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        LogError("Screen: size must be positive, got " + std::to_string(width) + "x" +
                 std::to_string(height));
        return;
    }
    width_ = width;
    height_ = height;
}

void Screen::SetDensity(float pixelsPerUnit) {
    density_ = pixelsPerUnit >= 1.f ? pixelsPerUnit : 1.f;  // also NaN
}

Rect Screen::safeArea() {
    if (safeAreaSet_) return safeArea_;
    return Rect{0, 0, float(width_), float(height_)};
}

void Screen::SetSafeArea(const Rect& area) {
    // The flag, not the stored rectangle, decides what safeArea() answers, so an area with zero or
    // negative width or height drops the override and full screen applies again.
    safeAreaSet_ = area.width > 0 && area.height > 0;
    safeArea_ = area;
}

ScreenOrientation Screen::orientation() {
    if (orientationSet_) return orientation_;
    return height_ >= width_ ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

void Screen::SetOrientation(ScreenOrientation o) {
    orientationSet_ = true;
    orientation_ = o;
}

void Screen::ClearOrientationOverride() {
    orientationSet_ = false;
}

void Screen::Reset() {
    width_ = 540;
    height_ = 960;
    density_ = 1.f;
    safeArea_ = {};
    safeAreaSet_ = false;
    orientationSet_ = false;
    orientation_ = ScreenOrientation::Portrait;
}

void Application::Reset() {
    targetFrameRate_ = 60;
    isFocused_ = true;
    quitRequested_ = false;
}

}  // namespace quillow
