// SoundManager on a headless World with the recording audio and haptics backends: flags read at
// start, music loop and volume, one-shot volumes, success clips in turn, vibrations, missing clips,
// and a run on the real mixer with the dummy audio driver.
#include "services/sound_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/audio.h"
#include "platform/backends/audio_mixer.h"
#include "platform/backends/audio_source.h"
#include "platform/backends/haptics.h"
#include "platform/backends/sound_synth.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "support/process.h"

namespace quillow {
namespace {

// Each call makes a separate clip object with non-empty samples. The tests compare clips by
// pointer, so two clips are never mistaken for each other even if their contents match.
AudioClipPtr Clip(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(64, 100);
    return c;
}

// Gives each test an empty in-memory preference store, recording backends for sound and vibration,
// and a fresh World. Tests that need stored flags must write them before Started(), because the
// manager reads them during its first frame.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        IAudio::SetDefault(&audio);
        IHaptics::SetDefault(&haptics);
        world = std::make_unique<World>();
        world->SetFixedClock(1.f / 60.f);
    }
    void TearDown() override {
        // The world goes first, while the recording backends are still the defaults and the
        // preferences are still open, so whatever its components do on destruction still finds
        // them.
        world.reset();
        IAudio::SetDefault(nullptr);
        IHaptics::SetDefault(nullptr);
        PlayerPrefs::Close();
    }

    // A SoundManager started by one frame (its Start reads the stored flags).
    SoundManager* Started() {
        SoundManager* sm = GameObject::Create("Sound")->AddComponent<SoundManager>();
        world->Step();
        return sm;
    }

    // Null means either no playing loop or more than one. A non-null check in a test therefore
    // also proves that no second loop is running beside the music.
    const RecordingAudio::Voice* Music() const {
        auto loops = audio.PlayingLoops();
        return loops.size() == 1 ? loops[0] : nullptr;
    }

    // The backends are declared before the world, so by C++ member order they are destroyed after
    // it.
    RecordingAudio audio;
    RecordingHaptics haptics;
    std::unique_ptr<World> world;
};

TEST_F(SoundManagerTest, StartReadsStoredFlagsAndStartsMusic) {
    struct Case {
        int music, sound, haptic;  // -1: key absent
        float musicVolume, soundVolume;
        int hapticField;
    };
    // With no keys stored, both volumes are 0.5 and haptic is 1. The third row shows that a stored
    // haptic of 2 reaches the field as 2 and is not reduced to an on/off value.
    const Case cases[] = {
        {-1, -1, -1, 0.5f, 0.5f, 1},
        {0, 0, 0, 0.0f, 0.0f, 0},
        {1, 0, 2, 0.5f, 0.0f, 2},
        {0, 1, 1, 0.0f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Music " << c.music << " Sound " << c.sound << " Haptic " << c.haptic);
        // All rows share one store, so keys left by the previous row would make a -1 column mean
        // something other than absent.
        PlayerPrefs::DeleteAll();
        if (c.music >= 0) PlayerPrefs::SetInt(keys::kMusic, c.music);
        if (c.sound >= 0) PlayerPrefs::SetInt(keys::kSound, c.sound);
        if (c.haptic >= 0) PlayerPrefs::SetInt(keys::kHaptic, c.haptic);
        // Forgets the previous row's voices; Music() would otherwise risk counting an old loop
        // together with the new one.
        audio.voices.clear();
        // Destroys the old world before the next is built. The assignment alone would construct
        // the new World while the old one still existed. The old manager must also be gone for
        // Instance to become the new one.
        world.reset();
        world = std::make_unique<World>();
        SoundManager* sm = Started();
        EXPECT_EQ(SoundManager::Instance, sm);
        EXPECT_FLOAT_EQ(sm->MusicVolume, c.musicVolume);
        EXPECT_FLOAT_EQ(sm->SoundVolume, c.soundVolume);
        EXPECT_EQ(sm->haptic, c.hapticField);
        // Music switched off still loops, at volume 0.
        const RecordingAudio::Voice* music = Music();
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->clip, sm->bgMusicSfx);
        EXPECT_FLOAT_EQ(music->volume, c.musicVolume);
        // Despite its name, SfxSource is the source that carries the looping music.
        EXPECT_TRUE(sm->SfxSource->isPlaying());
        EXPECT_TRUE(sm->SfxSource->loop);
    }
}

