/*
 * Finds a rumble device on the first real vibration request and plays each request on it, counting
 * those that could not be played. The SDL haptic subsystem is shut down here only if it was
 * started here.
 */
#include "platform/backends/haptics.h"

#include <SDL.h>

#include <string>

#include "platform/engine/log.h"

namespace quillow {

IHaptics& IHaptics::Default() {
    static SdlHaptics sdl;
    return default_ ? *default_ : sdl;
}

void IHaptics::SetDefault(IHaptics* haptics) {
    default_ = haptics;
}

SdlHaptics::~SdlHaptics() {
    // After SDL_Quit the device is already closed.
    if (device_ && SDL_WasInit(SDL_INIT_HAPTIC)) {
        SDL_HapticClose(device_);
        if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
}

// The search happens once, and its failure is remembered too: a device plugged in later is not
// picked up.
void SdlHaptics::OpenOnce() {
    if (tried_) return;
    tried_ = true;
    if (!SDL_WasInit(SDL_INIT_HAPTIC)) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            Log(std::string("Haptics: no haptic support (") + SDL_GetError() + "); vibrations are not felt");
            return;
        }
        startedSubsystem_ = true;
    }
    // The loop ends at the first device that both supports and initialises rumble; the others are
    // closed as they are rejected.
    for (int i = 0; i < SDL_NumHaptics() && !device_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            device_ = h;
            Log(std::string("Haptics: rumble on ") + (SDL_HapticName(i) ? SDL_HapticName(i) : "device"));
        } else {
            SDL_HapticClose(h);
        }
    }
    if (!device_) {
        Log("Haptics: no rumble device; vibrations are not felt");
        if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        startedSubsystem_ = false;
    }
}

void SdlHaptics::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    OpenOnce();
    // A device that refuses to play counts as unfelt, just like a missing one.
    if (!device_ || SDL_HapticRumblePlay(device_, 0.6f, Uint32(milliseconds)) != 0) ++unfelt_;
}

}  // namespace quillow
