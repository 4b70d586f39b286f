#include "platform/backends/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>

#include "platform/engine/log.h"

namespace quillow {

namespace {

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
// SDL2_mixer and the codec libraries under it (some forty) are opened by the first sound, or by
// PreloadLibrary on a worker at start, never by the program's loader: a game that stays silent,
// or has not played yet, does not pay for them.
struct MixerLibrary {
    bool ok = false;
    std::string error;
    decltype(&::Mix_QuerySpec) Mix_QuerySpec = nullptr;
    decltype(&::Mix_OpenAudio) Mix_OpenAudio = nullptr;
    decltype(&::Mix_AllocateChannels) Mix_AllocateChannels = nullptr;
    decltype(&::Mix_ReserveChannels) Mix_ReserveChannels = nullptr;
    decltype(&::Mix_GroupChannels) Mix_GroupChannels = nullptr;
    decltype(&::Mix_HaltChannel) Mix_HaltChannel = nullptr;
    decltype(&::Mix_FreeChunk) Mix_FreeChunk = nullptr;
    decltype(&::Mix_CloseAudio) Mix_CloseAudio = nullptr;
    decltype(&::Mix_QuickLoad_RAW) Mix_QuickLoad_RAW = nullptr;
    decltype(&::Mix_Playing) Mix_Playing = nullptr;
    decltype(&::Mix_GroupOldest) Mix_GroupOldest = nullptr;
    decltype(&::Mix_Volume) Mix_Volume = nullptr;
    decltype(&::Mix_PlayChannelTimed) Mix_PlayChannelTimed = nullptr;
    decltype(&::Mix_Pause) Mix_Pause = nullptr;
    decltype(&::Mix_Resume) Mix_Resume = nullptr;
};

template <typename F>
void Resolve(void* handle, const char* name, F& out, std::string& missing) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) missing += (missing.empty() ? "" : ", ") + std::string(name);
}

std::shared_future<MixerLibrary>& LibraryFuture() {
    static std::shared_future<MixerLibrary> library;
    return library;
}

std::once_flag libraryOnce;

MixerLibrary LoadLibrary() {
    MixerLibrary lib;
    // Kept open for the run: its audio thread and chunks outlive any one MixerAudio.
    void* h = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        lib.error = std::string(kMixerLibrary) + " could not be loaded: " + (why ? why : "unknown reason");
        return lib;
    }
    std::string missing;
    Resolve(h, "Mix_QuerySpec", lib.Mix_QuerySpec, missing);
    Resolve(h, "Mix_OpenAudio", lib.Mix_OpenAudio, missing);
    Resolve(h, "Mix_AllocateChannels", lib.Mix_AllocateChannels, missing);
    Resolve(h, "Mix_ReserveChannels", lib.Mix_ReserveChannels, missing);
    Resolve(h, "Mix_GroupChannels", lib.Mix_GroupChannels, missing);
    Resolve(h, "Mix_HaltChannel", lib.Mix_HaltChannel, missing);
    Resolve(h, "Mix_FreeChunk", lib.Mix_FreeChunk, missing);
    Resolve(h, "Mix_CloseAudio", lib.Mix_CloseAudio, missing);
    Resolve(h, "Mix_QuickLoad_RAW", lib.Mix_QuickLoad_RAW, missing);
    Resolve(h, "Mix_Playing", lib.Mix_Playing, missing);
    Resolve(h, "Mix_GroupOldest", lib.Mix_GroupOldest, missing);
    Resolve(h, "Mix_Volume", lib.Mix_Volume, missing);
    Resolve(h, "Mix_PlayChannelTimed", lib.Mix_PlayChannelTimed, missing);
    Resolve(h, "Mix_Pause", lib.Mix_Pause, missing);
    Resolve(h, "Mix_Resume", lib.Mix_Resume, missing);
    if (!missing.empty()) {
        lib.error = std::string(kMixerLibrary) + " lacks " + missing;
        return lib;
    }
    lib.ok = true;
    return lib;
}

const MixerLibrary& Library() {
    std::call_once(libraryOnce,
                   [] { LibraryFuture() = std::async(std::launch::deferred, LoadLibrary).share(); });
    return LibraryFuture().get();
}

// The library's functions; only called once Open has found it loaded.
const MixerLibrary& Mix() {
    return Library();
}

constexpr int kLoopGroup = 0;
constexpr int kOneShotGroup = 1;

// The format Open asks the device for.
constexpr int kDeviceRate = 44100;
constexpr Uint16 kDeviceFormat = AUDIO_S16SYS;
constexpr int kDeviceChannels = 2;

// The clip in the given rate, format and channels. Converted here rather than by SDL_mixer's
// WAV loader, which keeps its whole conversion buffer (up to 16 times the clip) for the clip's
// life; this buffer is exactly the sound. Any thread.
bool Convert(const AudioClip& clip, int rate, Uint16 format, int channels, std::vector<uint8_t>& out,
             std::string* error) {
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

// Clips ConvertAhead made in the format asked of the device, until their first Play takes them.
struct ConvertedAhead {
    std::weak_ptr<const AudioClip> clip;
    const AudioClip* key = nullptr;
    std::vector<uint8_t> pcm;
};
std::mutex aheadMutex;
std::vector<ConvertedAhead> ahead;

// Takes the clip's converted samples if ConvertAhead made them; false when it did not.
bool TakeAhead(const AudioClipPtr& clip, std::vector<uint8_t>& out) {
    std::lock_guard<std::mutex> lock(aheadMutex);
    for (auto it = ahead.begin(); it != ahead.end(); ++it) {
        if (it->key != clip.get() || it->clip.lock() != clip) continue;
        out = std::move(it->pcm);
        ahead.erase(it);
        return true;
    }
    return false;
}

// Without a device nothing converted ahead will be played.
void DropAhead() {
    std::lock_guard<std::mutex> lock(aheadMutex);
    ahead.clear();
}

// The clip in the device's rate, format and channels.
bool ConvertForDevice(const AudioClipPtr& clip, std::vector<uint8_t>& out, std::string* error) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix().Mix_QuerySpec(&rate, &format, &channels)) {
        *error = Mix_GetError();
        return false;
    }
    if (rate == kDeviceRate && format == kDeviceFormat && channels == kDeviceChannels && TakeAhead(clip, out))
        return true;
    return Convert(*clip, rate, format, channels, out, error);
}