// The sliders' levels over the switches, read at start: a switch that is off silences its sound
// whatever its level; on, the level (half volume when none or 0 is stored).
TEST_F(SoundManagerTest, StartReadsTheVolumeLevelsUnderTheirSwitches) {
    struct Case {
        int musicSwitch, musicLevel, soundSwitch, soundLevel;  // -1: key absent
        float musicVolume, soundVolume;
    };
    // Levels are stored as percentages: 80 and 20 with both switches on give 0.8 and 0.2. With the
    // music switch at 0, the same 80 gives 0. A stored level of 0 under a switch that is on gives
    // 0.5, and a missing switch counts as on, so level 100 alone gives 1.
    const Case cases[] = {
        {-1, -1, -1, -1, 0.5f, 0.5f}, {1, 80, 1, 20, 0.8f, 0.2f}, {0, 80, 1, 100, 0.f, 1.f},
        {1, 0, -1, 35, 0.5f, 0.35f},  {-1, 100, 0, 60, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Music " << c.musicSwitch << "/" << c.musicLevel << " Sound "
                                        << c.soundSwitch << "/" << c.soundLevel);
        PlayerPrefs::DeleteAll();
        if (c.musicSwitch >= 0) PlayerPrefs::SetInt(keys::kMusic, c.musicSwitch);
        if (c.musicLevel >= 0) PlayerPrefs::SetInt(keys::kMusicVolume, c.musicLevel);
        if (c.soundSwitch >= 0) PlayerPrefs::SetInt(keys::kSound, c.soundSwitch);
        if (c.soundLevel >= 0) PlayerPrefs::SetInt(keys::kSoundVolume, c.soundLevel);
        audio.voices.clear();
        world = std::make_unique<World>();
        SoundManager* sm = Started();
        EXPECT_FLOAT_EQ(sm->MusicVolume, c.musicVolume);
        EXPECT_FLOAT_EQ(sm->SoundVolume, c.soundVolume);
        ASSERT_NE(Music(), nullptr);
        EXPECT_FLOAT_EQ(Music()->volume, c.musicVolume);
    }
}

// The window's state on the music: ducked out of focus, paused (and silent) while minimised, and
// back as it was; the player's volume itself never changes, and a volume set while ducked is
// ducked too.
TEST_F(SoundManagerTest, MusicDucksOutOfFocusAndPausesWhileMinimised) {
    // No music switch is stored, which counts as on, so the level of 80 is heard as 0.8.
    PlayerPrefs::SetInt(keys::kMusicVolume, 80);
    SoundManager* sm = Started();
    // The steps look the voice up by this id rather than through Music(), which would also accept
    // a new loop started in place of the first.
    const IAudio::VoiceId voice = Music()->id;
    struct Step {
        const char* what;
        std::function<void()> act;
        float heard;
        bool paused;
    };
    // The steps build on each other, so their order matters. The slider leaves the volume at 0.5
    // while focus is lost; restoring the window ends the pause but not the ducking, so 0.5 times
    // the unfocused gain is expected until focus returns.
    const Step steps[] = {
        {"at start", [] {}, 0.8f, false},
        {"focus lost", [&] { world->BroadcastApplicationFocus(false); },
         0.8f * SoundManager::kUnfocusedMusicGain, false},
        {"slider moved while unfocused", [&] { sm->SetVolumeMusic(0.5f); },
         0.5f * SoundManager::kUnfocusedMusicGain, false},
        {"minimised", [&] { world->BroadcastApplicationPause(true); }, 0.f, true},
        {"restored", [&] { world->BroadcastApplicationPause(false); },
         0.5f * SoundManager::kUnfocusedMusicGain, false},
        {"focus back", [&] { world->BroadcastApplicationFocus(true); }, 0.5f, false},
    };
    for (const Step& st : steps) {
        st.act();
        const RecordingAudio::Voice* music = audio.Find(voice);
        ASSERT_NE(music, nullptr) << st.what;
        // Paused and playing are separate states in the recording: the minimised step expects both
        // to be true at once.
        EXPECT_TRUE(music->playing) << st.what << ": the same loop, never restarted";
        EXPECT_FLOAT_EQ(music->volume, st.heard) << st.what;
        EXPECT_EQ(music->paused, st.paused) << st.what;
    }
    // The manager keeps the volume the slider set, without the ducking gain folded in. Otherwise
    // repeated focus changes could wear it down.
    EXPECT_FLOAT_EQ(sm->MusicVolume, 0.5f);
    EXPECT_EQ(audio.PlayingLoops().size(), 1u);
    // A loop started while minimised waits paused.
    world->BroadcastApplicationPause(true);
    sm->PlayMusic();
    ASSERT_NE(Music(), nullptr);
    EXPECT_TRUE(Music()->paused);
    EXPECT_FLOAT_EQ(SoundManager::MusicGain(0.5f, true, true), 0.f);
}

