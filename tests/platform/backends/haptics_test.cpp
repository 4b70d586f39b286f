// The haptics backends: the recording one keeps each vibration's length; the SDL one without a
// rumble device drops requests quietly.
#include "platform/backends/haptics.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"

namespace quillow {
namespace {

TEST(HapticsTest, RecordingKeepsPositiveDurationsInOrder) {
    RecordingHaptics haptics;
    IHaptics::SetDefault(&haptics);
    for (int ms : {10, 0, 50, -5, 10}) IHaptics::Default().Vibrate(ms);
    IHaptics::SetDefault(nullptr);
    EXPECT_EQ(haptics.vibrations, (std::vector<int>{10, 50, 10}));
    EXPECT_NE(&IHaptics::Default(), static_cast<IHaptics*>(&haptics));
}

TEST(HapticsTest, SdlWithoutRumbleDeviceCountsAndLogsOnce) {
    LogCapture log;
    SdlHaptics haptics;
    haptics.Vibrate(10);
    haptics.Vibrate(50);
    haptics.Vibrate(0);
    if (haptics.hasDevice()) GTEST_SKIP() << "this machine has a rumble device";
    EXPECT_EQ(haptics.unfelt(), 2);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("vibrations are not felt"));
}

}  // namespace
}  // namespace quillow
