// IAudio backends and AudioSource: volume clamping, the recording backend's bookkeeping, the
// mixer on the dummy driver (loops survive bursts, stop, free clips) and with no device at all.
#include "platform/backends/audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "platform/backends/audio_mixer.h"
#include "platform/backends/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace quillow {
namespace {

AudioClipPtr Tone(const std::string& name, float seconds, int rate = 22050) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = rate;
    c->samples.resize(size_t(seconds * float(rate)));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = int16_t(8000.0 * std::sin(6.2831853 * 440.0 * double(i) / rate));
    return c;
}

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* driver) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        had_ = old != nullptr;
        if (old) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriver() {
        if (had_)
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    bool had_ = false;
    std::string old_;
};

TEST(AudioTest, VolumesAreClampedToTheUnitRange) {
    const struct {
        float in, out;
    } cases[] = {{0.5f, 0.5f},
                 {0.0f, 0.0f},
                 {1.0f, 1.0f},
                 {2.0f, 1.0f},
                 {-0.3f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f}};
    for (auto c : cases) EXPECT_FLOAT_EQ(ClampVolume(c.in), c.out) << c.in;
}

TEST(AudioTest, RecordingKeepsVoicesAndRefusesEmptyClips) {
    RecordingAudio audio;
    EXPECT_EQ(audio.Play(nullptr, 1, false), 0u);
    EXPECT_EQ(audio.Play(std::make_shared<AudioClip>(), 1, false), 0u);
    AudioClipPtr clip = Tone("t", 0.01f);
    IAudio::VoiceId shot = audio.Play(clip, 3.0f, false);
    IAudio::VoiceId loop = audio.Play(clip, 0.25f, true);
    ASSERT_NE(shot, 0u);
    EXPECT_NE(shot, loop);
    EXPECT_FLOAT_EQ(audio.Find(shot)->volume, 1.0f);
    audio.SetVolume(loop, 0.75f);
    audio.FinishOneShots();
    EXPECT_FALSE(audio.IsPlaying(shot));
    EXPECT_TRUE(audio.IsPlaying(loop));
    EXPECT_EQ(audio.Find(loop)->volumeChanges, std::vector<float>{0.75f});
    audio.Stop(loop);
    EXPECT_TRUE(audio.PlayingLoops().empty());
    EXPECT_FALSE(audio.IsPlaying(12345));
}

TEST(AudioTest, SourceRestartsStopsAndFollowsItsObject) {
    RecordingAudio audio;
    IAudio::SetDefault(&audio);
    {
        World world;
        GameObject* obj = GameObject::Create("Music");
        auto* source = obj->AddComponent<AudioSource>();
        source->loop = true;
        source->Play();  // no clip: nothing
        EXPECT_FALSE(source->isPlaying());
        source->clip = Tone("m", 0.05f);
        source->SetVolume(0.4f);
        source->Play();
        const IAudio::VoiceId first = source->voice();
        source->Play();  // a restart replaces the voice
        EXPECT_FALSE(audio.IsPlaying(first));
        EXPECT_TRUE(audio.IsPlaying(source->voice()));
        EXPECT_FLOAT_EQ(audio.Find(source->voice())->volume, 0.4f);
        source->SetVolume(7.0f);
        EXPECT_FLOAT_EQ(source->volume(), 1.0f);
        EXPECT_FLOAT_EQ(audio.Find(source->voice())->volume, 1.0f);
        const IAudio::VoiceId voice = source->voice();
        obj->SetActive(false);  // a disabled source falls silent
        EXPECT_FALSE(audio.IsPlaying(voice));
        EXPECT_FALSE(source->isPlaying());
        obj->SetActive(true);
        source->Play();
        const IAudio::VoiceId last = source->voice();
        DestroyImmediate(obj);
        EXPECT_FALSE(audio.IsPlaying(last));
    }
    IAudio::SetDefault(nullptr);
}

