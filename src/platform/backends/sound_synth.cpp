#include "platform/backends/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quillow {

namespace {

constexpr float kTwoPi = 6.28318530718f;

int Samples(float seconds, int rate) {
    return int(std::lround(seconds * float(rate)));
}

// Deterministic noise in -1..1 (a 32-bit LCG), so the clips never change between runs.
struct Noise {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return float(int32_t(state)) / 2147483648.0f;
    }
};

// Rises over attack seconds, then falls away with time constant decay.
float Envelope(float t, float attack, float decay) {
    float rise = t < attack ? t / attack : 1.0f;
    return rise * std::exp(-t / decay);
}

// Adds one sine partial from start: a linear rise over attack seconds, then an exponential fall
// with time constant decay. Oscillator and envelope run as recurrences, so no sin or exp per sample.
void AddPartial(std::vector<float>& buf, int rate, int first, int count, float frequency, float amp,
                float attack, float decay) {
    const double w = double(kTwoPi) * double(frequency) / double(rate);
    const double k = 2.0 * std::cos(w);
    double y1 = 0.0, y2 = -std::sin(w);  // sin(0) and sin(-w)
    const int rise = std::max(1, Samples(attack, rate));
    const float fall = std::exp(-1.0f / (decay * float(rate)));
    float env = 1.0f;
    for (int i = 0; i < count; ++i) {
        const float gain = i < rise ? float(i) / float(rise) : 1.0f;
        buf[size_t(first + i)] += amp * gain * env * float(y1);
        const double y0 = k * y1 - y2;
        y2 = y1;
        y1 = y0;
        env *= fall;
    }
}

// Adds a bell-like tone (a fundamental with softer, quicker overtones) starting at start.
void AddBell(std::vector<float>& buf, int rate, float start, float frequency, float amp, float decay,
             float brightness = 0.3f) {
    const int first = Samples(start, rate);
    const int count = std::min(int(buf.size()) - first, Samples(decay * 7.0f, rate));
    if (count <= 0) return;
    AddPartial(buf, rate, first, count, frequency, amp, 0.003f, decay);
    if (brightness <= 0.0f) return;
    AddPartial(buf, rate, first, count, 2.0f * frequency, amp * brightness, 0.002f, decay * 0.45f);
    AddPartial(buf, rate, first, count, 3.0f * frequency, amp * brightness * 0.3f, 0.002f, decay * 0.25f);
}

// Scales to peak and converts. Cues get a short fade at both ends so they never click; a loop
// keeps its ends untouched, or the join would no longer be seamless.
AudioClipPtr Finish(std::string name, int rate, std::vector<float>& buf, float peak, bool fadeEnds) {
    if (fadeEnds) {
        const size_t in = std::min(buf.size(), size_t(rate / 1000));
        const size_t out = std::min(buf.size(), size_t(rate / 100));
        for (size_t i = 0; i < in; ++i) buf[i] *= float(i) / float(in);
        for (size_t i = 0; i < out; ++i) buf[buf.size() - 1 - i] *= float(i) / float(out);
    }
    float highest = 0.0f;
    for (float v : buf) highest = std::max(highest, std::fabs(v));
    const float scale = highest > 0.0f ? peak * 32767.0f / highest : 0.0f;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    clip->samples.resize(buf.size());
    for (size_t i = 0; i < buf.size(); ++i) {
        const float s = std::clamp(std::round(buf[i] * scale), -32767.0f, 32767.0f);
        clip->samples[i] = int16_t(s);
    }
    return clip;
}

}  // namespace

AudioClipPtr SoundSynth::Pluck(std::string name, float frequency) {
    const int rate = kRate;
    std::vector<float> buf(size_t(Samples(0.3f, rate)), 0.0f);
    // The pitch drops from a fifth above into the note within a few milliseconds: the "pop".
    float phase = 0.0f;
    for (size_t i = 0; i < buf.size(); ++i) {
        const float t = float(i) / float(rate);
        const float f = frequency * (1.0f + 0.5f * std::exp(-t / 0.006f));
        phase += kTwoPi * f / float(rate);
        if (phase > kTwoPi) phase -= kTwoPi;
        float v = std::sin(phase) * Envelope(t, 0.002f, 0.075f);
        v += 0.25f * std::sin(2.0f * phase) * Envelope(t, 0.002f, 0.03f);
        v += 0.08f * std::sin(3.0f * phase) * Envelope(t, 0.001f, 0.015f);
        buf[i] = v;
    }
    return Finish(std::move(name), rate, buf, 0.6f, true);
}

AudioClipPtr SoundSynth::Thud(std::string name) {
    const int rate = kRate;
    std::vector<float> buf(size_t(Samples(0.25f, rate)), 0.0f);
    Noise noise{0x51A7u};
    float phase = 0.0f;
    float low = 0.0f;  // one-pole low-pass over the noise: a muffled knock, not a hiss
    for (size_t i = 0; i < buf.size(); ++i) {
        const float t = float(i) / float(rate);
        const float f = 55.0f + 85.0f * std::exp(-t / 0.03f);
        phase += kTwoPi * f / float(rate);
        if (phase > kTwoPi) phase -= kTwoPi;
        low += 0.04f * (noise.Next() - low);
        buf[i] = std::sin(phase) * Envelope(t, 0.003f, 0.06f) + 2.5f * low * Envelope(t, 0.001f, 0.02f);
    }
    return Finish(std::move(name), rate, buf, 0.7f, true);
}

