/*
 * Tests for the inspector views. ColorAdjustmentsInspector shows only a prompt until a photo
 * exists, then ten slider rows with formatted values and a Reset All button that records one step.
 * ViewerInspector shows the name and the whole pixel size. CutOutInspector's run button is
 * disabled while a cut-out is running. Each view is also drawn to an image.
 */
#include "app/editor/panels/AdjustmentSliderRow.h"
#include "app/editor/panels/ColorAdjustmentsInspector.h"
#include "app/editor/panels/InspectorViews.h"
#include "app/editor/panels/PanelDoubleSlider.h"

#include "PanelTestSupport.h"

#include <QLabel>
#include <QPushButton>

namespace {

class Inspector : public PanelTest {};

// Collects the text of labels visible within w, so labels that are hidden do not count.
QStringList labelTexts(const QWidget& w) {
    QStringList out;
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->isVisibleTo(&w)) out << l->text();
    return out;
}

}  // namespace

TEST_F(Inspector, WithoutAPhotoOnlyThePrompt) {
    ColorAdjustmentsInspector inspector(app->editorScreen());
    EXPECT_EQ(labelTexts(inspector), QStringList({"Open a photo to edit adjustments."}));
    // Without a photo, no Reset All button is built at all.
    EXPECT_EQ(inspector.resetAllButton(), nullptr);
    ViewerInspector viewer(app->editorScreen());
    EXPECT_EQ(viewer.nameLabel()->text(), QStringLiteral("No Image"));
    EXPECT_FALSE(viewer.sizeLabel()->isVisibleTo(&viewer));
}

TEST_F(Inspector, SlidersValueTextsAndResetAll) {
    openFlat();
    ColorAdjustmentsInspector inspector(app->editorScreen());
    turn();
    ASSERT_EQ(inspector.rows().size(), 10u);
    EXPECT_EQ(inspector.row("Temperature")->valueLabel()->text(), QStringLiteral("6500 K"));
    EXPECT_EQ(inspector.row("Tint")->valueLabel()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(inspector.row("Exposure")->valueLabel()->text(), QStringLiteral("0.00"));
    // Reset All is disabled while every field is at its default.
    EXPECT_FALSE(inspector.resetAllButton()->isEnabled());
    // A field without a slider here still enables Reset All.
    editor().adjustments.mutate([](ColorAdjustments& a) { a.filmLookKey = QStringLiteral("Cinema"); });
    turn();
    EXPECT_TRUE(inspector.resetAllButton()->isEnabled());
    // A value beyond the range shows as it is.
    editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = 3; });
    turn();
    EXPECT_EQ(inspector.row("Exposure")->valueLabel()->text(), QStringLiteral("3.00"));
    // Reset All clears both the film look and the exposure of 3 as one step, and undo restores the
    // exposure.
    inspector.resetAllButton()->click();
    EXPECT_EQ(editor().adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_EQ(adjustmentSteps(), 1u);
    editor().undo();
    EXPECT_DOUBLE_EQ(editor().adjustments.get().exposure, 3);
}

TEST_F(Inspector, MovingASliderWritesTheFieldWithoutHistory) {
    openFlat();
    ColorAdjustmentsInspector inspector(app->editorScreen());
    PanelDoubleSlider* blur = inspector.row("Blur")->slider();
    // The QSlider base is driven directly with its integer maximum, which maps to a blur of 20.
    blur->QSlider::setValue(blur->QSlider::maximum());
    EXPECT_DOUBLE_EQ(editor().adjustments.get().blur, 20);
    EXPECT_EQ(adjustmentSteps(), 0u);
}

TEST_F(Inspector, ViewerShowsNameAndWholePixelSize) {
    // sizeText drops the fraction instead of rounding: 99.9 by 10.2 gives 99 × 10.
    EXPECT_EQ(ViewerInspector::sizeText(4032, 3024), QString::fromUtf8("4032 × 3024"));
    EXPECT_EQ(ViewerInspector::sizeText(99.9, 10.2), QString::fromUtf8("99 × 10"));
    openFlat(4032, 3024);
    ViewerInspector viewer(app->editorScreen());
    turn();
    EXPECT_EQ(viewer.nameLabel()->text(), QStringLiteral("Untitled"));
    EXPECT_EQ(viewer.sizeLabel()->text(), QString::fromUtf8("4032 × 3024"));
}

TEST_F(Inspector, CutOutRunsOnceAtATime) {
    openFlat();
    // The cut-out manager is built from subjectInTheMiddle from the test support, so it finds a
    // subject in this flat photo.
    editor().vision().cutOut = CutOutManager(subjectInTheMiddle());
    CutOutInspector cutOut(app->editorScreen());
    EXPECT_TRUE(cutOut.runButton()->isEnabled());
    cutOut.runButton()->click();
    // The cut-out finishes in the background, so the test waits for the editor to go idle before
    // reading the status and result.
    editor().waitUntilIdle();
    turn();
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Cut Out ready \u2014 Paste onto Photo or Export PNG"));
    EXPECT_TRUE(editor().vision().lastCutOutImage().has_value());
    EXPECT_TRUE(cutOut.runButton()->isEnabled());
    // Setting isCutOutRunning directly disables the button, and the flag is cleared again
    // afterwards.
    editor().vision().isCutOutRunning = true;
    turn();
    EXPECT_FALSE(cutOut.runButton()->isEnabled());
    editor().vision().isCutOutRunning = false;
}

TEST_F(Inspector, AllFourViewsDrawSomething) {
    openFlat(4032, 3024);
    editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.5, a.temperature = 7200; });
    InspectorPanelView panel(app->editorScreen());
    panel.resize(320, 560);
    ToolsInspector tools(app->editorScreen());
    tools.resize(320, 200);
    CutOutInspector cutOut(app->editorScreen());
    cutOut.resize(320, 60);
    ViewerInspector viewer(app->editorScreen());
    viewer.resize(320, 80);
    // Each view is resized and then shot under its own name, and every shot must produce an image.
    for (auto [w, name] : {std::pair<QWidget*, const char*>{&panel, "inspector"}, {&tools, "inspector-tools"},
                           {&cutOut, "inspector-cutout"}, {&viewer, "inspector-viewer"}}) {
        const QImage shot = shoot(*w, QString::fromLatin1(name));
        ASSERT_FALSE(shot.isNull()) << name;
    }
    // The adjustments column: its background is the panel colour, and the text draws in lighter pixels.
    const QImage shot = panel.grab().toImage();
    int light = 0;
    // Every second pixel in each direction is sampled, and grey values above 160 count as the
    // lighter text pixels.
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) light += qGray(shot.pixel(x, y)) > 160;
    EXPECT_GT(light, 100);
    EXPECT_EQ(panel.inspector()->row("Temperature")->valueLabel()->text(), QStringLiteral("7200 K"));
}