TEST(AudioTest, MixerPlaysLoopsThroughBurstsOfCues) {
    AudioDriver driver("dummy");
    MixerAudio mixer;
    ASSERT_TRUE(mixer.Open()) << mixer.failure();
    AudioClipPtr loopClip = Tone("loop", 0.5f);
    AudioClipPtr cue = Tone("cue", 2.0f, 44100);
    IAudio::VoiceId loop = mixer.Play(loopClip, 0.5f, true);
    ASSERT_NE(loop, 0u);
    // More long cues than there are channels: each still starts, the oldest giving way.
    for (int i = 0; i < MixerAudio::kChannels + 6; ++i) EXPECT_NE(mixer.Play(cue, 2.0f, false), 0u) << i;
    EXPECT_TRUE(mixer.IsPlaying(loop));
    mixer.SetVolume(loop, 0.1f);
    mixer.Stop(loop);
    EXPECT_FALSE(mixer.IsPlaying(loop));
    mixer.Stop(loop);  // twice, and unknown ids, are harmless
    mixer.SetVolume(987654, 1.0f);
    EXPECT_EQ(mixer.Play(nullptr, 1, true), 0u);
    // A clip whose owner let go is freed on the next conversion; the mixer keeps working.
    cue.reset();
    EXPECT_NE(mixer.Play(Tone("other", 0.05f, 8000), 1.0f, false), 0u);
    mixer.Close();
    EXPECT_FALSE(mixer.available());
    EXPECT_FALSE(mixer.IsPlaying(loop));
}

TEST(AudioTest, MixerHoldsEachClipOnceAtTheDeviceRateAndLayout) {
    // Converted on the first Play, or ahead on a worker (the music, made at start): the same sound.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "converted ahead" : "converted on first play");
        AudioDriver driver("dummy");
        // The music's shape: seconds of mono at half the device rate.
        AudioClipPtr music = Tone("music", 2.0f, 22050);
        if (ahead) std::thread([&] { MixerAudio::ConvertAhead(music); }).join();
        MixerAudio mixer;
        ASSERT_TRUE(mixer.Open()) << mixer.failure();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
        ASSERT_NE(mixer.Play(music, 0.5f, true), 0u);
        const double expected = 2.0 * rate * channels * SDL_AUDIO_BITSIZE(format) / 8;
        EXPECT_NEAR(double(mixer.convertedBytes()), expected, expected * 0.01);
        ASSERT_NE(mixer.Play(music, 0.5f, false), 0u);  // the same clip again: no second copy
        EXPECT_NEAR(double(mixer.convertedBytes()), expected, expected * 0.01);
    }
}

TEST(AudioTest, MixerOneShotEndsOnItsOwn) {
    AudioDriver driver("dummy");
    MixerAudio mixer;
    ASSERT_TRUE(mixer.Open()) << mixer.failure();
    IAudio::VoiceId shot = mixer.Play(Tone("short", 0.02f), 1.0f, false);
    ASSERT_NE(shot, 0u);
    // The dummy driver consumes sound in real time; allow a slow machine plenty of it.
    for (int i = 0; i < 300 && mixer.IsPlaying(shot); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(mixer.IsPlaying(shot));
}

TEST(AudioTest, MixerWithoutADeviceLogsOnceAndStaysSilent) {
    AudioDriver driver("no-such-driver");
    LogCapture log;
    MixerAudio mixer;
    AudioClipPtr clip = Tone("t", 0.05f);
    EXPECT_EQ(mixer.Play(clip, 1.0f, true), 0u);
    EXPECT_EQ(mixer.Play(clip, 1.0f, false), 0u);
    mixer.SetVolume(1, 0.5f);
    mixer.Stop(1);
    EXPECT_FALSE(mixer.available());
    EXPECT_FALSE(mixer.failure().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("runs silently"));

    // A source on it still counts its loop as playing, so the game's state is the same.
    IAudio::SetDefault(&mixer);
    {
        World world;
        auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
        source->clip = clip;
        source->loop = true;
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(source->voice(), 0u);
    }
    IAudio::SetDefault(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace quillow
