// Input: pointer, buttons, wheel, touches and keys as seen in the current frame. The app turns
// SDL events into InputEvents (input_sdl.h) and a test or script injects the same events; the
// World applies the queue once at the start of every Step. Screen pixels, origin bottom-left,
// y up. Main-thread reads; Enqueue may be called from any thread.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace quillow {

enum class KeyCode : uint16_t {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    PageUp,
    PageDown,
    Home,
    End,
    Plus,   // + and = on the main keys, + on the keypad
    Minus,  // - on the main keys and the keypad
    Slash,  // / and ? (shifted on most layouts)
    Back,   // the window's back action (a phone's back button or gesture)
    Count
};
// "a".."z", "0".."9", "space", "escape", "back", "f11", ... (case-insensitive); None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.f};
    Vector2 deltaPosition{0.f};  // movement since the previous frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
    enum class Type : uint8_t {
        PointerMove,
        PointerDown,
        PointerUp,  // button 0 left, 1 right, 2 middle
        Wheel,      // wheel.y > 0 away from the user
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        KeyDown,
        KeyUp,
        Text,  // typed text (UTF-8), while text input is on
    };
    Type type = Type::PointerMove;
    Vector2 position{0.f};  // pointer and touch events; pixels, origin bottom-left
    int button = 0;
    int fingerId = 0;
    Vector2 wheel{0.f};
    KeyCode key = KeyCode::None;
    std::string text;

    static InputEvent PointerMove(Vector2 p);
    static InputEvent PointerDown(Vector2 p, int button = 0);
    static InputEvent PointerUp(Vector2 p, int button = 0);
    static InputEvent Wheel(float dy, float dx = 0);
    static InputEvent TouchDown(int fingerId, Vector2 p);
    static InputEvent TouchMove(int fingerId, Vector2 p);
    static InputEvent TouchUp(int fingerId, Vector2 p);
    static InputEvent TouchCancel(int fingerId, Vector2 p);
    static InputEvent KeyDown(KeyCode k);
    static InputEvent KeyUp(KeyCode k);
    static InputEvent TextInput(std::string utf8);
};

class Input {
public:
    // --- feeding (any thread) ---
    static void Enqueue(const InputEvent& e);
    static void Enqueue(const std::vector<InputEvent>& events);

    // --- pointer ---
    static Vector3 mousePosition();              // (x, y, 0)
    static Vector2 mousePositionDelta();         // pointer movement this frame, pixels
    static Vector2 mouseScrollDelta();           // wheel this frame, in notches
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButton(int button);      // held (including the frame it went down)
    static bool GetMouseButtonUp(int button);    // went up this frame
    // Named axes of this frame: "Mouse X" / "Mouse Y" = pointer movement in pixels x 0.1,
    // "Mouse ScrollWheel" = wheel notches x 0.1; 0 for other names.
    static float GetAxis(std::string_view name);

    // --- touches ---
    static int touchCount();
    static Touch GetTouch(int index);  // a default Touch when out of range
    static const std::vector<Touch>& touches();
    // Whether the device reports touches (the game's "device with touch input").
    static bool touchSupported() { return touchSupported_; }
    static void SetTouchSupported(bool supported) { touchSupported_ = supported; }
    // While set (the default), the first touch also drives button 0 and the pointer position,
    // so code that reads the primary button works on touch screens.
    static bool simulateMouseWithTouches() { return simulateMouse_; }
    static void SetSimulateMouseWithTouches(bool simulate) { simulateMouse_ = simulate; }

    // --- keys ---
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();

    // --- text ---
    // The text typed this frame (UTF-8, in order), as the system's keyboard layout and input
    // method made it. Only while text input is on: the app starts and stops the window's text
    // input to match at every frame, so a phone shows its keyboard only then.
    static const std::string& inputString();
    static void SetTextInput(bool on) { textInput_ = on; }
    static bool textInput() { return textInput_; }

    // Applies the queued events for a new frame. Events that would change a button, key or
    // finger a second time in one frame wait for the next frame, so no press is lost.
    static void NextFrame();
    static void Reset();  // clears state and queue (the World does it on creation)

private:
    static inline bool touchSupported_ = false;
    static inline bool simulateMouse_ = true;
    static inline bool textInput_ = false;
};

}  // namespace quillow