// Music that is switched off at start already loops at volume 0, so turning it on only needs a
// volume change. The unchanged voice id and the single recorded voice show that nothing was
// started again.
TEST_F(SoundManagerTest, MusicTurnedOnLaterIsHeardWithoutRestarting) {
    PlayerPrefs::SetInt(keys::kMusic, 0);
    SoundManager* sm = Started();
    const IAudio::VoiceId first = Music()->id;
    sm->SetVolumeMusic(0.5f);
    EXPECT_FLOAT_EQ(sm->MusicVolume, 0.5f);
    ASSERT_NE(Music(), nullptr);
    EXPECT_EQ(Music()->id, first);
    EXPECT_FLOAT_EQ(Music()->volume, 0.5f);
    EXPECT_EQ(audio.voices.size(), 1u);
    // The first-launch setup passes the remote flag itself.
    sm->SetVolumeMusic(1.0f);
    EXPECT_FLOAT_EQ(Music()->volume, 1.0f);
    EXPECT_EQ(Music()->id, first);
}

TEST_F(SoundManagerTest, PlayManyLoopReplacesTheMusicAndIgnoresAMissingClip) {
    SoundManager* sm = Started();
    const IAudio::VoiceId first = Music()->id;
    AudioClipPtr other = Clip("other");
    sm->PlayManyLoop(other, 0.3f);
    ASSERT_NE(Music(), nullptr);
    EXPECT_NE(Music()->id, first);
    EXPECT_EQ(Music()->clip, other);
    EXPECT_FLOAT_EQ(Music()->volume, 0.3f);
    // The earlier loop is stopped, not left running under the new one.
    EXPECT_FALSE(audio.IsPlaying(first));

    // A null clip must be rejected before the current loop is stopped, or the music would fall
    // silent.
    sm->PlayManyLoop(nullptr, 1.0f);
    ASSERT_NE(Music(), nullptr);
    EXPECT_EQ(Music()->clip, other);

    sm->PlayMusic();
    ASSERT_NE(Music(), nullptr);
    EXPECT_EQ(Music()->clip, sm->bgMusicSfx);
    EXPECT_FLOAT_EQ(Music()->volume, sm->MusicVolume);
}

TEST_F(SoundManagerTest, CueVolumesFollowTheSoundFlag) {
    // A mul of 0 selects the overload without a multiplier, so no row tests a real multiplier of
    // 0.
    struct Case {
        int sound;
        float mul;  // 0: the plain PlaySingle
        float heard;
    };
    // The volume heard is the sound volume times mul, capped at 1. With sound on, 0.5 * 0.5 gives
    // 0.25, 0.5 * 2 gives 1, and 0.5 * 4 would be 2 but is heard as 1.
    const Case cases[] = {{1, 0, 0.5f},    {0, 0, 0.0f},     {1, 2.0f, 1.0f},
                          {0, 2.0f, 0.0f}, {1, 0.5f, 0.25f}, {1, 4.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Sound " << c.sound << " mul " << c.mul);
        PlayerPrefs::SetInt(keys::kSound, c.sound);
        audio.voices.clear();
        world.reset();
        world = std::make_unique<World>();
        SoundManager* sm = Started();
        AudioClipPtr clip = Clip("cue");
        if (c.mul == 0)
            sm->PlaySingle(clip);
        else
            sm->PlaySingle(clip, c.mul);
        auto shots = audio.OneShots();
        // A cue with the sound off is still sent to the backend, at volume 0, so one shot is
        // expected in every row.
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]->clip, clip);
        EXPECT_FLOAT_EQ(shots[0]->volume, c.heard);
    }
}

