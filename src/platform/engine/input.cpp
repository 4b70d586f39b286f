/*
 * Turns queued input events into a per-frame picture of pointer, keys, touches and typed text.
 * Events are queued under a mutex; NextFrame clears what lasted one frame, takes the queue and
 * feeds it to Apply in order until an event would change a button, key or finger a second time.
 * That event and those behind it return to the front of the queue for the next frame. The query
 * methods read the state without the lock, so they belong on the thread that calls NextFrame.
 */
#include "platform/engine/input.h"

#include <array>
#include <cctype>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace quillow {

namespace {

constexpr int kButtons = 3;
constexpr size_t kKeys = size_t(KeyCode::Count);

struct InputState {
    // Guards only the queue. The fields below it are read and written without a lock.
    std::mutex queueMutex;
    std::deque<InputEvent> queue;

    Vector2 mousePos{0.f};
    Vector2 mouseDelta{0.f};
    Vector2 wheel{0.f};
    bool held[kButtons]{}, down[kButtons]{}, up[kButtons]{};
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    std::vector<Touch> touches;
    // Runs parallel to touches: the same index means the same finger, so both must grow, shrink
    // and compact together.
    std::vector<Vector2> touchFrameStart;  // position at the start of the frame, per touch
    // The finger that currently drives button 0 and the pointer position, or -1 when none does.
    int primaryFinger = -1;
    bool anyKeyDown = false;
    std::string typed;  // this frame's text

    // What changed in the frame being built, so a second change can wait a frame.
    uint8_t buttonsChanged = 0;
    std::array<bool, kKeys> keysChanged{};
    std::vector<int> fingersChanged;
};

InputState& S() {
    // Built on first use, which the language makes thread-safe, so Enqueue may be the first caller
    // from another thread.
    static InputState s;
    return s;
}

int FindTouch(const InputState& s, int fingerId) {
    for (size_t i = 0; i < s.touches.size(); ++i)
        if (s.touches[i].fingerId == fingerId) return int(i);
    return -1;
}

bool FingerChanged(const InputState& s, int id) {
    for (int f : s.fingersChanged)
        if (f == id) return true;
    return false;
}

// Applies one event to the frame; false when it must wait for the next frame.
bool Apply(InputState& s, const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::PointerMove:
            s.mousePos = e.position;
            return true;
        case T::PointerDown:
        case T::PointerUp: {
            // An unknown button counts as handled. Returning false would put the event back at the
            // head of the queue every frame and block everything behind it.
            if (e.button < 0 || e.button >= kButtons) return true;
            uint8_t bit = uint8_t(1u << e.button);
            // For a press and release of button 0 queued together, the press sets bit 0 and the
            // release stops here, so the frame shows only the press and the next one the release.
            // Nothing has been altered yet, so the event can be applied again later.
            if (s.buttonsChanged & bit) return false;
            bool press = e.type == T::PointerDown;
            s.mousePos = e.position;
            if (s.held[e.button] == press) return true;  // no change: a repeated event
            s.held[e.button] = press;
            (press ? s.down : s.up)[e.button] = true;
            s.buttonsChanged |= bit;
            return true;
        }
        case T::Wheel:
            s.wheel += e.wheel;
            return true;
        case T::Text:
            // Text that arrives while text input is off is consumed and dropped, not kept for
            // later.
            if (Input::textInput()) s.typed += e.text;
            return true;
        case T::KeyDown:
        case T::KeyUp: {
            size_t k = size_t(e.key);
            if (e.key == KeyCode::None || k >= kKeys) return true;
            if (s.keysChanged[k]) return false;
            bool press = e.type == T::KeyDown;
            // A key-down for a key already held, such as keyboard auto-repeat, changes nothing and
            // does not use up the key's one change for this frame.
            if (s.keyHeld[k] == press) return true;
            s.keyHeld[k] = press;
            (press ? s.keyDown : s.keyUp)[k] = true;
            if (press) s.anyKeyDown = true;
            s.keysChanged[k] = true;
            return true;
        }
        case T::TouchDown: {
            int idx = FindTouch(s, e.fingerId);
            if (idx >= 0 && (s.touches[size_t(idx)].phase == TouchPhase::Ended ||
                             s.touches[size_t(idx)].phase == TouchPhase::Canceled))
                return false;  // the same finger lifted earlier in this frame
            if (idx >= 0) {    // already down: treat as a move
                InputEvent move = e;
                move.type = T::TouchMove;
                return Apply(s, move);
            }
            // Only a finger that lands while no other is leading takes over the mouse; further
            // fingers are plain touches.
            bool drivesMouse = Input::simulateMouseWithTouches() && s.primaryFinger < 0;
            // Checked before the touch is added, since the event will be applied again next frame
            // and would otherwise leave a duplicate behind.
            if (drivesMouse && (s.buttonsChanged & 1u)) return false;
            s.touches.push_back(Touch{e.fingerId, e.position, Vector2(0.f), TouchPhase::Began});
            s.touchFrameStart.push_back(e.position);
            s.fingersChanged.push_back(e.fingerId);
            if (drivesMouse) {
                s.primaryFinger = e.fingerId;
                s.held[0] = true;
                s.down[0] = true;
                s.buttonsChanged |= 1u;
                s.mousePos = e.position;
            }
            return true;
        }
        case T::TouchMove: {
            int idx = FindTouch(s, e.fingerId);
            if (idx < 0) return true;
            Touch& t = s.touches[size_t(idx)];
            // The touch ended earlier in this frame. By the next frame it has been removed, and
            // the waiting move is then dropped as belonging to an unknown finger.
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return false;
            t.position = e.position;
            // Measured from the start of the frame, so several moves add up: from x = 10, moves to
            // 14 and then 20 give a delta of 10, not 6.
            t.deltaPosition = e.position - s.touchFrameStart[size_t(idx)];
            // A touch that began this frame stays Began even when it moves, so readers do not miss
            // its start.
            if (t.phase != TouchPhase::Began && t.deltaPosition != Vector2(0.f)) t.phase = TouchPhase::Moved;
            if (e.fingerId == s.primaryFinger) s.mousePos = e.position;
            return true;
        }
        case T::TouchUp:
        case T::TouchCancel: {
            int idx = FindTouch(s, e.fingerId);
            if (idx < 0) return true;
            if (FingerChanged(s, e.fingerId)) return false;  // began this frame: end it next frame
            bool primary = e.fingerId == s.primaryFinger;
            // Lifting the leading finger also releases button 0, so it waits if that button has
            // already changed in this frame.
            if (primary && (s.buttonsChanged & 1u)) return false;
            Touch& t = s.touches[size_t(idx)];
            t.position = e.position;
            t.deltaPosition = e.position - s.touchFrameStart[size_t(idx)];
            t.phase = e.type == T::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            s.fingersChanged.push_back(e.fingerId);
            if (primary) {
                // Fingers still down do not inherit the lead; the next new touch can take it.
                s.primaryFinger = -1;
                s.mousePos = e.position;
                // A pointer event may have released button 0 already, and then no second release
                // is reported.
                if (s.held[0]) {
                    s.held[0] = false;
                    s.up[0] = true;
                    s.buttonsChanged |= 1u;
                }
            }
            return true;
        }
    }
    return true;
}

}  // namespace

