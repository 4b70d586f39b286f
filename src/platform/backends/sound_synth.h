// SoundSynth: builds short sounds as PCM in code (plucks, thuds, sparkles, arpeggios and a
// seamless soft music loop), so a program needs no sound files. Pure functions with a fixed
// noise seed: the same call always gives the same samples. Called once at start.
#pragma once
#include <string>

#include "platform/backends/audio.h"

namespace quillow {

class SoundSynth {
public:
    static constexpr int kRate = 44100;       // one-shot cues
    static constexpr int kMusicRate = 22050;  // the soft loop needs no more

    // A soft rounded pop at frequency (Hz), about 0.3 s.
    static AudioClipPtr Pluck(std::string name, float frequency);
    // A dull low knock, about 0.25 s.
    static AudioClipPtr Thud(std::string name);
    // A quick rising glitter of bell tones, about 0.6 s.
    static AudioClipPtr Sparkle(std::string name);
    // A bright four-note rising arpeggio, about 1.2 s.
    static AudioClipPtr Arpeggio(std::string name);
    // A quiet pad with a slow bell melody whose end joins its start sample for sample.
    static AudioClipPtr PadLoop(std::string name);
    static constexpr float kPadLoopSeconds = 8.0f;
};

}  // namespace quillow