TEST_F(SoundManagerTest, EachCuePlaysItsClipOnceBesideTheMusic) {
    SoundManager* sm = Started();
    sm->PlayBlockFail();
    sm->PlayBlockPuzzle();
    sm->PlayWinSound();
    auto shots = audio.OneShots();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0]->clip, sm->blockFailSfx);
    EXPECT_EQ(shots[1]->clip, sm->puzzleSfx);
    EXPECT_EQ(shots[2]->clip, sm->winSfx);
    // Overlapping cues leave the music alone.
    ASSERT_NE(Music(), nullptr);
    EXPECT_TRUE(Music()->volumeChanges.empty());
}

TEST_F(SoundManagerTest, SuccessClipsPlayInTurnAcrossLevels) {
    SoundManager* sm = Started();
    // Replaces the clips the manager filled in with a list of known length, so the wrap comes
    // after exactly three plays.
    sm->blockSuccessSfx = {Clip("s0"), Clip("s1"), Clip("s2")};
    for (int i = 0; i < 3; ++i) sm->PlayBlockSuccess();
    EXPECT_EQ(sm->currentBlockSound, 0) << "wraps as soon as the last clip has played";
    sm->PlayBlockSuccess();
    auto shots = audio.OneShots();
    ASSERT_EQ(shots.size(), 4u);
    // The index moves on after each play and wraps at once: 0, 1, 2, then 0 again, which leaves it
    // at 1 after the fourth call.
    const int expected[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shots[size_t(i)]->clip, sm->blockSuccessSfx[size_t(expected[i])]) << i;
    EXPECT_EQ(sm->currentBlockSound, 1);

    // A shortened list or an empty one never reads past its end.
    sm->currentBlockSound = 7;
    sm->PlayBlockSuccess();
    EXPECT_EQ(audio.OneShots().back()->clip, sm->blockSuccessSfx[0]);
    EXPECT_EQ(sm->currentBlockSound, 1);
    sm->blockSuccessSfx.clear();
    sm->PlayBlockSuccess();
    // The count stays at five, from three plays, the wrapped one and the one after the bad index;
    // the empty list adds none.
    EXPECT_EQ(audio.OneShots().size(), 5u);
}