AudioClipPtr SoundSynth::Sparkle(std::string name) {
    const int rate = kRate;
    std::vector<float> buf(size_t(Samples(0.6f, rate)), 0.0f);
    const float notes[] = {1318.51f, 1567.98f, 2093.00f, 2637.02f};
    for (int i = 0; i < 4; ++i)
        AddBell(buf, rate, 0.045f * float(i), notes[i], 1.0f - 0.12f * float(i), 0.12f, 0.2f);
    // A faint glitter of high, short tones over the rising notes.
    Noise noise{0x5EED5u};
    for (int i = 0; i < 6; ++i) {
        const float start = 0.02f + 0.3f * (0.5f + 0.5f * noise.Next());
        const float f = 3000.0f + 1800.0f * (0.5f + 0.5f * noise.Next());
        AddBell(buf, rate, start, f, 0.12f, 0.03f, 0.0f);
    }
    return Finish(std::move(name), rate, buf, 0.45f, true);
}

AudioClipPtr SoundSynth::Arpeggio(std::string name) {
    const int rate = kRate;
    std::vector<float> buf(size_t(Samples(1.25f, rate)), 0.0f);
    const float notes[] = {523.25f, 659.26f, 783.99f, 1046.50f};  // C E G C
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        AddBell(buf, rate, 0.1f * float(i), notes[i], last ? 1.0f : 0.8f, last ? 0.16f : 0.11f);
    }
    AddBell(buf, rate, 0.3f, 261.63f, 0.45f, 0.16f, 0.1f);  // a warm low C under the last note
    return Finish(std::move(name), rate, buf, 0.65f, true);
}

AudioClipPtr SoundSynth::PadLoop(std::string name) {
    const int rate = kMusicRate;
    const int n = Samples(kPadLoopSeconds, rate);
    const float seconds = float(n) / float(rate);
    // One period of a sine over the whole loop. Every tone is rounded to a whole number of cycles
    // per loop and read from this table, so each one ends exactly where it began.
    std::vector<float> table(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) table[size_t(i)] = std::sin(kTwoPi * float(double(i) / double(n)));
    auto cyclesOf = [&](float f) { return std::max(1, int(std::lround(f * seconds))); };
    // Adds a tone over count samples from `from`, wrapping round the end, scaled per sample
    // by gain(k) for the k-th sample.
    auto addTone = [&](std::vector<float>& out, int cycles, float amp, int from, int count, auto&& gain) {
        int idx = int((int64_t(cycles) * from) % n);
        int pos = from;
        for (int k = 0; k < count; ++k) {
            out[size_t(pos)] += amp * gain(k) * table[size_t(idx)];
            idx += cycles;
            if (idx >= n) idx -= n;
            if (++pos >= n) pos = 0;
        }
    };

    std::vector<float> mix(size_t(n), 0.0f);
    // I - vi - IV - V, low and close. Each chord sounds over two slots under a cos^2 window, so
    // neighbouring chords always sum to one and the pad never dips.
    const float chords[4][4] = {{130.81f, 196.00f, 261.63f, 329.63f},
                                {110.00f, 164.81f, 220.00f, 261.63f},
                                {87.31f, 130.81f, 174.61f, 220.00f},
                                {98.00f, 146.83f, 196.00f, 246.94f}};
    const int slot = n / 4;
    std::vector<float> window(static_cast<size_t>(2 * slot));
    for (int k = 0; k < 2 * slot; ++k) {
        const float c = std::cos(0.5f * 3.14159265f * (float(k) - float(slot)) / float(slot));
        window[size_t(k)] = c * c;
    }
    auto windowed = [&](int k) { return window[size_t(k)]; };
    for (int c = 0; c < 4; ++c) {
        const int from = (c * slot - slot / 2 + n) % n;
        for (int v = 0; v < 4; ++v) {
            const int cycles = cyclesOf(chords[c][v]);
            const float amp = v == 0 ? 0.9f : 0.6f;
            addTone(mix, cycles, amp, from, 2 * slot, windowed);
            addTone(mix, cycles + 1, amp * 0.6f, from, 2 * slot, windowed);  // a slow chorus beat
            addTone(mix, 2 * cycles, amp * 0.18f, from, 2 * slot, windowed);
        }
    }

    // A slow bell melody over the chords; tails that run past the end come round to the start.
    const float melody[8] = {659.26f, 783.99f, 523.25f, 659.26f, 440.00f, 523.25f, 587.33f, 493.88f};
    const float noteSeconds = seconds / 8.0f;
    const int tail = std::min(n - 1, Samples(3.5f, rate));
    const int rise = Samples(0.01f, rate);
    std::vector<float> bell(static_cast<size_t>(tail));
    float env = 1.0f;
    const float fall = std::exp(-1.0f / (0.5f * float(rate)));
    for (int k = 0; k < tail; ++k, env *= fall)
        bell[size_t(k)] = (k < rise ? float(k) / float(rise) : 1.0f) * env;
    auto belled = [&](int k) { return bell[size_t(k)]; };
    for (int m = 0; m < 8; ++m) {
        const int from = Samples(noteSeconds * float(m) + noteSeconds * 0.25f, rate) % n;
        const int cycles = cyclesOf(melody[m]);
        addTone(mix, cycles, 1.6f, from, tail, belled);
        addTone(mix, 2 * cycles, 1.6f * 0.15f, from, tail, belled);
    }
    return Finish(std::move(name), rate, mix, 0.3f, false);
}

}  // namespace quillow
