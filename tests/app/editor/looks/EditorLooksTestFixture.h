#pragma once
// An editor on a test clock with a flat-coloured photo, shared by the tests
// of the look, frame and quick-text operations.

#include "app/core/AppSettings.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"

#include <gtest/gtest.h>

#include <memory>

class EditorLooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().remove(AppSettings::Key::maxUndoSteps);
        editor = std::make_unique<ImageEditorViewModel>(clock);
    }
    void TearDown() override { editor.reset(); }

    // A flat photo of one colour (8-bit sRGB values).
    void openFlat(int width, int height, int r = 100, int g = 110, int b = 120) {
        const imaging::Image image = imaging::constantColor(imaging::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1))
                                         .cropped(imaging::Rect(0, 0, width, height));
        editor->replaceDocument(std::make_shared<ImageDocument>(image), true);
    }

    std::array<std::uint8_t, 4> workingPixel(double x, double y) const {
        return editor->processor.context()->readPixel8(*editor->workingCIImage.get(), imaging::Point{x + 0.5, y + 0.5});
    }
    imaging::Rect workingExtent() const { return (*editor->workingCIImage.get()).extent(); }
    std::size_t adjustmentSteps() const { return editor->history().adjustmentUndoStack.size(); }
    std::size_t pixelSteps() const { return editor->history().imageUndoStack.size(); }

    ManualClock clock;
    std::unique_ptr<ImageEditorViewModel> editor;
};
