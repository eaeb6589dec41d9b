#pragma once
#include "platform/system/ScreenServices.h"

#include <memory>

// Stands in for the display: answers captures and colour picks with what the test set up.
// Installed as the shared instance for the lifetime of the guard.
class FakeScreenServices final : public ScreenServices {
public:
    Capture nextCapture;
    ColorPick nextPick;
    int captureCalls = 0;
    int pickCalls = 0;
    bool deferPick = false;  // keep the pick's handler to answer later
    std::function<void(ColorPick)> pendingPick;

    void captureScreen(std::function<void(Capture)> done) override {
        ++captureCalls;
        done(nextCapture);
    }
    void pickColor(std::function<void(ColorPick)> done) override {
        ++pickCalls;
        if (deferPick) {
            pendingPick = std::move(done);
            return;
        }
        done(nextPick);
    }

    static ColorPick picked(double r, double g, double b) {
        ColorPick p;
        p.status = ColorPick::Status::picked;
        p.red = r;
        p.green = g;
        p.blue = b;
        return p;
    }
};

// Installs a fake as the shared screen services and restores the platform's on destruction.
class ScopedFakeScreen {
public:
    ScopedFakeScreen() {
        auto fake = std::make_unique<FakeScreenServices>();
        fake_ = fake.get();
        ScreenServices::installShared(std::move(fake));
    }
    ~ScopedFakeScreen() { ScreenServices::installShared(nullptr); }
    FakeScreenServices& operator*() const { return *fake_; }
    FakeScreenServices* operator->() const { return fake_; }

private:
    FakeScreenServices* fake_;
};
