// Time to synthesize each of the game's clips, and the whole set built at start.
#include <benchmark/benchmark.h>

#include "platform/backends/sound_synth.h"

namespace quillow {
namespace {

void BM_Pluck(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SoundSynth::Pluck("p", 659.26f));
}
void BM_Thud(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SoundSynth::Thud("t"));
}
void BM_Sparkle(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SoundSynth::Sparkle("s"));
}
void BM_Arpeggio(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SoundSynth::Arpeggio("a"));
}
void BM_PadLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SoundSynth::PadLoop("m"));
}
// What the sound component builds once: five plucks, a thud, a sparkle, an arpeggio, the loop.
void BM_WholeSet(benchmark::State& state) {
    const float notes[] = {523.25f, 587.33f, 659.26f, 783.99f, 880.00f};
    for (auto _ : state) {
        for (float f : notes) benchmark::DoNotOptimize(SoundSynth::Pluck("p", f));
        benchmark::DoNotOptimize(SoundSynth::Thud("t"));
        benchmark::DoNotOptimize(SoundSynth::Sparkle("s"));
        benchmark::DoNotOptimize(SoundSynth::Arpeggio("a"));
        benchmark::DoNotOptimize(SoundSynth::PadLoop("m"));
    }
}

BENCHMARK(BM_Pluck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sparkle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Arpeggio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PadLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillow

BENCHMARK_MAIN();
