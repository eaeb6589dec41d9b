// The selection panels: the shared rows' enable rules and feather read-out,
// the lasso hints, the magic wand's controls, quick mask's mode, and the
// quick and object selection commands.
#include "ToolPanelRig.h"

#include "../selection/SelectionTestSupport.h"

#include "app/core/widgets/DoubleSlider.h"
#include "app/core/widgets/PanelHeaderBar.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/editor/tools/BrushChrome.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// findChild searches recursively by default, so a name matches anywhere below root. It returns
// null if nothing matches or the type differs.
template <typename W = QWidget>
W* child(QWidget* root, const char* name) {
    return root->findChild<W*>(QLatin1String(name));
}

QPushButton* button(QWidget* root, const char* name) { return child<QPushButton>(root, name); }

QString labelText(QWidget* root, const char* name) {
    auto* l = child<QLabel>(root, name);
    return l ? l->text() : QStringLiteral("<none>");
}

void openPhoto(ToolPanelRig& rig) {
    rig.editor.replaceDocument(std::make_shared<ImageDocument>(selectiontest::flatPhoto(64, 48)), true);
}

// A white mask cropped to 64×48, the same size as the photo openPhoto loads.
imaging::Image someMask() {
    return imaging::Image::constantColor(imaging::Color::white()).cropped(imaging::Rect(0, 0, 64, 48));
}

}  // namespace

// Rectangle none / 0.002 / 0.003 / full, each with and without a mask, over
// the marquee's rows: which buttons take clicks.
TEST(SelectionOptionRows, EnableTableOverRectangleAndMask) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> panel(makeMarqueeToolPanel(rig.app.editorScreen(), nullptr));
    // One row of the enable table: the selection rectangle (or none), whether a mask is stored,
    // and the two expected states.
    struct Case {
        std::optional<QRectF> rect;
        bool mask;
        bool selection;  // Delete, Fill, Copy, Content-Aware Fill, Deselect
        bool invert;
    };
    // Sizes are normalized. A 0.002-wide rectangle counts as no selection even when it is 0.5
    // tall, while 0.003 counts. A mask on its own enables only invert.
    const Case cases[] = {
        {std::nullopt, false, false, false},
        {std::nullopt, true, false, true},
        {QRectF(0.2, 0.2, 0.002, 0.002), false, false, false},
        {QRectF(0.2, 0.2, 0.002, 0.5), true, false, true},
        {QRectF(0.2, 0.2, 0.003, 0.003), false, true, true},
        {QRectF(0.2, 0.2, 0.003, 0.003), true, true, true},
        {QRectF(0, 0, 1, 1), false, true, true},
        {QRectF(0, 0, 1, 1), true, true, true},
    };
    SelectionPart& s = rig.editor.selection();
    for (const Case& c : cases) {
        // Labels failures with the rectangle's width, or -1 when there is none, and the mask flag.
        SCOPED_TRACE(testing::Message() << (c.rect ? c.rect->width() : -1) << " mask " << c.mask);
        s.selectionNormalized = c.rect;
        // An empty OptionalImage clears any mask left over from the previous case.
        s.selectionMaskCIImage = c.mask ? OptionalImage(someMask()) : OptionalImage();
        ToolPanelRig::settle();
        for (const char* name : {"delete", "fill", "copy", "contentAwareFill", "deselect"})
            EXPECT_EQ(button(panel.get(), name)->isEnabled(), c.selection) << name;
        EXPECT_EQ(button(panel.get(), "invert")->isEnabled(), c.invert);
        // Select All takes clicks in every row of the table.
        EXPECT_TRUE(button(panel.get(), "selectAll")->isEnabled());
    }
}

// The feather label drops the fraction, so 12.7 reads "12 px" and 79.9 reads "79 px". The slider's
// top position stores 80.
TEST(SelectionOptionRows, FeatherReadsWholePixelsAndTheSliderStopsAtEighty) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> panel(makeLassoToolPanel(rig.app.editorScreen(), nullptr));
    QWidget* row = child(panel.get(), "featherRow");
    ASSERT_NE(row, nullptr);
    SelectionPart& s = rig.editor.selection();
    for (auto [value, text] : {std::pair{0.0, "0 px"}, {12.7, "12 px"}, {79.9, "79 px"}, {80.0, "80 px"}}) {
        s.selectionFeather = value;
        ToolPanelRig::settle();
        EXPECT_EQ(labelText(row, "value"), text);
    }
    auto* slider = child<DoubleSlider>(row, "slider");
    // The feather is set to 10 first, so moving the slider to its maximum is a real change.
    s.selectionFeather = 10;
    ToolPanelRig::settle();
    slider->setValue(slider->maximum());
    EXPECT_EQ(s.selectionFeather(), 80.0);
    // Half of DoubleSlider::steps stores 40, half of the 80 maximum.
    slider->setValue(DoubleSlider::steps / 2);
    EXPECT_EQ(s.selectionFeather(), 40.0);
}

