#pragma once
#include "platform/system/ScreenServices.h"

// Backends behind ScreenServices::createForPlatform().
std::unique_ptr<ScreenServices> makeNoScreenServices();
std::unique_ptr<ScreenServices> makeQtScreenServices();      // X11: Qt screen grab + own sampler overlay
std::unique_ptr<ScreenServices> makePortalScreenServices();  // Wayland: xdg-desktop-portal over D-Bus
