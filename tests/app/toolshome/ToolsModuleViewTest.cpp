// The tools screen shows and sets the editor's own brush and radius.
#include "app/core/widgets/SegmentedControl.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/toolshome/view/ToolsModuleView.h"
#include "platform/tasks/Clock.h"
#include "../../TestPaths.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

// The view is built on the editor screen of an app running on a manual clock, so the brush part it
// shows is the editor's own and changes on either side must appear on the other.
TEST(ToolsModuleView, HintRadiusAndBrushFollowTheEditor) {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    BrushPart& brush = app.editor->brush();
    ToolsModuleView view(app.editorScreen());
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();
    auto* hint = view.findChild<QLabel*>(QStringLiteral("toolsHint"));
    auto* readout = view.findChild<QLabel*>(QStringLiteral("radiusReadout"));
    auto* picker = view.findChild<SegmentedControl*>(QStringLiteral("brushPicker"));
    // Starts on the first brush, Healing, at a 28 px radius, with the canvas taking brush clicks.
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_EQ(readout->text(), QStringLiteral("28px"));
    EXPECT_EQ(hint->text(), QStringLiteral("Click the image to apply Healing."));
    EXPECT_TRUE(view.canvas()->interactiveBrush());

    // Picking segment 3 sets the editor's brush to mosaic at once; the hint text updates only
    // after events run.
    picker->setCurrentIndex(3);
    EXPECT_EQ(brush.selectedBrush(), EditorBrushTool::mosaic);
    QCoreApplication::processEvents();
    EXPECT_EQ(hint->text(), QStringLiteral("Click the image to apply Mosaic."));

    brush.brushRadius = 57.8;  // set in the editor's panels
    QCoreApplication::processEvents();
    // 57.8 shows as 57px, so the readout drops the fraction rather than rounding it.
    EXPECT_EQ(readout->text(), QStringLiteral("57px"));
    auto* slider = view.findChild<QSlider*>(QStringLiteral("brushRadius"));
    // QSlider clamps out-of-range values to its ends, and those ends give radii of 8 and 120.
    slider->setValue(slider->minimum() - 100);
    EXPECT_DOUBLE_EQ(brush.brushRadius(), 8.0);
    slider->setValue(slider->maximum() + 100);
    EXPECT_DOUBLE_EQ(brush.brushRadius(), 120.0);
    view.grab().save(TestPaths::buildDir() + QStringLiteral("/tools-screen.png"));
}
