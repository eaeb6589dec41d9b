/*
 * Provides a gtest fixture and a photo drawn in code for the effect tests. SetUp removes stored
 * favourites, macros and the undo-limit setting, then builds a new ImageEditorViewModel on a
 * ManualClock. openPhoto loads a canvas with empty history and status, and the helpers read back
 * the working image, its extent, single pixels and whole renders through the editor's render
 * context. Tests call openPhoto or effectOf before applying effects, then compare results with
 * samePixels.
 */
#pragma once
// An editor on a clock the test drives, holding a photo made in code.
#include "app/core/AppSettings.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "app/editor/effects/EffectOperations.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

namespace EffectsTestSupport {

// Smooth colour ramps with a little texture: every effect has something to change.
inline imaging::Image texturedPhoto(int w, int h) {
    // Four linear, premultiplied 32-bit floats per pixel; since alpha is always 1, premultiplied
    // values equal the plain ones.
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA32F);
    b.encoding = PixelBuffer::Encoding::Linear;
    b.premultiplied = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Alternate 4×4 blocks get 0.15 extra; for example x = 5, y = 2 gives (1 + 0) % 2 = 1,
            // so 0.15.
            const float t = float((x / 4 + y / 4) % 2) * 0.15f;
            const float c[4] = {0.1f + 0.7f * float(x) / float(w) + t, 0.15f + 0.6f * float(h - 1 - y) / float(h),
                                0.3f + 0.4f * float((x * 7 + y * 3) % 11) / 10, 1};
            // Each pixel is 16 bytes, four floats, at offset (y × w + x) × 16.
            std::memcpy(b.data.data() + (std::size_t(y) * w + x) * 16, c, 16);
        }
    return imaging::Image::fromPixels(std::move(b));
}

class EffectsTest : public ::testing::Test {
public:
    void SetUp() override {
        UserDefaults& defaults = UserDefaults::standard();
        // Keys left behind by an earlier test would otherwise show up in this editor's favourite
        // and macro lists.
        for (const QString& key : defaults.keys())
            if (key.startsWith(QLatin1String("ravu.fav")) || key.startsWith(QLatin1String("ravu.macro")))
                defaults.remove(key);
        defaults.remove(AppSettings::Key::maxUndoSteps);
        editor = std::make_unique<ImageEditorViewModel>(clock);
    }

    // A w × h photo; textured pixels, else plain white (cheap at large sizes).
    void openPhoto(int w, int h, bool textured = true) {
        editor->createBlankCanvas(w, h, true);
        if (textured) editor->replaceWorkingImage(texturedPhoto(w, h), false);
        editor->clearHistory();
        editor->statusText = QString();
    }

    imaging::Image working() const { return *editor->workingCIImage.get(); }
    imaging::Rect extent() const { return working().extent(); }
    std::array<float, 4> pixel(const imaging::Image& image, double x, double y) const {
        // The 0.5 offset samples the pixel's centre, so whole-number coordinates read exactly one
        // pixel.
        return editor->processor.context()->readPixel(image, imaging::Point{x + 0.5, y + 0.5});
    }
    std::array<float, 4> pixel(double x, double y) const { return pixel(working(), x, y); }
    PixelBuffer render(const imaging::Image& image) const {
        return editor->processor.context()->render(image, image.extent(), PixelBuffer::Format::RGBA32F);
    }
    bool samePixels(const imaging::Image& a, const imaging::Image& b) const {
        // Compares extents first, then the raw float bytes of full renders, so any difference at
        // all counts.
        return a.extent() == b.extent() && render(a).data == render(b).data;
    }
    static ColorAdjustments warm() {
        ColorAdjustments a;
        a.contrast = 1.3;
        a.temperature = 7200;
        return a;
    }
    std::size_t undoSteps() const { return editor->history().imageUndoStack.size(); }
    // The pixels `name` gives on a fresh copy of the photo.
    imaging::Image effectOf(const QString& name, int w, int h) {
        openPhoto(w, h);
        EffectOps::applyEditEffect(*editor, name);
        return working();
    }

    ManualClock clock;
    std::unique_ptr<ImageEditorViewModel> editor;
};

}  // namespace EffectsTestSupport
