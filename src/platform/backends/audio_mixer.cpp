#include "platform/backends/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/log.h"

namespace quillow {

namespace {

constexpr int kLoopGroup = 0;
constexpr int kOneShotGroup = 1;

// The clip in the device's rate, format and channels. Converted here rather than by SDL_mixer's
// WAV loader, which keeps its whole conversion buffer (up to 16 times the clip) for the clip's
// life; this buffer is exactly the sound.
bool ConvertForDevice(const AudioClip& clip, std::vector<uint8_t>& out, std::string* error) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) {
        *error = Mix_GetError();
        return false;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format, Uint8(channels), rate) < 0) {
        *error = SDL_GetError();
        return false;
    }
    const size_t bytes = clip.samples.size() * sizeof(int16_t);
    std::vector<uint8_t> work(bytes * size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), clip.samples.data(), bytes);
    cvt.buf = work.data();
    cvt.len = int(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        *error = SDL_GetError();
        return false;
    }
    const size_t converted = cvt.needed ? size_t(cvt.len_cvt) : bytes;
    out.assign(work.begin(), work.begin() + long(converted));
    return !out.empty();
}

int MixVolume(float volume) {
    return int(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME));
}

}  // namespace

MixerAudio::~MixerAudio() {
    Close();
}

bool MixerAudio::Open() {
    if (open_ || tried_) return open_;
    tried_ = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure_ = std::string("audio subsystem: ") + SDL_GetError();
            LogWarning("Audio: no sound device (" + failure_ + "); the game runs silently");
            return false;
        }
        startedSubsystem_ = true;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        failure_ = std::string("mixer: ") + Mix_GetError();
        LogWarning("Audio: no sound device (" + failure_ + "); the game runs silently");
        if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedSubsystem_ = false;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kLoopChannels);
    Mix_GroupChannels(0, kLoopChannels - 1, kLoopGroup);
    Mix_GroupChannels(kLoopChannels, kChannels - 1, kOneShotGroup);
    channelVoice_.assign(kChannels, 0);
    open_ = true;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log("Audio: " + std::string(driver ? driver : "device") + " open at " + std::to_string(rate) + " Hz, " +
        std::to_string(channels) + " channels");
    return true;
}

void MixerAudio::Close() {
    // After SDL_Quit the device is already gone; the converted buffers die with the process.
    if (open_ && SDL_WasInit(SDL_INIT_AUDIO)) {
        Mix_HaltChannel(-1);
        for (Converted& c : converted_) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    converted_.clear();
    channelVoice_.clear();
    open_ = false;
    tried_ = false;
    startedSubsystem_ = false;
}

size_t MixerAudio::convertedBytes() const {
    size_t bytes = 0;
    for (const Converted& c : converted_) bytes += c.pcm.capacity();
    return bytes;
}

bool MixerAudio::available() const {
    return open_;
}

Mix_Chunk* MixerAudio::ChunkFor(const AudioClipPtr& clip) {
    for (size_t i = 0; i < converted_.size();) {
        AudioClipPtr alive = converted_[i].clip.lock();
        if (!alive) {
            // The clip is gone: its buffer can go too (this halts a channel still playing it).
            Mix_FreeChunk(converted_[i].chunk);
            converted_.erase(converted_.begin() + long(i));
            continue;
        }
        if (alive.get() == clip.get()) return converted_[i].chunk;
        ++i;
    }
    Converted c{clip, clip.get(), nullptr, {}};
    std::string error;
    // The chunk only points at the samples (it frees none of them); they live in `pcm`.
    if (ConvertForDevice(*clip, c.pcm, &error))
        c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), Uint32(c.pcm.size()));
    if (!c.chunk) {
        if (error.empty()) error = Mix_GetError();
        LogWarning("Audio: clip \"" + clip->name + "\" could not be converted (" + error + ")");
        return nullptr;
    }
    converted_.push_back(std::move(c));
    return converted_.back().chunk;
}

// Picks a free channel (loops first on their own), sets its volume and starts the chunk there,
// so the first mixed buffer is already at the right level.
int MixerAudio::StartChannel(Mix_Chunk* chunk, float volume, bool loop) {
    int ch = -1;
    if (loop) {
        for (int c = 0; c < kLoopChannels && ch < 0; ++c)
            if (!Mix_Playing(c)) ch = c;
    }
    for (int c = kLoopChannels; c < kChannels && ch < 0; ++c)
        if (!Mix_Playing(c)) ch = c;
    if (ch < 0) {
        // Every channel is busy: the oldest cue gives way to the new sound.
        ch = Mix_GroupOldest(kOneShotGroup);
        if (ch < 0) return -1;
        Mix_HaltChannel(ch);
    }
    Mix_Volume(ch, MixVolume(volume));
    return Mix_PlayChannel(ch, chunk, loop ? -1 : 0);
}

IAudio::VoiceId MixerAudio::Play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    if (!Open()) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    int ch = StartChannel(chunk, volume, loop);
    if (ch < 0 || ch >= int(channelVoice_.size())) return 0;
    VoiceId id = NextVoiceId();
    channelVoice_[size_t(ch)] = id;
    return id;
}

int MixerAudio::ChannelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) return Mix_Playing(int(ch)) ? int(ch) : -1;
    return -1;
}

void MixerAudio::SetVolume(VoiceId voice, float volume) {
    int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

void MixerAudio::Stop(VoiceId voice) {
    int ch = ChannelOf(voice);
    if (ch >= 0) {
        Mix_HaltChannel(ch);
        channelVoice_[size_t(ch)] = 0;
    }
}

void MixerAudio::SetPaused(VoiceId voice, bool paused) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    if (paused)
        Mix_Pause(ch);
    else
        Mix_Resume(ch);
}

bool MixerAudio::IsPlaying(VoiceId voice) const {
    return ChannelOf(voice) >= 0;
}

}  // namespace quillow