int MixVolume(float volume) {
    return int(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME));
}

}  // namespace

void MixerAudio::ConvertAhead(const AudioClipPtr& clip) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return;
    std::vector<uint8_t> pcm;
    std::string error;
    if (!Convert(*clip, kDeviceRate, kDeviceFormat, kDeviceChannels, pcm, &error)) return;
    std::lock_guard<std::mutex> lock(aheadMutex);
    std::erase_if(ahead, [](const ConvertedAhead& a) { return a.clip.expired(); });
    ahead.push_back({clip, clip.get(), std::move(pcm)});
}

void MixerAudio::PreloadLibrary() {
    std::call_once(libraryOnce,
                   [] { LibraryFuture() = std::async(std::launch::async, LoadLibrary).share(); });
}

MixerAudio::~MixerAudio() {
    Close();
}

bool MixerAudio::Open() {
    if (open_ || tried_) return open_;
    tried_ = true;
    const MixerLibrary& library = Library();
    if (!library.ok) {
        failure_ = library.error;
        LogWarning("Audio: no sound mixer (" + failure_ + "); the game runs silently");
        DropAhead();
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure_ = std::string("audio subsystem: ") + SDL_GetError();
            LogWarning("Audio: no sound device (" + failure_ + "); the game runs silently");
            DropAhead();
            return false;
        }
        startedSubsystem_ = true;
    }
    if (Mix().Mix_OpenAudio(kDeviceRate, kDeviceFormat, kDeviceChannels, 1024) != 0) {
        failure_ = std::string("mixer: ") + Mix_GetError();
        LogWarning("Audio: no sound device (" + failure_ + "); the game runs silently");
        DropAhead();
        if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedSubsystem_ = false;
        return false;
    }
    Mix().Mix_AllocateChannels(kChannels);
    Mix().Mix_ReserveChannels(kLoopChannels);
    Mix().Mix_GroupChannels(0, kLoopChannels - 1, kLoopGroup);
    Mix().Mix_GroupChannels(kLoopChannels, kChannels - 1, kOneShotGroup);
    channelVoice_.assign(kChannels, 0);
    open_ = true;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix().Mix_QuerySpec(&rate, &format, &channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log("Audio: " + std::string(driver ? driver : "device") + " open at " + std::to_string(rate) + " Hz, " +
        std::to_string(channels) + " channels");
    return true;
}

void MixerAudio::Close() {
    // After SDL_Quit the device is already gone; the converted buffers die with the process.
    if (open_ && SDL_WasInit(SDL_INIT_AUDIO)) {
        Mix().Mix_HaltChannel(-1);
        for (Converted& c : converted_) Mix().Mix_FreeChunk(c.chunk);
        Mix().Mix_CloseAudio();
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
            Mix().Mix_FreeChunk(converted_[i].chunk);
            converted_.erase(converted_.begin() + long(i));
            continue;
        }
        if (alive.get() == clip.get()) return converted_[i].chunk;
        ++i;
    }
    Converted c{clip, clip.get(), nullptr, {}};
    std::string error;
    // The chunk only points at the samples (it frees none of them); they live in `pcm`.
    if (ConvertForDevice(clip, c.pcm, &error))
        c.chunk = Mix().Mix_QuickLoad_RAW(c.pcm.data(), Uint32(c.pcm.size()));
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
            if (!Mix().Mix_Playing(c)) ch = c;
    }
    for (int c = kLoopChannels; c < kChannels && ch < 0; ++c)
        if (!Mix().Mix_Playing(c)) ch = c;
    if (ch < 0) {
        // Every channel is busy: the oldest cue gives way to the new sound.
        ch = Mix().Mix_GroupOldest(kOneShotGroup);
        if (ch < 0) return -1;
        Mix().Mix_HaltChannel(ch);
    }
    Mix().Mix_Volume(ch, MixVolume(volume));
    return Mix().Mix_PlayChannelTimed(ch, chunk, loop ? -1 : 0, -1);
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
        if (channelVoice_[ch] == voice) return Mix().Mix_Playing(int(ch)) ? int(ch) : -1;
    return -1;
}

void MixerAudio::SetVolume(VoiceId voice, float volume) {
    int ch = ChannelOf(voice);
    if (ch >= 0) Mix().Mix_Volume(ch, MixVolume(volume));
}

void MixerAudio::Stop(VoiceId voice) {
    int ch = ChannelOf(voice);
    if (ch >= 0) {
        Mix().Mix_HaltChannel(ch);
        channelVoice_[size_t(ch)] = 0;
    }
}

void MixerAudio::SetPaused(VoiceId voice, bool paused) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    if (paused)
        Mix().Mix_Pause(ch);
    else
        Mix().Mix_Resume(ch);
}

bool MixerAudio::IsPlaying(VoiceId voice) const {
    return ChannelOf(voice) >= 0;
}

}  // namespace quillow
