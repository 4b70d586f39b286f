// Screen and Application: the display's pixel size, safe area and orientation, and the
// application-wide flags. The app sets them on start and on every resize; tests set them too.
#pragma once
#include "platform/engine/math.h"

namespace quillow {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Sets the size; the safe area follows it (full screen) unless one was set explicitly.
    static void SetSize(int width, int height);
    // Drawable pixels per window unit (1 on an ordinary screen, 2 on a double-density one), so
    // distances a finger or pointer travels can be judged the same on every display.
    static float density() { return density_; }
    static void SetDensity(float pixelsPerUnit);  // values below 1 are taken as 1
    // Pixels, origin bottom-left. Full screen on desktop.
    static Rect safeArea();
    static void SetSafeArea(const Rect& area);  // an area of zero size returns to full screen
    // Portrait when height >= width, else LandscapeLeft (or an explicitly set orientation).
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    static void ClearOrientationOverride();
    static void Reset();  // 540 x 960, density 1, no overrides

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float density_ = 1.f;
    static inline Rect safeArea_{};
    static inline bool safeAreaSet_ = false;
    static inline bool orientationSet_ = false;
    static inline ScreenOrientation orientation_ = ScreenOrientation::Portrait;
};

class Application {
public:
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static bool isFocused() { return isFocused_; }
    static void SetFocused(bool focused) { isFocused_ = focused; }
    // Quit asks the app's main loop to end after the current frame.
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void Reset();

private:
    static inline int targetFrameRate_ = 60;
    static inline bool isFocused_ = true;
    static inline bool quitRequested_ = false;
};

}  // namespace quillow
