// Helpers shared by the files of GameController (flow, input and camera, screens and
// features); internal to src/flow.
#pragma once
#include <charconv>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "services/sound_manager.h"

namespace quillow::game_controller_detail {

inline void SetLabel(const ObjectRef<Text>& label, const std::string& value) {
    if (Text* t = label.get()) t->text = value;
}

// An element selected in the event system, or the pointer over one, keeps taps off the board.
inline bool PointerOnInterface() {
    EventSystem* es = EventSystem::current();
    return es && (es->currentSelectedGameObject() || es->IsPointerOverGameObject());
}

// The cues of the sound component; a scene without one stays silent.
enum class Cue { Success, Fail, Puzzle, Win, Haptic, Vibrate };
inline void Play(Cue cue) {
    SoundManager* sound = SoundManager::Instance;
    if (!sound) return;
    switch (cue) {
        case Cue::Success:
            sound->PlayBlockSuccess();
            break;
        case Cue::Fail:
            sound->PlayBlockFail();
            break;
        case Cue::Puzzle:
            sound->PlayBlockPuzzle();
            break;
        case Cue::Win:
            sound->PlayWinSound();
            break;
        case Cue::Haptic:
            sound->Haptic();
            break;
        case Cue::Vibrate:
            sound->Vibrate();
            break;
    }
}

inline void SetMusicVolume(float v) {
    if (SoundManager::Instance) SoundManager::Instance->SetVolumeMusic(v);
}

inline bool Contains(const std::vector<int>& list, int v) {
    for (int x : list)
        if (x == v) return true;
    return false;
}

// A whole decimal number, surrounding blanks allowed; anything else is refused.
inline bool ParseWholeNumber(const std::string& text, int& out) {
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    if (*first == '+') ++first;
    auto [p, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && p == last;
}

}  // namespace quillow::game_controller_detail
