// The engine's seedable random source: xorshift128, one global generator that the game draws
// from (Random::Engine()), plus instances for tools and tests that need their own stream.
// Header-only so the pure rules (generator, tools) can use it without the rest of the engine.
#pragma once
#include <chrono>
#include <cstdint>
#include <random>

namespace quillow {

class Random {
public:
    explicit Random(uint32_t seed = 0x5EED1234u) { InitState(seed); }

    // Seeds the state the same way for the same seed, so draw sequences can be replayed.
    void InitState(uint32_t seed) {
        s_[0] = seed;
        for (int i = 1; i < 4; ++i) s_[i] = 1812433253u * (s_[i - 1] ^ (s_[i - 1] >> 30)) + uint32_t(i);
        if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[3] = 1;
    }

    uint32_t NextU32() {
        uint32_t t = s_[0] ^ (s_[0] << 11);
        s_[0] = s_[1];
        s_[1] = s_[2];
        s_[2] = s_[3];
        s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
        return s_[3];
    }

    // Integer in [lo, hi); returns lo when hi <= lo.
    int Range(int lo, int hi) {
        if (hi <= lo) return lo;
        uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
        return int(int64_t(lo) + int64_t(NextU32() % span));
    }

    // Float in [lo, hi] (both ends reachable).
    float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

    // Float in [0, 1].
    float Value() { return float(NextU32() & 0x7FFFFFu) / float(0x7FFFFFu); }

    // A fresh seed for a run: the system's entropy source mixed with the clock, so two launches
    // differ even where the entropy source is a fixed sequence.
    static uint32_t SystemSeed() {
        uint32_t seed = 0;
        try {
            seed = std::random_device{}();
        } catch (...) {
        }
        const auto ticks = uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        return seed ^ uint32_t(ticks) ^ uint32_t(ticks >> 32);
    }

    // The generator the game and the engine share.
    static Random& Engine() {
        static Random engine;
        return engine;
    }

private:
    uint32_t s_[4];
};

}  // namespace quillow
