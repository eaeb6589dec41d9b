#include "platform/system/ScreenServices.h"

#include "platform/system/ScreenServicesBackends.h"

#include <QGuiApplication>

namespace {
std::unique_ptr<ScreenServices>& sharedSlot() {
    static std::unique_ptr<ScreenServices> slot;
    return slot;
}
}  // namespace

std::unique_ptr<ScreenServices> ScreenServices::createForPlatform() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) return makePortalScreenServices();
    if (platform == QLatin1String("xcb")) return makeQtScreenServices();
    return makeNoScreenServices();
}

ScreenServices& ScreenServices::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = createForPlatform();
    return *slot;
}

void ScreenServices::installShared(std::unique_ptr<ScreenServices> services) {
    sharedSlot() = std::move(services);
}
