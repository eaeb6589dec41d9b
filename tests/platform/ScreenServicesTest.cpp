#include "platform/system/ScreenServices.h"

#include <gtest/gtest.h>

TEST(ScreenServices, OffscreenPlatformHasNoScreen) {
    auto services = ScreenServices::createForPlatform();
    ScreenServices::Capture capture;
    services->captureScreen([&](ScreenServices::Capture c) { capture = c; });
    EXPECT_EQ(capture.status, ScreenServices::Capture::Status::noScreen);
    ScreenServices::ColorPick pick;
    services->pickColor([&](ScreenServices::ColorPick p) { pick = p; });
    EXPECT_EQ(pick.status, ScreenServices::ColorPick::Status::noScreen);
}
