// The synthesized clips: each one audible but not clipped, clean at its edges, the same on every
// call; the music loop joins end to start without a step and stays quiet.
#include "platform/backends/sound_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace quillow {
namespace {

struct Shape {
    int peak = 0;
    int maxStep = 0;  // the largest change between neighbouring samples
};

Shape Measure(const AudioClip& c) {
    Shape s;
    for (size_t i = 0; i < c.samples.size(); ++i) {
        s.peak = std::max(s.peak, std::abs(int(c.samples[i])));
        if (i) s.maxStep = std::max(s.maxStep, std::abs(int(c.samples[i]) - int(c.samples[i - 1])));
    }
    return s;
}

TEST(SoundSynthTest, CuesAreAudibleShortAndClickFree) {
    const struct {
        const char* name;
        std::function<AudioClipPtr()> make;
        float minSeconds, maxSeconds;
    } cases[] = {
        {"pluck low", [] { return SoundSynth::Pluck("p", 523.25f); }, 0.1f, 0.5f},
        {"pluck high", [] { return SoundSynth::Pluck("p", 880.0f); }, 0.1f, 0.5f},
        {"thud", [] { return SoundSynth::Thud("t"); }, 0.1f, 0.5f},
        {"sparkle", [] { return SoundSynth::Sparkle("s"); }, 0.2f, 1.0f},
        {"arpeggio", [] { return SoundSynth::Arpeggio("a"); }, 0.5f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioClipPtr clip = c.make();
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sampleRate, SoundSynth::kRate);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        const Shape s = Measure(*clip);
        EXPECT_GT(s.peak, 32767 / 5);
        EXPECT_LT(s.peak, 32767 * 3 / 4);  // headroom for cues that overlap
        EXPECT_EQ(clip->samples.front(), 0);
        EXPECT_EQ(clip->samples.back(), 0);
        EXPECT_EQ(c.make()->samples, clip->samples);
    }
}

TEST(SoundSynthTest, MusicLoopIsQuietAndSeamless) {
    AudioClipPtr music = SoundSynth::PadLoop("music");
    EXPECT_EQ(music->sampleRate, SoundSynth::kMusicRate);
    EXPECT_NEAR(music->length(), SoundSynth::kPadLoopSeconds, 0.01f);
    const Shape s = Measure(*music);
    EXPECT_GT(s.peak, 32767 / 10);
    EXPECT_LE(s.peak, 32767 * 35 / 100);
    // Going round from the last sample to the first is no bigger a step than the loop makes
    // anywhere inside, so the join cannot click.
    const int join = std::abs(int(music->samples.front()) - int(music->samples.back()));
    EXPECT_LE(join, s.maxStep);
    // Every slice of the loop is sounding: the chords crossfade without a gap.
    const size_t slice = size_t(music->sampleRate) / 4;
    for (size_t from = 0; from + slice <= music->samples.size(); from += slice) {
        int loudest = 0;
        for (size_t i = from; i < from + slice; ++i)
            loudest = std::max(loudest, std::abs(int(music->samples[i])));
        EXPECT_GT(loudest, s.peak / 8) << "slice at sample " << from;
    }
}

}  // namespace
}  // namespace quillow