TEST_F(SoundManagerTest, VibrationsFollowTheHapticFlag) {
    struct Case {
        int stored;
        std::vector<int> expected;  // for Haptic, Vibrate, PlayWinSound
    };
    // Haptic and the win cue each request 10, and Vibrate requests 50, in call order. A stored 2
    // vibrates just as 1 does; only the 0 row stays still.
    const Case cases[] = {{1, {10, 50, 10}}, {0, {}}, {2, {10, 50, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Haptic " << c.stored);
        PlayerPrefs::SetInt(keys::kHaptic, c.stored);
        haptics.vibrations.clear();
        world.reset();
        world = std::make_unique<World>();
        SoundManager* sm = Started();
        sm->Haptic();
        sm->Vibrate();
        sm->PlayWinSound();
        EXPECT_EQ(haptics.vibrations, c.expected);
    }
    // The settings popup writes the field directly; it takes effect at once.
    SoundManager::Instance->haptic = 1;
    haptics.vibrations.clear();
    SoundManager::Instance->Vibrate();
    EXPECT_EQ(haptics.vibrations, std::vector<int>{50});
}

TEST_F(SoundManagerTest, MissingClipsPlayNothingButTheWinStillTicks) {
    SoundManager* sm = GameObject::Create("Sound")->AddComponent<SoundManager>();
    // The clips are cleared after AddComponent but before the frame that runs Start. Going through
    // Started() would be too late, as the music would already be playing.
    sm->bgMusicSfx = nullptr;
    sm->winSfx = nullptr;
    sm->blockFailSfx = nullptr;
    sm->puzzleSfx = nullptr;
    // A list holding one null clip is a different case from an empty list: there is an index to
    // play but nothing behind it.
    sm->blockSuccessSfx = {nullptr};
    world->Step();
    sm->PlayBlockFail();
    sm->PlayBlockPuzzle();
    sm->PlayBlockSuccess();
    sm->PlayWinSound();
    sm->PlaySingle(nullptr, 2.0f);
    EXPECT_TRUE(audio.voices.empty());
    EXPECT_FALSE(sm->SfxSource->isPlaying());
    // The single 10 comes from PlayWinSound, whose vibration does not depend on its clip. No
    // haptic key is stored, so vibration is on.
    EXPECT_EQ(haptics.vibrations, std::vector<int>{10});
}

TEST_F(SoundManagerTest, FillsUnsetClipsWithTheGameSoundsAndKeepsSceneOnes) {
    AudioClipPtr win = Clip("scene win");
    GameObject* obj = GameObject::Create("Sound");
    // The source is added before the manager, which must adopt it as SfxSource instead of using
    // another.
    auto* source = obj->AddComponent<AudioSource>();
    SoundManager* sm = obj->AddComponent<SoundManager>();
    sm->winSfx = win;  // before Awake would be the scene; after it must stay
    world->Step();
    EXPECT_EQ(sm->SfxSource.get(), source);
    EXPECT_EQ(sm->winSfx, win);
    for (const AudioClipPtr& c : {sm->puzzleSfx, sm->bgMusicSfx, sm->blockFailSfx}) {
        ASSERT_TRUE(c);
        EXPECT_FALSE(c->samples.empty()) << c->name;
    }
    ASSERT_GE(sm->blockSuccessSfx.size(), 2u);
    // Two different clips at the front of the list make successive successes sound different.
    EXPECT_NE(sm->blockSuccessSfx[0], sm->blockSuccessSfx[1]);
}

TEST_F(SoundManagerTest, ClipsPreparedOnAWorkerAreTheSynthesizedOnes) {
    // In a fresh process, so the clips are not yet built when PrepareClips starts the worker.
    EXPECT_TRUE(test::RunInChild([&] {
        SoundManager::PrepareClips();
        SoundManager* sm = Started();
        const AudioClipPtr music = SoundSynth::PadLoop("music");
        const AudioClipPtr fail = SoundSynth::Thud("fail");
        // Samples are compared by value, because the reference clips are requested separately
        // here. The playing clip is compared by pointer, as it must be the manager's own.
        return sm->bgMusicSfx && sm->blockFailSfx && sm->bgMusicSfx->samples == music->samples &&
               sm->blockFailSfx->samples == fail->samples && Music() && Music()->clip == sm->bgMusicSfx;
    }));
}

TEST_F(SoundManagerTest, FirstInstanceStaysRegisteredUntilDestroyed) {
    SoundManager* first = Started();
    // The second manager neither takes over Instance nor is destroyed. When the first one goes,
    // Instance becomes null and is not handed to the survivor.
    SoundManager* second = GameObject::Create("Sound 2")->AddComponent<SoundManager>();
    world->Step();
    EXPECT_EQ(SoundManager::Instance, first);
    EXPECT_FALSE(second->destroyPending());
    DestroyImmediate(first->gameObject());
    EXPECT_EQ(SoundManager::Instance, nullptr);
}

// The real mixer on the dummy driver, and on a driver that does not exist: the game sounds the
// same to the code either way and nothing fails.
TEST_F(SoundManagerTest, RunsOnTheMixerAndSilentlyWithoutADevice) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because a later setenv may invalidate the pointer from getenv. After
    // this, the pointer serves only to tell whether the variable was set at all.
    const std::string saved = before ? before : "";
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        // Set before the mixer is constructed, so the driver name is in place whenever the mixer
        // opens its device.
        setenv("SDL_AUDIODRIVER", driver, 1);
        MixerAudio mixer;
        IAudio::SetDefault(&mixer);
        world.reset();
        world.reset();
        world = std::make_unique<World>();
        SoundManager* sm = Started();
        const bool device = std::string(driver) == "dummy";
        EXPECT_EQ(mixer.available(), device) << mixer.failure();
        // The source reports playing with or without a device, so game code sees no difference.
        // Only the mixer's own voice query reveals whether a device is there.
        EXPECT_TRUE(sm->SfxSource->isPlaying());
        EXPECT_EQ(mixer.IsPlaying(sm->SfxSource->voice()), device);
        for (int i = 0; i < 40; ++i) sm->PlayBlockSuccess();
        sm->PlayWinSound();
        sm->SetVolumeMusic(0.0f);
        EXPECT_EQ(mixer.IsPlaying(sm->SfxSource->voice()), device);  // a burst of cues never cuts the music
        // The mixer is local to this pass of the loop. The world that uses it must be gone, and
        // the default backend switched back, before it leaves scope.
        world.reset();
        IAudio::SetDefault(&audio);
    }
    // The environment belongs to the whole process, so later tests would inherit the last driver
    // name. A variable that was unset is removed again rather than left as an empty string.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace quillow