// --- events ---

InputEvent InputEvent::PointerMove(Vector2 p) {
    // Each factory sets the type and the fields Apply reads for it; the others keep their
    // defaults.
    InputEvent e;
    e.type = Type::PointerMove;
    e.position = p;
    return e;
}
InputEvent InputEvent::PointerDown(Vector2 p, int button) {
    InputEvent e;
    e.type = Type::PointerDown;
    e.position = p;
    e.button = button;
    return e;
}
InputEvent InputEvent::PointerUp(Vector2 p, int button) {
    InputEvent e;
    e.type = Type::PointerUp;
    e.position = p;
    e.button = button;
    return e;
}
InputEvent InputEvent::Wheel(float dy, float dx) {
    InputEvent e;
    e.type = Type::Wheel;
    // The vertical amount comes first in the parameters but is stored as y: Wheel(1) gives {0, 1}.
    e.wheel = {dx, dy};
    return e;
}
InputEvent InputEvent::TouchDown(int id, Vector2 p) {
    InputEvent e;
    e.type = Type::TouchDown;
    e.fingerId = id;
    e.position = p;
    return e;
}
InputEvent InputEvent::TouchMove(int id, Vector2 p) {
    InputEvent e;
    e.type = Type::TouchMove;
    e.fingerId = id;
    e.position = p;
    return e;
}
InputEvent InputEvent::TouchUp(int id, Vector2 p) {
    InputEvent e;
    e.type = Type::TouchUp;
    e.fingerId = id;
    e.position = p;
    return e;
}
InputEvent InputEvent::TouchCancel(int id, Vector2 p) {
    InputEvent e;
    e.type = Type::TouchCancel;
    e.fingerId = id;
    e.position = p;
    return e;
}
InputEvent InputEvent::KeyDown(KeyCode k) {
    InputEvent e;
    e.type = Type::KeyDown;
    e.key = k;
    return e;
}
InputEvent InputEvent::KeyUp(KeyCode k) {
    InputEvent e;
    e.type = Type::KeyUp;
    e.key = k;
    return e;
}
InputEvent InputEvent::TextInput(std::string utf8) {
    InputEvent e;
    e.type = Type::Text;
    e.text = std::move(utf8);
    return e;
}

