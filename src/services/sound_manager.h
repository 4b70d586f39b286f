// SoundManager: every sound and vibration of the game: the music loop on SfxSource, one-shot
// cues for taps, failures, puzzle blocks and wins, and short vibrations. One per scene, set in
// Instance at Awake; reads the stored volumes at Start; main loop only. The music ducks while the
// window is out of focus and pauses while it is minimised (or the game is in the background).
#pragma once
#include <cstdint>
#include <vector>

#include "core/board_events.h"
#include "platform/backends/audio.h"
#include "platform/backends/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class SoundManager : public Component {
public:
    // The music source; when the scene leaves it unset, Awake puts one on this object.
    ObjectRef<AudioSource> SfxSource;
    // Clips left unset by the scene get the game's synthesized ones in Awake.
    AudioClipPtr winSfx;
    AudioClipPtr puzzleSfx;
    AudioClipPtr bgMusicSfx;
    std::vector<AudioClipPtr> blockSuccessSfx;  // played in turn
    AudioClipPtr blockFailSfx;

    static inline SoundManager* Instance = nullptr;

    int32_t haptic = 0;        // vibration flag: 0 off, anything else on
    float SoundVolume = 0.5f;  // one-shot cues, 0..1
    float MusicVolume = 0.5f;
    int32_t currentBlockSound = 0;  // next clip of blockSuccessSfx

    // Vibration lengths of the light tick and the longer buzz.
    static constexpr int kHapticMilliseconds = 10;
    static constexpr int kVibrateMilliseconds = 50;
    // The share of the music's volume left while another window has the focus.
    static constexpr float kUnfocusedMusicGain = 0.3f;

    // The music source's volume for the player's `volume`: ducked out of focus, silent while
    // minimised (the music is paused then as well).
    static float MusicGain(float volume, bool focused, bool minimised);

    // Starts synthesizing the game's clips on a worker thread, so they are ready by the first
    // Awake instead of holding up the first frame; the app calls it before opening the window.
    // Without it the first Awake synthesizes them itself.
    static void PrepareClips();

    void Awake() override;  // registration; the registered one ticks for blocks nudged by contact
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

    // Loops audioClip on SfxSource at volume, replacing whatever it played.
    void PlayManyLoop(const AudioClipPtr& audioClip, float volume);
    void PlayMusic();
    // Changes the music volume at once; the music keeps playing (ducked while out of focus).
    void SetVolumeMusic(float v);
    // One independent one-shot at SoundVolume (times soundMul); a missing clip plays nothing.
    void PlaySingle(const AudioClipPtr& Clip);
    void PlaySingle(const AudioClipPtr& Clip, float soundMul);

    void PlayBlockSuccess();
    void PlayBlockFail();
    void PlayBlockPuzzle();
    void PlayWinSound();  // the win cue, then a light tick
    void Haptic();        // a light tick, when vibration is on
    void Vibrate();       // a longer buzz, when vibration is on

    bool focused() const { return focused_; }
    bool minimised() const { return minimised_; }

private:
    // Gives SfxSource the volume and pause the window's state asks for.
    void ApplyMusicState();

    Subscription blockBumped_;
    bool focused_ = true;
    bool minimised_ = false;
};

}  // namespace quillow
