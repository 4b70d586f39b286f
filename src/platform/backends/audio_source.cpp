/*
 * Keeps the volume and pause settings itself and passes them on to the backend voice, so that both
 * carry over from one sound to the next.
 */
#include "platform/backends/audio_source.h"

namespace quillow {

void AudioSource::SetVolume(float value) {
    volume_ = ClampVolume(value);
    if (voice_) IAudio::Default().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    Stop();
    if (!clip || clip->samples.empty()) return;
    voice_ = IAudio::Default().Play(clip, volume_, loop);
    playing_ = true;
    // SetPaused returns early when the flag is unchanged, so a voice started under a standing
    // pause has to be paused here.
    if (paused_ && voice_) IAudio::Default().SetPaused(voice_, true);
}

void AudioSource::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    if (voice_) IAudio::Default().SetPaused(voice_, paused);
}

void AudioSource::Stop() {
    if (voice_) IAudio::Default().Stop(voice_);
    voice_ = 0;
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    return loop || (voice_ && IAudio::Default().IsPlaying(voice_));
}

void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace quillow