// --- key names ---

namespace {
struct KeyName {
    KeyCode key;
    const char* name;
};
// Serves both lookup directions. Names must be lower case, because KeyCodeFromName lowers its
// input before comparing.
constexpr KeyName kNamedKeys[] = {
    {KeyCode::Space, "space"},
    {KeyCode::Return, "return"},
    {KeyCode::Escape, "escape"},
    {KeyCode::Backspace, "backspace"},
    {KeyCode::Tab, "tab"},
    {KeyCode::Delete, "delete"},
    {KeyCode::LeftArrow, "left"},
    {KeyCode::RightArrow, "right"},
    {KeyCode::UpArrow, "up"},
    {KeyCode::DownArrow, "down"},
    {KeyCode::LeftShift, "left shift"},
    {KeyCode::RightShift, "right shift"},
    {KeyCode::LeftControl, "left ctrl"},
    {KeyCode::RightControl, "right ctrl"},
    {KeyCode::LeftAlt, "left alt"},
    {KeyCode::RightAlt, "right alt"},
    {KeyCode::PageUp, "page up"},
    {KeyCode::PageDown, "page down"},
    {KeyCode::Home, "home"},
    {KeyCode::End, "end"},
    {KeyCode::Plus, "plus"},
    {KeyCode::Minus, "minus"},
    {KeyCode::Slash, "slash"},
    {KeyCode::Back, "back"},
};
}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    std::string n;
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char c : name) n += char(std::tolower(static_cast<unsigned char>(c)));
    // Relies on A to Z being consecutive in KeyCode, as the digits and F1 to F12 must be for the
    // cases below. A lone "f" is taken here as the letter.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return KeyCode(int(KeyCode::A) + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return KeyCode(int(KeyCode::Alpha0) + (n[0] - '0'));
    // f1 to f12: at most two digits, so a long name cannot overflow the number.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
        int num = 0;
        bool digits = true;
        for (size_t i = 1; i < n.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(n[i]))) {
                digits = false;
                break;
            }
            num = num * 10 + (n[i] - '0');
        }
        // "F10" becomes "f10", num is 10, and the result is F1 + 9. "f0" and "f13" fail the range
        // test and end up as None.
        if (digits && num >= 1 && num <= 12) return KeyCode(int(KeyCode::F1) + num - 1);
    }
    // Aliases work only on input; KeyCodeName gives "return" and "escape" for these keys.
    if (n == "enter") return KeyCode::Return;
    if (n == "esc") return KeyCode::Escape;
    // One-word names for the modifiers and the symbol keys, for scripts split at spaces.
    if (n == "shift") return KeyCode::LeftShift;
    if (n == "alt") return KeyCode::LeftAlt;
    if (n == "ctrl") return KeyCode::LeftControl;
    if (n == "+") return KeyCode::Plus;
    if (n == "-") return KeyCode::Minus;
    if (n == "?" || n == "/") return KeyCode::Slash;
    for (auto& k : kNamedKeys)
        if (n == k.name) return k.key;
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) {
    // Built once and kept for the life of the program, so the returned views stay valid.
    static const std::array<std::string, kKeys> names = [] {
        std::array<std::string, kKeys> a;
        a[0] = "none";
        for (int i = 0; i < 26; ++i) a[size_t(int(KeyCode::A) + i)] = std::string(1, char('a' + i));
        for (int i = 0; i < 10; ++i) a[size_t(int(KeyCode::Alpha0) + i)] = std::string(1, char('0' + i));
        for (int i = 0; i < 12; ++i) a[size_t(int(KeyCode::F1) + i)] = "f" + std::to_string(i + 1);
        for (auto& k : kNamedKeys) a[size_t(k.key)] = k.name;
        return a;
    }();
    size_t k = size_t(key);
    return k < kKeys ? std::string_view(names[k]) : std::string_view("none");
}

// --- Input ---

void Input::Enqueue(const InputEvent& e) {
    InputState& s = S();
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.queue.push_back(e);
}

void Input::Enqueue(const std::vector<InputEvent>& events) {
    InputState& s = S();
    // One lock covers the whole batch, so events from other threads cannot land between its
    // members.
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.queue.insert(s.queue.end(), events.begin(), events.end());
}