// Select All does nothing without a photo. With one, it selects, and Deselect then disables all
// six selection buttons, invert included.
TEST(SelectionOptionRows, DeselectDisablesAtOnceAndSelectAllNeedsAPhoto) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> panel(makeMarqueeToolPanel(rig.app.editorScreen(), nullptr));
    button(panel.get(), "selectAll")->click();
    EXPECT_FALSE(rig.editor.selection().selectionNormalized().has_value()) << "no photo: nothing";
    openPhoto(rig);
    button(panel.get(), "selectAll")->click();
    ToolPanelRig::settle();
    EXPECT_TRUE(button(panel.get(), "deselect")->isEnabled());
    button(panel.get(), "deselect")->click();
    ToolPanelRig::settle();
    for (const char* name : {"delete", "fill", "copy", "contentAwareFill", "deselect", "invert"})
        EXPECT_FALSE(button(panel.get(), name)->isEnabled()) << name;
}

// Segment 0 is rectangular and 1 is elliptical; the binding is checked in both directions. The
// feather reads "0 px" on a fresh editor.
TEST(MarqueePanel, ShapeSegmentsBindTheSelectionShape) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> panel(makeMarqueeToolPanel(rig.app.editorScreen(), nullptr));
    auto* shape = child<SegmentedControl>(panel.get(), "shape");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->segments(), QStringList({"Rectangular", "Elliptical"}));
    EXPECT_EQ(shape->currentIndex(), 0);
    EXPECT_EQ(labelText(child(panel.get(), "featherRow"), "value"), "0 px");
    shape->setCurrentIndex(1);
    EXPECT_EQ(rig.editor.selection().selectionShape(), MarqueeSelectionShape::elliptical);
    rig.editor.selection().selectionShape = MarqueeSelectionShape::rectangular;
    ToolPanelRig::settle();
    EXPECT_EQ(shape->currentIndex(), 0);
}

// The hint is chosen by an exact title match. A different case or a trailing space falls back to
// the freehand hint, while the header keeps the title exactly as passed.
TEST(LassoPanel, HintByExactTitle) {
    ToolPanelRig rig;
    const QString freehand = QStringLiteral("Freehand drag a closed path on the photo (Pixelmund-style lasso).");
    for (auto [title, hint] : {std::pair{"Lasso", freehand},
                               {"Magnetic Lasso", QStringLiteral("Drag along edges \u2014 path snaps to contrast.")},
                               {"Polygonal Lasso", QStringLiteral("Drag a polyline path to define a selection.")},
                               {"magnetic lasso", freehand},
                               {"polygonal lasso", freehand},
                               {"Polygonal Lasso ", freehand}}) {
        std::unique_ptr<QWidget> panel(makeTitledLassoToolPanel(rig.app.editorScreen(), QString::fromLatin1(title), nullptr));
        EXPECT_EQ(labelText(panel.get(), "hint"), hint) << title;
        EXPECT_EQ(qobject_cast<BrushChrome*>(panel.get())->header()->title(), title) << "the title as given";
    }
    std::unique_ptr<QWidget> lasso(makeLassoToolPanel(rig.app.editorScreen(), nullptr));
    // A rectangle too small to count, plus a stored mask: invert enables from the mask, and
    // deselect stays off.
    rig.editor.selection().selectionNormalized = QRectF(0.1, 0.1, 0.001, 0.001);
    rig.editor.selection().selectionMaskCIImage = someMask();
    ToolPanelRig::settle();
    EXPECT_TRUE(button(lasso.get(), "invert")->isEnabled()) << "a stored mask alone";
    EXPECT_FALSE(button(lasso.get(), "deselect")->isEnabled());
}

// The tolerance label drops the fraction: 37.6 reads "37". A quarter of the slider's steps stores
// 25. The magic wand panel has no invert button at all.
TEST(MagicWandPanel, ToleranceWholeValueChecksBindAndNoInvert) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> panel(makeMagicWandToolPanel(rig.app.editorScreen(), nullptr));
    SelectionPart& s = rig.editor.selection();
    QWidget* tolerance = child(panel.get(), "toleranceRow");
    auto* contiguous = child<QCheckBox>(panel.get(), "contiguous");
    auto* antiAlias = child<QCheckBox>(panel.get(), "antiAlias");
    ASSERT_TRUE(tolerance && contiguous && antiAlias);
    EXPECT_EQ(labelText(tolerance, "value"), "50");
    EXPECT_TRUE(contiguous->isChecked());
    EXPECT_TRUE(antiAlias->isChecked());
    EXPECT_EQ(labelText(child(panel.get(), "featherRow"), "value"), "0 px");
    EXPECT_EQ(button(panel.get(), "invert"), nullptr);

    s.magicWandTolerance = 37.6;
    s.magicWandContiguous = false;
    ToolPanelRig::settle();
    EXPECT_EQ(labelText(tolerance, "value"), "37");
    EXPECT_FALSE(contiguous->isChecked());
    contiguous->click();
    antiAlias->click();
    EXPECT_TRUE(s.magicWandContiguous());
    EXPECT_FALSE(s.magicWandAntiAlias());
    child<DoubleSlider>(tolerance, "slider")->setValue(DoubleSlider::steps / 4);
    EXPECT_DOUBLE_EQ(s.magicWandTolerance(), 25.0);

    // A mask alone, with no usable rectangle, still leaves deselect disabled.
    s.selectionMaskCIImage = someMask();
    ToolPanelRig::settle();
    EXPECT_FALSE(button(panel.get(), "deselect")->isEnabled()) << "a mask without a usable rectangle";
}

