#pragma once
// An editor holding a photo made in code, with the vision roles replaceable by fakes.
#include "app/core/AppSettings.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionBitmaps.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "platform/vision/TextRecognizer.h"
#include "app/editor/vision/CutOutManager.h"
#include "app/editor/vision/VisionPart.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace VisionTestSupport {

// A grey mask of w × h: white inside `subject` (top-left pixel rectangle).
inline QImage boxMask(int w, int h, QRect subject) {
    QImage m(w, h, QImage::Format_Grayscale8);
    m.fill(0);
    QPainter(&m).fillRect(subject, Qt::white);
    return m;
}

// Mask sources that find nothing (and throw nothing) unless a test says so.
inline CutOutManager::MaskSources noMasks() {
    auto none = [](const QImage&) -> std::optional<QImage> { return std::nullopt; };
    return {none, none, none, none};
}

class VisionEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().remove(AppSettings::Key::maxUndoSteps);
        editor = std::make_unique<ImageEditorViewModel>(clock);
        editor->vision().cutOut = CutOutManager(noMasks());
    }

    // A w × h photo from a bitmap (white unless painted by `paint`).
    void openPhoto(int w, int h, const std::function<void(QPainter&)>& paint = {}) {
        QImage img(w, h, QImage::Format_RGBA8888_Premultiplied);
        img.fill(Qt::white);
        if (paint) {
            QPainter p(&img);
            paint(p);
        }
        editor->createBlankCanvas(w, h, true);
        editor->replaceWorkingImage(VisionBitmaps::imageFromBitmap(img), false);
        editor->clearHistory();
        editor->statusText = QString();
    }

    imaging::Image working() const { return *editor->workingCIImage.get(); }
    imaging::Rect extent() const { return working().extent(); }
    // 8-bit premultiplied RGBA of the pixel at (x, y) from the top-left corner.
    std::array<std::uint8_t, 4> pixelTopLeft(int x, int y) const {
        const imaging::Rect e = extent();
        return editor->processor.context()->readPixel8(working(), imaging::Point{e.x + x + 0.5, e.maxY() - y - 0.5});
    }
    std::size_t undoSteps() const { return editor->history().imageUndoStack.size(); }

    ManualClock clock;
    std::unique_ptr<ImageEditorViewModel> editor;
};

}  // namespace VisionTestSupport
