#include "app/shell/QuilmarEditorApp.h"
#include "platform/system/ProcessAllocator.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace {

bool hasLaunchFlag(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* flag : {"--demo-delivery", "--ui-audit", "--ui-smoke"})
            if (std::strcmp(argv[i], flag) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    configureProcessAllocator();
    // The launch flags run unattended, so they may run without a display; a
    // normal start needs one. An explicit QT_QPA_PLATFORM is left alone.
    const bool display = qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
                         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!display) {
        if (!hasLaunchFlag(argc, argv)) {
            std::fputs("quilmar-studio: no display found (DISPLAY and WAYLAND_DISPLAY are unset); a display is needed.\n",
                       stderr);
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    return QuilmarEditorApp::run(argc, argv);
}
