#include "services/sound_manager.h"

#include <future>
#include <mutex>

#include "platform/backends/audio_mixer.h"
#include "platform/backends/haptics.h"
#include "platform/backends/sound_synth.h"
#include "platform/engine/game_object.h"
#include "progress/player_settings.h"
#include "progress/stored_keys.h"

namespace quillow {

namespace {

// The game's own cues, built once per process and shared by every scene.
struct GameClips {
    AudioClipPtr win, puzzle, music, fail;
    std::vector<AudioClipPtr> success;
};

GameClips Synthesize() {
    GameClips c;
    c.win = SoundSynth::Arpeggio("win");
    c.puzzle = SoundSynth::Sparkle("puzzle");
    c.music = SoundSynth::PadLoop("music");
    // Seconds of sound: converted here, off the first frame, where it would start.
    MixerAudio::ConvertAhead(c.music);
    c.fail = SoundSynth::Thud("fail");
    // Rising notes of a major pentatonic scale, so that a run of taps sounds like a tune.
    const float notes[] = {523.25f, 587.33f, 659.26f, 783.99f, 880.00f};
    int i = 0;
    for (float f : notes) c.success.push_back(SoundSynth::Pluck("success" + std::to_string(i++), f));
    return c;
}

std::once_flag g_clipsOnce;
std::shared_future<GameClips> g_clips;

// Started by PrepareClips on a worker, or else built on the first call's thread.
const GameClips& Clips() {
    std::call_once(g_clipsOnce, [] { g_clips = std::async(std::launch::deferred, Synthesize).share(); });
    return g_clips.get();
}

}  // namespace

void SoundManager::PrepareClips() {
    // The clips are immutable once built; the worker touches nothing else, and the main thread
    // takes them through the future (waiting only if the worker has not finished).
    std::call_once(g_clipsOnce, [] { g_clips = std::async(std::launch::async, Synthesize).share(); });
}

void SoundManager::Awake() {
    if (!Instance) {
        Instance = this;
        blockBumped_ = BoardEvents::Main().blockBumped.Subscribe([this](const BlockBumped& bumped) {
            if (bumped.byContact) Haptic();
        });
    }
    if (!SfxSource) {
        AudioSource* source = GetComponent<AudioSource>();
        SfxSource = source ? source : gameObject()->AddComponent<AudioSource>();
    }
    if (!winSfx || !puzzleSfx || !bgMusicSfx || !blockFailSfx || blockSuccessSfx.empty()) {
        const GameClips& c = Clips();
        if (!winSfx) winSfx = c.win;
        if (!puzzleSfx) puzzleSfx = c.puzzle;
        if (!bgMusicSfx) bgMusicSfx = c.music;
        if (!blockFailSfx) blockFailSfx = c.fail;
        if (blockSuccessSfx.empty()) blockSuccessSfx = c.success;
    }
}

void SoundManager::Start() {
    MusicVolume = PlayerSettings::VolumeOf(PlayerSettings::VolumeLevel(keys::kMusicVolume, keys::kMusic));
    SoundVolume = PlayerSettings::VolumeOf(PlayerSettings::VolumeLevel(keys::kSoundVolume, keys::kSound));
    haptic = PlayerSettings::Switch(keys::kHaptic, 1);
    PlayManyLoop(bgMusicSfx, MusicVolume);
}

void SoundManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    blockBumped_.Reset();
}

float SoundManager::MusicGain(float volume, bool focused, bool minimised) {
    if (minimised) return 0.f;
    return focused ? volume : volume * kUnfocusedMusicGain;
}

void SoundManager::OnApplicationFocus(bool hasFocus) {
    focused_ = hasFocus;
    ApplyMusicState();
}

void SoundManager::OnApplicationPause(bool paused) {
    minimised_ = paused;
    ApplyMusicState();
}

void SoundManager::ApplyMusicState() {
    AudioSource* source = SfxSource.get();
    if (!source) return;
    source->SetVolume(MusicGain(MusicVolume, focused_, minimised_));
    source->SetPaused(minimised_);
}

void SoundManager::PlayManyLoop(const AudioClipPtr& audioClip, float volume) {
    if (!audioClip) return;
    AudioSource* source = SfxSource.get();
    if (!source) return;
    source->loop = true;
    source->clip = audioClip;
    source->SetVolume(MusicGain(volume, focused_, minimised_));
    source->SetPaused(minimised_);
    source->Play();
}

void SoundManager::PlayMusic() {
    PlayManyLoop(bgMusicSfx, MusicVolume);
}

void SoundManager::SetVolumeMusic(float v) {
    MusicVolume = v;
    if (AudioSource* source = SfxSource.get()) source->SetVolume(MusicGain(v, focused_, minimised_));
}

void SoundManager::PlaySingle(const AudioClipPtr& Clip) {
    PlaySingle(Clip, 1.0f);
}

void SoundManager::PlaySingle(const AudioClipPtr& Clip, float soundMul) {
    // The cue plays at the listener, so its place in the world does not change how it sounds.
    if (Clip) IAudio::Default().Play(Clip, SoundVolume * soundMul, false);
}

void SoundManager::PlayBlockSuccess() {
    // An empty list plays nothing; an index left out of range by a shortened list starts over.
    if (blockSuccessSfx.empty()) return;
    if (currentBlockSound < 0 || size_t(currentBlockSound) >= blockSuccessSfx.size()) currentBlockSound = 0;
    PlaySingle(blockSuccessSfx[size_t(currentBlockSound)]);
    ++currentBlockSound;
    if (size_t(currentBlockSound) >= blockSuccessSfx.size()) currentBlockSound = 0;
}

void SoundManager::PlayBlockFail() {
    PlaySingle(blockFailSfx);
}

void SoundManager::PlayBlockPuzzle() {
    PlaySingle(puzzleSfx);
}

void SoundManager::PlayWinSound() {
    PlaySingle(winSfx);
    Haptic();
}

void SoundManager::Haptic() {
    if (haptic != 0) IHaptics::Default().Vibrate(kHapticMilliseconds);
}

void SoundManager::Vibrate() {
    if (haptic != 0) IHaptics::Default().Vibrate(kVibrateMilliseconds);
}

}  // namespace quillow
