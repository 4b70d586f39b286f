#include "platform/backends/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "platform/engine/log.h"

namespace quillow {

namespace {

constexpr int kLoopGroup = 0;
constexpr int kOneShotGroup = 1;

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A RIFF WAVE image of the clip, so that SDL_mixer converts rate and layout to the device's.
std::vector<uint8_t> WaveImage(const AudioClip& clip) {
    const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    PutLE(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, 1, 2);  // mono
    PutLE(out, uint32_t(clip.sampleRate), 4);
    PutLE(out, uint32_t(clip.sampleRate) * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    tag("data");
    PutLE(out, dataBytes, 4);
    for (int16_t s : clip.samples) PutLE(out, uint16_t(s), 2);
    return out;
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
    std::vector<uint8_t> wave = WaveImage(*clip);
    SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), int(wave.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        LogWarning("Audio: clip \"" + clip->name + "\" could not be converted (" + Mix_GetError() + ")");
        return nullptr;
    }
    converted_.push_back(Converted{clip, clip.get(), chunk});
    return chunk;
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

bool MixerAudio::IsPlaying(VoiceId voice) const {
    return ChannelOf(voice) >= 0;
}

}  // namespace quillow