// The inner scope tears down the photo-less rig and panel before the second rig is built. Building
// the panel without a photo sets the quick mask effect and the status text, but does not enter the
// mode.
TEST(QuickMaskPanel, EntersOnShowWithAPhotoAndDeselectLeavesTheMode) {
    {
        ToolPanelRig rig;
        std::unique_ptr<QWidget> panel(makeQuickMaskToolPanel(rig.app.editorScreen(), nullptr));
        EXPECT_FALSE(rig.editor.selection().isQuickMaskMode());
        EXPECT_EQ(rig.editor.statusText(), "Open a photo first");
        EXPECT_EQ(rig.brush.activeStudioEffect(), StudioTool::quickMask) << "set even without a photo";
        EXPECT_EQ(labelText(panel.get(), "modeStatus"), "Not in Quick Mask");
        EXPECT_EQ(button(panel.get(), "modeButton")->text(), "Enter Quick Mask");
    }
    // With a photo loaded, showing the panel enters quick mask after settle. Entering leaves a
    // mask, which enables deselect but not delete, fill or content-aware fill.
    ToolPanelRig rig;
    openPhoto(rig);
    std::unique_ptr<QWidget> panel(makeQuickMaskToolPanel(rig.app.editorScreen(), nullptr));
    ToolPanelRig::settle();
    EXPECT_TRUE(rig.editor.selection().isQuickMaskMode());
    EXPECT_EQ(labelText(panel.get(), "modeStatus"), "Painting mask (ruby overlay)");
    EXPECT_EQ(button(panel.get(), "modeButton")->text(), "Exit \u2192 Selection");
    EXPECT_TRUE(button(panel.get(), "deselect")->isEnabled()) << "entering leaves a mask";
    for (const char* name : {"delete", "fill", "contentAwareFill"})
        EXPECT_FALSE(button(panel.get(), name)->isEnabled()) << name;

    button(panel.get(), "deselect")->click();
    ToolPanelRig::settle();
    EXPECT_FALSE(rig.editor.selection().isQuickMaskMode());
    EXPECT_EQ(labelText(panel.get(), "modeStatus"), "Not in Quick Mask");
    EXPECT_EQ(button(panel.get(), "modeButton")->text(), "Enter Quick Mask");

    // The mode button toggles, so two clicks return to the state before them.
    button(panel.get(), "modeButton")->click();
    ToolPanelRig::settle();
    EXPECT_TRUE(rig.editor.selection().isQuickMaskMode());
    button(panel.get(), "modeButton")->click();
    ToolPanelRig::settle();
    EXPECT_FALSE(rig.editor.selection().isQuickMaskMode()) << "twice: back where it was";
}

// Only the quick selection panel has content-aware fill. On both panels, fill and deselect follow
// the rectangle, with a 0.002-wide one counting as none, and detect stays enabled throughout.
TEST(AutoSelectionPanels, CommandsFollowTheSelectionAndDetectReturnsAtOnce) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> quick(makeQuickSelectionToolPanel(rig.app.editorScreen(), nullptr));
    std::unique_ptr<QWidget> object(makeObjectSelectToolPanel(rig.app.editorScreen(), nullptr));
    EXPECT_NE(button(quick.get(), "contentAwareFill"), nullptr);
    EXPECT_EQ(button(object.get(), "contentAwareFill"), nullptr);
    for (auto [rect, on] : {std::pair{std::optional<QRectF>(), false},
                            {std::optional<QRectF>(QRectF(0.1, 0.1, 0.002, 0.3)), false},
                            {std::optional<QRectF>(QRectF(0.1, 0.1, 0.2, 0.3)), true}}) {
        rig.editor.selection().selectionNormalized = rect;
        ToolPanelRig::settle();
        for (QWidget* panel : {quick.get(), object.get()})
            for (const char* name : {"fill", "deselect"}) EXPECT_EQ(button(panel, name)->isEnabled(), on) << name;
        EXPECT_EQ(button(quick.get(), "contentAwareFill")->isEnabled(), on);
        EXPECT_TRUE(button(object.get(), "detectSubject")->isEnabled());
    }
    rig.editor.selection().selectionNormalized = std::nullopt;
    // The status text is seeded so the test can see that the detect click changes nothing until
    // settle() runs the queued work. With no photo, that work reports an error and leaves the
    // selection empty.
    rig.editor.statusText = QStringLiteral("before");
    button(object.get(), "detectSubject")->click();
    EXPECT_EQ(rig.editor.statusText(), "before") << "the click only starts the detection";
    ToolPanelRig::settle();
    EXPECT_EQ(rig.editor.statusText(), "Object Selection \u2014 open a photo");
    EXPECT_FALSE(rig.editor.selection().selectionNormalized().has_value());
}
