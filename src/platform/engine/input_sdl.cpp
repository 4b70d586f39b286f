/*
 * Turns one SDL event at a time into at most one engine InputEvent, keeping no state between
 * calls. InputEventFromSdl picks a case by event type and builds the result from a flipped and
 * scaled position, a wheel amount, a translated key or text. The small translators mark an unknown
 * button as -1 and an unknown key as KeyCode::None, and the caller turns both into an empty
 * result.
 */
#include "platform/engine/input_sdl.h"

#include <SDL.h>

namespace quillow {

namespace {

// A switch rather than a subtraction, because SDL numbers the middle button before the right one,
// while here right is 1 and middle is 2.
int ButtonFromSdl(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// SDL finger ids are 64-bit; the engine's are int. Folding keeps distinct fingers distinct
// in practice (ids are small counters on every platform SDL supports).
int FingerFromSdl(SDL_FingerID id) {
    // XORs the upper half into the lower, then clears the sign bit so the id is not negative:
    // 0x100000002 becomes 1 ^ 2 = 3, while a small id such as 5 stays 5.
    return int(uint32_t(uint64_t(id) ^ (uint64_t(id) >> 32)) & 0x7FFFFFFF);
}

}  // namespace

KeyCode KeyCodeFromSdl(int k) {
    // The three range checks need both SDL's codes and the KeyCode values to run without gaps:
    // SDLK_c becomes A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        // SDL reports the key's unshifted symbol, so on a US layout typing + arrives as
        // SDLK_EQUALS; slash and question mark are paired below for the same reason.
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return KeyCode::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return KeyCode::Minus;
        case SDLK_SLASH:
        case SDLK_QUESTION:
            return KeyCode::Slash;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        default:
            return KeyCode::None;
    }
}

std::optional<InputEvent> InputEventFromSdl(const SDL_Event& e, int windowWidth, int windowHeight,
                                            float pixelScale) {
    // The flip comes before the scaling because the height is in window units: with height 600 and
    // scale 2, (10, 100) becomes (20, 1000).
    auto flip = [&](float x, float y) {
        return Vector2(x * pixelScale, (float(windowHeight) - y) * pixelScale);
    };
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return InputEvent::PointerMove(flip(float(e.motion.x), float(e.motion.y)));
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            int b = ButtonFromSdl(e.button.button);
            if (b < 0) return std::nullopt;
            Vector2 p = flip(float(e.button.x), float(e.button.y));
            return e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(p, b)
                                                 : InputEvent::PointerUp(p, b);
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            float dy = float(e.wheel.y), dx = float(e.wheel.x);
            // A flipped wheel reports negated values, so negating them again gives the sign of a
            // normal wheel: y = 1 becomes dy = -1.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                dy = -dy;
                dx = -dx;
            }
            return InputEvent::Wheel(dy, dx);
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // In an 800 by 600 window at scale 1, (0.25, 0.25) becomes (200, 150) and flips to
            // (200, 450).
            Vector2 p = flip(e.tfinger.x * float(windowWidth), e.tfinger.y * float(windowHeight));
            int id = FingerFromSdl(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) return InputEvent::TouchDown(id, p);
            if (e.type == SDL_FINGERMOTION) return InputEvent::TouchMove(id, p);
            return InputEvent::TouchUp(id, p);
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key thus gives one KeyDown, then one KeyUp on release.
            if (e.key.repeat) return std::nullopt;
            KeyCode k = KeyCodeFromSdl(int(e.key.keysym.sym));
            if (k == KeyCode::None) return std::nullopt;
            return e.type == SDL_KEYDOWN ? InputEvent::KeyDown(k) : InputEvent::KeyUp(k);
        }
        case SDL_TEXTINPUT:
            return InputEvent::TextInput(e.text.text);
        default:
            return std::nullopt;
    }
}

}  // namespace quillow
