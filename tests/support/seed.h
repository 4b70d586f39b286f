// The seed of a randomised test: QUILLOW_TEST_SEED when it is set, else a fresh one (or the
// test's fixed one). Printed with the test's name, so a failing run replays exactly with
// QUILLOW_TEST_SEED=<seed> and --gtest_filter=<test>.
#pragma once
#include <cstdint>
#include <optional>

namespace quillow::test {

// Call once per test, from inside the test body.
uint32_t TestSeed(std::optional<uint32_t> fixed = std::nullopt);

}  // namespace quillow::test
