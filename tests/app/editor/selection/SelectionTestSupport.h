#pragma once
// An editor with a photo made in code, and readers of mask coverage.
#include "app/core/AppSettings.h"
#include "app/editor/selection/SelectionMasks.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "app/editor/selection/SelectionPart.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace selectiontest {

// A photo of `w` × `h` pixels whose colour at (column, row from the top) `paint` gives.
inline imaging::Image photo(int w, int h, const std::function<QRgb(int, int)>& paint) {
    PixelBuffer p = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = paint(x, y);
            std::uint8_t* d = p.data.data() + (std::size_t(y) * w + x) * 4;
            d[0] = std::uint8_t(qRed(c));
            d[1] = std::uint8_t(qGreen(c));
            d[2] = std::uint8_t(qBlue(c));
            d[3] = 255;
        }
    return imaging::Image::fromPixels(std::move(p));
}

inline imaging::Image flatPhoto(int w, int h, QRgb colour = qRgb(90, 120, 150)) {
    return photo(w, h, [colour](int, int) { return colour; });
}

// Coverage (premultiplied grey, read as data) of the pixel at column x, row y
// from the top of an image whose extent is `extent`.
inline double coverageAt(const imaging::Image& mask, const imaging::Rect& extent, double x, double y) {
    const auto px = SelectionMasks::dataContext()->readPixel(mask, {extent.minX() + x + 0.5, extent.maxY() - y - 0.5});
    return std::max({px[0], px[1], px[2]});
}

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().remove(AppSettings::Key::previewQuality);
        editor = std::make_unique<ImageEditorViewModel>(clock);
    }
    void TearDown() override { editor.reset(); }

    void open(const imaging::Image& image) {
        editor->replaceDocument(std::make_shared<ImageDocument>(image), true);
    }
    SelectionPart& sel() { return editor->selection(); }
    imaging::Rect extent() const { return editor->currentSourceImage()->extent(); }
    // Coverage of the stored mask at column x, row y from the top of the photo.
    double stored(double x, double y) {
        return coverageAt(*sel().selectionMaskCIImage(), extent(), x, y);
    }

    ManualClock clock;
    std::unique_ptr<ImageEditorViewModel> editor;
};

}  // namespace selectiontest
