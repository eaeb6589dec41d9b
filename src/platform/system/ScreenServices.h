#pragma once
#include <QImage>

#include <functional>
#include <memory>

// Whole-screen capture and picking one colour from the screen. One implementation per
// display system (X11 via Qt, Wayland via the desktop portal), one for display-less runs,
// and a fake in tests. Results are delivered on the main thread, possibly later.
class ScreenServices {
public:
    struct Capture {
        enum class Status { captured, noScreen, failed };
        Status status = Status::failed;
        QImage image;  // set when captured
    };

    struct ColorPick {
        enum class Status { picked, cancelled, noScreen };
        Status status = Status::cancelled;
        // sRGB components; nominally 0...1 but a wide-gamut source may stray outside.
        double red = 0, green = 0, blue = 0;
    };

    virtual ~ScreenServices() = default;
    virtual void captureScreen(std::function<void(Capture)> done) = 0;
    virtual void pickColor(std::function<void(ColorPick)> done) = 0;

    // The implementation for the running Qt platform ("offscreen" and "minimal" have no screen).
    static std::unique_ptr<ScreenServices> createForPlatform();

    // The process-wide instance, made for the platform on first use; tests install a fake.
    static ScreenServices& shared();
    static void installShared(std::unique_ptr<ScreenServices> services);
};
