#pragma once
// An editor on a clock the test drives, holding a photo made in code.
#include "app/core/AppSettings.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

namespace GeometryTestSupport {

// Every pixel its own opaque colour (working values), so a moved pixel is recognisable.
inline imaging::Image numberedPhoto(int w, int h) {
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA32F);
    b.encoding = PixelBuffer::Encoding::Linear;
    b.premultiplied = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float c[4] = {float(x + 1) / float(w + 1), float(h - y) / float(h + 1), float((x * 7 + y * 3) % 11) / 10, 1};
            std::memcpy(b.data.data() + (std::size_t(y) * w + x) * 16, c, 16);
        }
    return imaging::Image::fromPixels(std::move(b));
}

class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().remove(AppSettings::Key::maxUndoSteps);
        editor = std::make_unique<ImageEditorViewModel>(clock);
    }

    // A w × h photo; `numbered` pixels, else plain white (cheap at large sizes).
    void openPhoto(int w, int h, bool numbered = true) {
        editor->createBlankCanvas(w, h, true);
        if (numbered) editor->replaceWorkingImage(numberedPhoto(w, h), false);
        editor->clearHistory();
        editor->statusText = QString();
    }

    imaging::Image working() const { return *editor->workingCIImage.get(); }
    imaging::Rect extent() const { return working().extent(); }
    // Working-space value of the pixel at (x, y), bottom-left origin.
    std::array<float, 4> pixel(double x, double y) const {
        return editor->processor.context()->readPixel(working(), imaging::Point{x + 0.5, y + 0.5});
    }
    std::array<float, 4> sourcePixel(const imaging::Image& image, double x, double y) const {
        return editor->processor.context()->readPixel(image, imaging::Point{x + 0.5, y + 0.5});
    }
    static ColorAdjustments warm() {
        ColorAdjustments a;
        a.contrast = 1.3;
        a.temperature = 7200;
        return a;
    }
    std::size_t undoSteps() const { return editor->history().imageUndoStack.size(); }

    ManualClock clock;
    std::unique_ptr<ImageEditorViewModel> editor;
};

}  // namespace GeometryTestSupport