void Input::NextFrame() {
    InputState& s = S();
    // Taken before any event is applied, for the movement computed at the end. Held buttons and
    // keys are left alone below; only the one-frame flags are cleared.
    Vector2 prevMouse = s.mousePos;
    for (int b = 0; b < kButtons; ++b) s.down[b] = s.up[b] = false;
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.anyKeyDown = false;
    s.wheel = Vector2(0.f);
    s.typed.clear();
    s.buttonsChanged = 0;
    s.keysChanged.fill(false);
    s.fingersChanged.clear();
    // Touches that ended last frame are gone; the rest start the frame stationary.
    size_t w = 0;
    // Compacts both arrays in place, keeping the order. If the first of two touches has ended, the
    // second moves to index 0 in each.
    for (size_t i = 0; i < s.touches.size(); ++i) {
        Touch t = s.touches[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.f);
        s.touches[w] = t;
        s.touchFrameStart[w] = t.position;
        ++w;
    }
    s.touches.resize(w);
    s.touchFrameStart.resize(w);

    // Swapping the queue out keeps the lock short, so other threads can enqueue while the events
    // are applied.
    std::deque<InputEvent> events;
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        events.swap(s.queue);
    }
    size_t i = 0;
    // Stops at the first event that must wait, even if later ones could apply, to preserve order.
    // With A down, A up, B down queued, the first frame shows A down and the second shows both A
    // up and B down.
    for (; i < events.size(); ++i)
        if (!Apply(s, events[i])) break;
    if (i < events.size()) {
        // The rest waits, ahead of anything that arrived meanwhile.
        std::lock_guard<std::mutex> lock(s.queueMutex);
        s.queue.insert(s.queue.begin(), events.begin() + long(i), events.end());
    }
    // Net movement over the frame, whatever moved the pointer. A leading touch that lands far from
    // the last position shows up here as a jump.
    s.mouseDelta = s.mousePos - prevMouse;
}

void Input::Reset() {
    InputState& s = S();
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        s.queue.clear();
    }
    s.mousePos = s.mouseDelta = s.wheel = Vector2(0.f);
    for (int b = 0; b < kButtons; ++b) s.held[b] = s.down[b] = s.up[b] = false;
    s.keyHeld.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.keysChanged.fill(false);
    s.touches.clear();
    s.touchFrameStart.clear();
    s.fingersChanged.clear();
    s.primaryFinger = -1;
    s.buttonsChanged = 0;
    s.anyKeyDown = false;
    s.typed.clear();
    // The switches return to their defaults too, so touch support, and text input if wanted, must
    // be set again after a reset.
    touchSupported_ = false;
    simulateMouse_ = true;
    textInput_ = false;
}

Vector3 Input::mousePosition() {
    return Vector3(S().mousePos, 0.f);
}
Vector2 Input::mousePositionDelta() {
    return S().mouseDelta;
}
Vector2 Input::mouseScrollDelta() {
    return S().wheel;
}
bool Input::GetMouseButtonDown(int b) {
    // A button number outside the range reads as not pressed.
    return b >= 0 && b < kButtons && S().down[b];
}
bool Input::GetMouseButton(int b) {
    return b >= 0 && b < kButtons && S().held[b];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < kButtons && S().up[b];
}

float Input::GetAxis(std::string_view name) {
    InputState& s = S();
    // A pointer moved 30 pixels to the right gives 3. The wheel axis below uses only the vertical
    // part.
    if (name == "Mouse X") return s.mouseDelta.x * 0.1f;
    if (name == "Mouse Y") return s.mouseDelta.y * 0.1f;
    if (name == "Mouse ScrollWheel") return s.wheel.y * 0.1f;
    return 0.f;
}

int Input::touchCount() {
    // Includes touches that ended or were canceled this frame; they are removed when the next
    // frame starts.
    return int(S().touches.size());
}
Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || index >= int(t.size())) return Touch{};
    return t[size_t(index)];
}
const std::vector<Touch>& Input::touches() {
    // A reference to live state: the next NextFrame or Reset changes its contents, so copy what
    // must last longer.
    return S().touches;
}

bool Input::GetKeyDown(KeyCode k) {
    // KeyCode::None passes the range check but reads as false, because Apply ignores events for
    // it.
    return size_t(k) < kKeys && S().keyDown[size_t(k)];
}
bool Input::GetKey(KeyCode k) {
    return size_t(k) < kKeys && S().keyHeld[size_t(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return size_t(k) < kKeys && S().keyUp[size_t(k)];
}
bool Input::anyKeyDown() {
    // True only in a frame where a key went down; held keys and mouse buttons do not count.
    return S().anyKeyDown;
}
const std::string& Input::inputString() {
    // The buffer is cleared and refilled by NextFrame, so the reference shows the current frame's
    // text only.
    return S().typed;
}

}  // namespace quillow
