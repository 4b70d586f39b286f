// MixerAudio: IAudio on SDL2_mixer, which it loads at run time. It opens the audio device on
// first use; when the library or a device cannot be opened it logs one line and every later
// call is a silent no-op, so the game never fails for want of sound. Owned by IAudio::Default() (or a test);
// main loop only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/audio.h"

struct Mix_Chunk;

namespace quillow {

class MixerAudio final : public IAudio {
public:
    static constexpr int kChannels = 24;
    // The first channels are kept for loops so that a burst of one-shots never cuts the music.
    static constexpr int kLoopChannels = 2;

    MixerAudio() = default;
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Loads SDL2_mixer on a worker, so the first sound finds it loaded; without this the first
    // Open loads it. Any thread, any number of times.
    static void PreloadLibrary();

    // Converts a long clip to the format asked of the device, so that its first Play (the music,
    // in the first frame) need not: the sound workers call it. Any thread.
    static void ConvertAhead(const AudioClipPtr& clip);

    // Opens the device now (Play does it on first use). Returns available().
    bool Open();
    // Stops every voice, frees the converted clips and closes the device; a later Play opens
    // it again. Safe after SDL_Quit.
    void Close();

    bool available() const override;
    VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsPlaying(VoiceId voice) const override;

    // Bytes of sound held in the device's format for the clips played so far.
    size_t convertedBytes() const;

    // Why the device could not be opened; empty while it works or was never tried.
    const std::string& failure() const { return failure_; }

private:
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key = nullptr;
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> pcm;  // the chunk's samples, in the device's format
    };

    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    int ChannelOf(VoiceId voice) const;
    int StartChannel(Mix_Chunk* chunk, float volume, bool loop);

    bool tried_ = false;
    bool open_ = false;
    bool startedSubsystem_ = false;
    std::string failure_;
    std::vector<Converted> converted_;
    std::vector<VoiceId> channelVoice_;
};

}  // namespace quillow
