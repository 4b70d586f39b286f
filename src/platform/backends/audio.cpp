/*
 * Holds the process-wide choice of sound output and a backend that keeps sounds in memory instead
 * of playing them. Play appends a voice to one list, and later calls find it there by id and
 * change its state; nothing here removes an entry, so stopped sounds can still be examined. Ids
 * and volume clamping are shared with MixerAudio.
 */
#include "platform/backends/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/backends/audio_mixer.h"

namespace quillow {

float ClampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f;  // also catches NaN
    return std::min(volume, 1.0f);
}

IAudio& IAudio::Default() {
    // Opened on first use so that a program that never plays a sound never touches the device.
    static MixerAudio mixer;
    return default_ ? *default_ : mixer;
}

void IAudio::SetDefault(IAudio* audio) {
    // Not owned: the object must stay alive for as long as it is the default.
    default_ = audio;
}

IAudio::VoiceId IAudio::NextVoiceId() {
    static VoiceId next = 0;
    // Counts up before returning, so the first id is 1 and 0 stays free to mean nothing was
    // played.
    return ++next;
}

IAudio::VoiceId RecordingAudio::Play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip || clip->samples.empty()) return 0;
    Voice v;
    v.id = NextVoiceId();
    v.clip = clip;
    v.volume = ClampVolume(volume);
    v.loop = loop;
    v.playing = true;
    voices.push_back(std::move(v));
    return voices.back().id;
}

void RecordingAudio::SetVolume(VoiceId voice, float volume) {
    for (Voice& v : voices) {
        // A stopped voice keeps its last volume and history; on a playing one, 1.5 is recorded as
        // 1.
        if (v.id == voice && v.playing) {
            v.volume = ClampVolume(volume);
            v.volumeChanges.push_back(v.volume);
        }
    }
}

void RecordingAudio::Stop(VoiceId voice) {
    for (Voice& v : voices)
        if (v.id == voice) v.playing = false;
}

void RecordingAudio::SetPaused(VoiceId voice, bool paused) {
    for (Voice& v : voices)
        if (v.id == voice && v.playing) v.paused = paused;
}

bool RecordingAudio::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->playing;
}

void RecordingAudio::FinishOneShots() {
    for (Voice& v : voices)
        if (!v.loop) v.playing = false;
}

const RecordingAudio::Voice* RecordingAudio::Find(VoiceId voice) const {
    for (const Voice& v : voices)
        if (v.id == voice) return &v;
    return nullptr;
}

// Like Find and PlayingLoops, this returns pointers into voices, which a later Play can invalidate
// by growing the vector.
std::vector<const RecordingAudio::Voice*> RecordingAudio::OneShots() const {
    std::vector<const Voice*> out;
    for (const Voice& v : voices)
        if (!v.loop) out.push_back(&v);
    return out;
}

std::vector<const RecordingAudio::Voice*> RecordingAudio::PlayingLoops() const {
    std::vector<const Voice*> out;
    for (const Voice& v : voices)
        if (v.loop && v.playing) out.push_back(&v);
    return out;
}

}  // namespace quillow
