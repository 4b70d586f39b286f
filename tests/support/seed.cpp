/*
 * Chooses a seed and leaves a trace of it: the environment wins over the test's fixed value, and
 * that over a random one. The choice is printed and recorded as a test property.
 */
#include "support/seed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace quillow::test {

uint32_t TestSeed(std::optional<uint32_t> fixed) {
    uint32_t seed = 0;
    const char* env = std::getenv("QUILLOW_TEST_SEED");
    if (env && *env) {
        char* end = nullptr;
        // Base 0 reads the prefix: "16", "0x10" and "020" all give 16.
        const unsigned long v = std::strtoul(env, &end, 0);
        if (*end != '\0') ADD_FAILURE() << "QUILLOW_TEST_SEED is not a number: " << env;
        seed = uint32_t(v);
    } else {
        seed = fixed ? *fixed : std::random_device{}();
    }
    // Null when no test is running; the name is then "?" and no property is recorded.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "?";
    std::printf("[   SEED   ] %s QUILLOW_TEST_SEED=%u\n", name.c_str(), seed);
    std::fflush(stdout);
    if (info) ::testing::Test::RecordProperty("QUILLOW_TEST_SEED", std::to_string(seed));
    return seed;
}

}  // namespace quillow::test
