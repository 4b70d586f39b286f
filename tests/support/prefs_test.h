// InMemoryPrefsTest: the fixture of a test that reads and writes the stored settings. Each test
// gets its own store, in memory, opened before it runs and closed after it.
#pragma once
#include <gtest/gtest.h>

#include "platform/prefs/player_prefs.h"

namespace quillow::test {

class InMemoryPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::OpenInMemory(); }
    void TearDown() override { PlayerPrefs::Close(); }
};

}  // namespace quillow::test
