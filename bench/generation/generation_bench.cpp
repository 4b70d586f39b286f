// Boards per second of the escape-order generator and the validator, fast next to literal.
// The literal versions run only on the sizes where one board takes a few seconds at most. A
// generator ratio is taken over a set of seeds that the fast and the literal version both grow
// in every iteration (the time of a board varies a lot from seed to seed), and the first
// iteration checks that both grow the same boards.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "generation/generator_fixtures.h"
#include "generation/level_generator.h"
#include "generation/level_validator.h"
#include "generation/reference/literal_level_generator.h"
#include "generation/reference/literal_level_validator.h"
#include "rules/board.h"

namespace quillow {
namespace {

using reference::LiteralLevelGenerator;

template <class Gen>
std::vector<int> GrowBoard(Gen& gen, int x, int y, int h) {
    const auto setup = testing::CornerSeeded(gen, x, y, h, {});
    if constexpr (std::is_same_v<Gen, LevelGenerator>)
        gen.RunGrowthPass(setup.seeds, LevelGenerator::Filler::GenBlockNew);
    else
        gen.RunGrowthPass(setup.seeds, true);
    return gen.blocks;
}

// Guards the figures: a fast board that differs from the literal one makes the ratio meaningless.
void ExpectSameBoard(int x, int y, int h, uint32_t seed) {
    Random a(seed), b(seed);
    LevelGenerator fast(a);
    LiteralLevelGenerator literal(b);
    if (GrowBoard(fast, x, y, h) != GrowBoard(literal, x, y, h) || a.NextU32() != b.NextU32()) {
        std::fprintf(stderr, "fast and literal boards differ: %dx%dx%d seed %u\n", x, y, h, seed);
        std::abort();
    }
}

// The seeds of one iteration: 1..count.
constexpr int kRatioSeeds = 8;

void SeedsReport(benchmark::State& state, int seeds, const std::string& what) {
    state.SetItemsProcessed(int64_t(state.iterations()) * seeds);
    state.SetLabel(what + ", " + std::to_string(seeds) + " seeds");
}

// Each iteration grows one board per seed of 1..range(3).
template <class Gen>
void GrowOverSeeds(benchmark::State& state) {
    const int x = int(state.range(0)), y = int(state.range(1)), h = int(state.range(2));
    const int seeds = int(state.range(3));
    Random random(1);
    Gen gen(random);
    bool first = true;
    for (auto _ : state) {
        for (int seed = 1; seed <= seeds; ++seed) {
            random.InitState(uint32_t(seed));
            benchmark::DoNotOptimize(GrowBoard(gen, x, y, h));
            if constexpr (std::is_same_v<Gen, LiteralLevelGenerator>) {
                if (first) {
                    state.PauseTiming();
                    ExpectSameBoard(x, y, h, uint32_t(seed));
                    state.ResumeTiming();
                }
            }
        }
        first = false;
    }
    SeedsReport(state, seeds, std::to_string(x) + "x" + std::to_string(y) + "x" + std::to_string(h));
}

void BM_GenerateFast(benchmark::State& state) {
    GrowOverSeeds<LevelGenerator>(state);
}

void BM_GenerateLiteral(benchmark::State& state) {
    GrowOverSeeds<LiteralLevelGenerator>(state);
}

// The designers' 15x9x12 test board: one seed in the middle cell with a random direction.
template <class Gen>
std::vector<int> GrowTestBoard(Gen& gen, Random& random) {
    gen.xSize = 15;
    gen.ySize = 9;
    gen.height = 12;
    gen.maxDepth = 30;
    gen.blocks.assign(1620, Code(BlockType::NONE));
    gen.blocks[810] = random.Range(Code(BlockType::DOWN), Code(BlockType::FRONT) + 1);
    if constexpr (std::is_same_v<Gen, LevelGenerator>)
        gen.RunGrowthPass({810}, LevelGenerator::Filler::GenBlockNew);
    else
        gen.RunGrowthPass({810}, true);
    return gen.blocks;
}

void ExpectSameTestBoard(uint32_t seed) {
    Random a(seed), b(seed);
    LevelGenerator fast(a);
    LiteralLevelGenerator literal(b);
    if (GrowTestBoard(fast, a) != GrowTestBoard(literal, b)) {
        std::fprintf(stderr, "fast and literal test boards differ: seed %u\n", seed);
        std::abort();
    }
}

// Each iteration grows the test board once per seed of 1..range(0).
template <class Gen>
void TestBoardOverSeeds(benchmark::State& state) {
    const int seeds = int(state.range(0));
    Random random(1);
    Gen gen(random);
    bool first = true;
    for (auto _ : state) {
        for (int seed = 1; seed <= seeds; ++seed) {
            random.InitState(uint32_t(seed));
            benchmark::DoNotOptimize(GrowTestBoard(gen, random));
            if constexpr (std::is_same_v<Gen, LiteralLevelGenerator>) {
                if (first) {
                    state.PauseTiming();
                    ExpectSameTestBoard(uint32_t(seed));
                    state.ResumeTiming();
                }
            }
        }
        first = false;
    }
    SeedsReport(state, seeds, "15x9x12");
}

void BM_TestBoardFast(benchmark::State& state) {
    TestBoardOverSeeds<LevelGenerator>(state);
}

void BM_TestBoardLiteral(benchmark::State& state) {
    TestBoardOverSeeds<LiteralLevelGenerator>(state);
}

// A new endless game builds three stages in one frame; one game per seed of 1..range(0).
template <class Gen>
void EndlessOverSeeds(benchmark::State& state) {
    const int seeds = int(state.range(0));
    bool first = true;
    for (auto _ : state) {
        for (int seed = 1; seed <= seeds; ++seed) {
            Random random{uint32_t(seed)};
            Gen gen(random);
            for (int i = 0; i < 3; ++i) {
                const auto stage = gen.GenerateEndlessStage();
                benchmark::DoNotOptimize(stage);
                if constexpr (std::is_same_v<Gen, LiteralLevelGenerator>) {
                    if (!first) continue;
                    state.PauseTiming();
                    Random other{uint32_t(seed)};
                    LevelGenerator fast(other);
                    for (int k = 0; k < i; ++k) fast.GenerateEndlessStage();
                    if (fast.GenerateEndlessStage() != stage) {
                        std::fprintf(stderr, "fast and literal endless stages differ: seed %d\n", seed);
                        std::abort();
                    }
                    state.ResumeTiming();
                }
            }
        }
        first = false;
    }
    SeedsReport(state, seeds, "3 stages");
}

void BM_EndlessThreeStagesFast(benchmark::State& state) {
    EndlessOverSeeds<LevelGenerator>(state);
}

void BM_EndlessThreeStagesLiteral(benchmark::State& state) {
    EndlessOverSeeds<LiteralLevelGenerator>(state);
}

Board GeneratedBoard(int side, uint32_t seed) {
    Random random(seed);
    LevelGenerator gen(random);
    Board board;
    board.xSize = board.ySize = board.height = side;
    board.blocks = GrowBoard(gen, side, side, side);
    return board;
}

void BM_ValidateFast(benchmark::State& state) {
    const Board board = GeneratedBoard(int(state.range(0)), 3);
    for (auto _ : state) benchmark::DoNotOptimize(CheckValidLevel(board));
}

void BM_ValidateLiteral(benchmark::State& state) {
    const Board board = GeneratedBoard(int(state.range(0)), 3);
    if (reference::LiteralCheckValidBoard(board.xSize, board.ySize, board.height, board.blocks).valid !=
        CheckValidLevel(board)) {
        std::fprintf(stderr, "fast and literal verdicts differ\n");
        std::abort();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(
            reference::LiteralCheckValidBoard(board.xSize, board.ySize, board.height, board.blocks));
}

// The greedy order in full (the hint's order), which the literal passes give as a by-product.
void BM_MoveSequenceFast(benchmark::State& state) {
    const Board board = GeneratedBoard(int(state.range(0)), 3);
    for (auto _ : state) benchmark::DoNotOptimize(FindMoveSequence(board));
}

BENCHMARK(BM_GenerateFast)
    ->Args({5, 5, 5, kRatioSeeds})
    ->Args({8, 8, 8, kRatioSeeds})
    ->Args({10, 10, 10, kRatioSeeds})
    ->Args({12, 12, 12, kRatioSeeds})
    ->Args({15, 9, 12, kRatioSeeds})
    ->Args({20, 20, 20, kRatioSeeds})
    ->Unit(benchmark::kMillisecond);
// The literal search takes about 13 s on 10x10x10 and over a minute on 12x12x12, and far longer
// on 15x9x12 and 20x20x20, so by default it runs only where a board takes a few seconds at most;
// QUILLOW_BENCH_SLOW=1 adds 10x10x10, 12x12x12 and
// the 15x9x12 test board (one iteration each, over three seeds; compare with the fast
// versions' figures for three seeds, which the same setting adds).
BENCHMARK(BM_GenerateLiteral)
    ->Args({5, 5, 5, kRatioSeeds})
    ->Args({8, 8, 8, kRatioSeeds})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestBoardFast)->Arg(kRatioSeeds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndlessThreeStagesFast)->Arg(kRatioSeeds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EndlessThreeStagesLiteral)->Arg(kRatioSeeds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValidateFast)->Arg(12)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValidateLiteral)->Arg(12)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveSequenceFast)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillow

int main(int argc, char** argv) {
    if (const char* slow = std::getenv("QUILLOW_BENCH_SLOW"); slow && std::string(slow) == "1") {
        benchmark::RegisterBenchmark("BM_GenerateFast", quillow::BM_GenerateFast)
            ->Args({10, 10, 10, 3})
            ->Args({12, 12, 12, 3})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_GenerateLiteral", quillow::BM_GenerateLiteral)
            ->Args({10, 10, 10, 3})
            ->Args({12, 12, 12, 3})
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_TestBoardFast", quillow::BM_TestBoardFast)
            ->Arg(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_TestBoardLiteral", quillow::BM_TestBoardLiteral)
            ->Arg(3)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
