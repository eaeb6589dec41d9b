#pragma once
// A shell stand-in for module screens: remembers which module was asked for and
// runs "leave the current photo" continuations at once.
#include "app/core/ShellRequests.h"

#include <functional>

namespace testsupport {

struct RecordingShell : ShellRequests {
    explicit RecordingShell(AppModule start) : shown(start) {}
    AppModule shown;
    void openImage() override {}
    void openImage(const QUrl&) override {}
    AppModule currentModule() const override { return shown; }
    void showModule(AppModule m) override { shown = m; }
    void newDesignPage() override {}
    void leaveCurrentPhotoThen(std::function<void()> then) override { then(); }
};

}  // namespace testsupport
