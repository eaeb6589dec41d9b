/*
 * Drives the paint, paint bucket, scatter and draw option panels through their own widgets and
 * checks the binding in both directions: a click, typed value or slider move writes a brush, mask
 * or editor field, and a field set in code reaches the controls once settle() has run. PanelRig
 * builds one panel from a factory against the rig's editor screen and finds its children by object
 * name. Tests about tool switching or panel replacement use ActiveToolPanel instead, which keeps
 * swapping the option panel, so they query optionPanel() again after each switch. Field writes
 * must be followed by settle() before any control is read.
 */
#include "ToolPanelRig.h"

#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/DoubleSlider.h"
#include "app/core/widgets/NumberField.h"
#include "app/core/widgets/NumberRow.h"
#include "app/core/widgets/PanelFooter.h"
#include "app/core/widgets/PopUpPicker.h"
#include "app/core/widgets/PresetCircles.h"
#include "app/core/widgets/SelectableTile.h"
#include "app/core/widgets/SquareIconButton.h"
#include "app/editor/tools/ActiveToolPanel.h"
#include "app/editor/tools/PaintPickerSheets.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"

#include <QColorDialog>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Adds one owned option panel to the shared rig, plus lookups that follow each panel's object-name
// scheme.
struct PanelRig : ToolPanelRig {
    std::unique_ptr<QWidget> panel;
    // The factory gets a null parent, so the unique_ptr is the panel's only owner and deletes it
    // with the rig.
    explicit PanelRig(QWidget* (*make)(EditorScreen&, QWidget*)) { panel.reset(make(app.editorScreen(), nullptr)); }

    // Rows are named "numberRow." plus their caption. EXPECT_NE is used here because gtest's
    // ASSERT macros can only be used in functions returning void. After a failure the test carries
    // on with the null pointer.
    NumberRow* row(const char* label) const {
        auto* r = panel->findChild<NumberRow*>(QStringLiteral("numberRow.") + QString::fromUtf8(label));
        EXPECT_NE(r, nullptr) << label;
        return r;
    }
    // The default type of QAbstractButton lets plain control(name)->click() calls work without a
    // template argument.
    template <typename W = QAbstractButton>
    W* control(const QString& name) const {
        auto* w = panel->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Check boxes are named "checkbox." plus their visible caption, so a caption change breaks
    // these lookups.
    CaptionCheckBox* box(const char* text) const { return control<CaptionCheckBox>(QStringLiteral("checkbox.") + text); }
    SquareIconButton* mode(const char* symbol) const { return control<SquareIconButton>(QString::fromLatin1(symbol)); }
    // Fill slots are named by the raw value of their PaintFillKind, so the lookup follows the enum
    // and not the slot order.
    SelectableTile* slot(PaintFillKind k) const { return control<SelectableTile>(QStringLiteral("fillSlot.%1").arg(rawValue(k))); }
    PanelFooter* footer() const { return control<PanelFooter>(QStringLiteral("panelFooter")); }

    // Mimics a user edit. setText is not treated as a user edit, so the modified flag is raised by
    // hand before Return commits the text. settle() then lets the queued updates run.
    void type(NumberRow* r, const QString& text) {
        r->field()->setText(text);
        r->field()->setModified(true);
        QTest::keyClick(r->field(), Qt::Key_Return);
        settle();
    }
};

}  // namespace

// Each control is driven once and its brush or mask field is read straight back, with no settle in
// between for clicks and slider moves.
TEST(PaintToolPanel, EveryControlWritesItsField) {
    PanelRig r(makePaintToolPanel);
    // The two mode buttons are exclusive settings of one flag: the outline brush turns subtract on
    // and the filled brush turns it off.
    r.mode("paintbrush.pointed")->click();
    EXPECT_TRUE(r.brush.brushSubtractMode());
    r.mode("paintbrush.pointed.fill")->click();
    EXPECT_FALSE(r.brush.brushSubtractMode());
    r.control(QStringLiteral("tipPreview"))->click();
    EXPECT_TRUE(r.brush.showPaintTipPicker());
    r.box("Show Mask (S)")->click();
    EXPECT_TRUE(r.editor.masks().showBrushMask());
    r.box("Symmetry X")->click();
    r.box("Symmetry Y")->click();
    EXPECT_TRUE(r.brush.symmetryPaintX());
    EXPECT_TRUE(r.brush.symmetryPaintY());
    r.type(r.row("Brush Size"), QStringLiteral("64"));
    EXPECT_EQ(r.brush.brushRadius(), 64);
    // Preset buttons write a fixed value. Size button 1 gives radius 10 and hardness button 3
    // gives 75.
    r.control<PresetCircles>(QStringLiteral("sizePresets"))->button(1)->click();
    EXPECT_EQ(r.brush.brushRadius(), 10);
    r.type(r.row("Hardness"), QStringLiteral("35"));
    EXPECT_EQ(r.brush.brushHardness(), 35);
    r.control<PresetCircles>(QStringLiteral("hardnessPresets"))->button(3)->click();
    EXPECT_EQ(r.brush.brushHardness(), 75);
    r.slot(PaintFillKind::gradient)->click();
    EXPECT_EQ(r.brush.paintFillKind(), PaintFillKind::gradient);
    EXPECT_TRUE(r.brush.showPaintGradientPicker());
    // Blend index 2 maps to multiply; the bucket test below shows index 21 maps to luminosity
    // among the 22 entries.
    r.control<PopUpPicker>(QStringLiteral("blendMode"))->setCurrentIndex(2);
    EXPECT_EQ(r.brush.paintBlendMode(), PaintBlendMode::multiply);
    // The row shows a percent and stores a fraction: typing 25 stores 0.25.
    r.type(r.row("Opacity"), QStringLiteral("25"));
    EXPECT_DOUBLE_EQ(r.brush.paintOpacity(), 0.25);
    // The slider's lowest position stores 0.01 and not 0. A typed 0 does store 0, as the bucket
    // test shows.
    r.row("Opacity")->slider()->setValue(0);
    EXPECT_DOUBLE_EQ(r.brush.paintOpacity(), 0.01) << "the slider stops at 1";
    r.row("Opacity")->slider()->setValue(DoubleSlider::steps);
    EXPECT_DOUBLE_EQ(r.brush.paintOpacity(), 1.0);
}

// The reverse direction: fields are set in code and settle() pushes them into the widgets.
TEST(PaintToolPanel, EveryControlFollowsItsField) {
    PanelRig r(makePaintToolPanel);
    r.brush.brushSubtractMode = true;
    r.editor.masks().showBrushMask = true;
    r.brush.symmetryPaintY = true;
    r.brush.brushRadius = 40;
    // A hardness of 49.5 still marks preset 2, and radius 40 marks size preset 3. The bucket's
    // default radius of 28 marks no preset (-1).
    r.brush.brushHardness = 49.5;
    r.brush.paintFillKind = PaintFillKind::multicolor;
    r.brush.paintBlendMode = PaintBlendMode::luminosity;
    r.brush.paintOpacity = 0.5;
    ToolPanelRig::settle();
    EXPECT_TRUE(r.mode("paintbrush.pointed")->isSelected());
    EXPECT_FALSE(r.mode("paintbrush.pointed.fill")->isSelected());
    EXPECT_TRUE(r.box("Show Mask (S)")->isChecked());
    EXPECT_FALSE(r.box("Symmetry X")->isChecked());
    EXPECT_TRUE(r.box("Symmetry Y")->isChecked());
    EXPECT_EQ(r.row("Brush Size")->field()->text(), "40");
    EXPECT_EQ(r.control<PresetCircles>(QStringLiteral("sizePresets"))->selectedIndex(), 3);
    EXPECT_EQ(r.control<PresetCircles>(QStringLiteral("hardnessPresets"))->selectedIndex(), 2);
    // Walks every fill kind, so exactly one slot is selected and it is the multicolor one.
    for (PaintFillKind k : allCases<PaintFillKind>()) EXPECT_EQ(r.slot(k)->isSelected(), k == PaintFillKind::multicolor);
    EXPECT_EQ(r.control<PopUpPicker>(QStringLiteral("blendMode"))->currentText(), "Luminosity");
    EXPECT_EQ(r.row("Opacity")->field()->text(), "50");
}

// Apply stays clickable with no photo and reports through the status text instead of being
// disabled. The footer has no compare button, and undo and redo start disabled.
TEST(PaintToolPanel, ApplyStaysEnabledAndSaysWhatItDid) {
    PanelRig r(makePaintToolPanel);
    PanelFooter* f = r.footer();
    EXPECT_EQ(f->compare(), nullptr);
    EXPECT_FALSE(f->undo()->isEnabled());
    EXPECT_FALSE(f->redo()->isEnabled());
    ASSERT_TRUE(f->apply()->isEnabled());
    f->apply()->click();
    EXPECT_EQ(r.editor.statusText(), "Open a photo first") << "nothing applied without a photo";
    // An 8×8 blank canvas is enough of a photo for apply to succeed.
    r.editor.createBlankCanvas(8, 8);
    f->apply()->click();
    EXPECT_EQ(r.editor.statusText(), "Paint applied to photo");
}

// A fill slot click raises the matching show*Picker flag, and after settle a sheet opens on the
// panel. Closing the sheet lowers the flag but leaves the fill kind alone.
TEST(PaintToolPanel, FillSlotsOpenTheirPickersAndClosingLowersTheFlag) {
    PanelRig r(makePaintToolPanel);
    r.slot(PaintFillKind::pattern)->click();
    ToolPanelRig::settle();
    QDialog* sheet = PaintPickerSheets::openSheet(r.panel.get());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->objectName(), "PaintPatternPickerSheet");
    sheet->reject();
    ToolPanelRig::settle();
    EXPECT_FALSE(r.brush.showPaintPatternPicker());
    EXPECT_EQ(r.brush.paintFillKind(), PaintFillKind::pattern) << "closing keeps the kind";

    // The slot of the kind already chosen still opens its picker.
    r.slot(PaintFillKind::pattern)->click();
    ToolPanelRig::settle();
    ASSERT_NE(PaintPickerSheets::openSheet(r.panel.get()), nullptr);
    // Closing also works the other way: clearing the flag in code makes settle() close the open
    // sheet.
    r.brush.showPaintPatternPicker = false;
    ToolPanelRig::settle();
    EXPECT_EQ(PaintPickerSheets::openSheet(r.panel.get()), nullptr) << "lowering the flag closes the sheet";
}

// Defaults of a fresh editor as the bucket panel shows them, then opacity, tolerance and the two
// checks in both directions.
TEST(PaintBucketToolPanel, FreshEditorDefaultsAndOpacityRoundTrip) {
    PanelRig r(makePaintBucketToolPanel);
    EXPECT_EQ(r.row("Tolerance")->field()->text(), "50");
    EXPECT_TRUE(r.box("Contiguous")->isChecked());
    EXPECT_TRUE(r.box("Anti-alias (Smooth Edges)")->isChecked());
    EXPECT_TRUE(r.slot(PaintFillKind::solid)->isSelected());
    EXPECT_EQ(r.control<PopUpPicker>(QStringLiteral("blendMode"))->currentText(), "Normal");
    EXPECT_EQ(r.control<PopUpPicker>(QStringLiteral("blendMode"))->count(), 22);
    EXPECT_EQ(r.row("Opacity")->field()->text(), "100");
    EXPECT_EQ(r.row("Brush Size")->field()->text(), "28");
    EXPECT_EQ(r.control<PresetCircles>(QStringLiteral("sizePresets"))->selectedIndex(), -1);
    EXPECT_EQ(r.row("Opacity")->field()->width(), 48);

    // A stored 0.454 displays as 45. stepUp adds one percent to the stored value and not to the
    // shown one: 0.454 becomes 0.464.
    r.brush.paintOpacity = 0.454;
    ToolPanelRig::settle();
    EXPECT_EQ(r.row("Opacity")->field()->text(), "45");
    r.row("Opacity")->stepUp()->click();
    EXPECT_DOUBLE_EQ(r.brush.paintOpacity(), 0.464);
    r.type(r.row("Opacity"), QStringLiteral("0"));
    EXPECT_EQ(r.brush.paintOpacity(), 0) << "the field does not clamp";

    // Tolerance is stored as the plain typed number, unlike opacity's fraction.
    r.type(r.row("Tolerance"), QStringLiteral("12"));
    EXPECT_EQ(r.brush.paintBucketTolerance(), 12);
    r.box("Contiguous")->click();
    r.box("Anti-alias (Smooth Edges)")->click();
    EXPECT_FALSE(r.brush.paintBucketContiguous());
    EXPECT_FALSE(r.brush.paintBucketAntiAlias());
    r.brush.paintBucketTolerance = 77;
    r.brush.paintBucketContiguous = true;
    ToolPanelRig::settle();
    EXPECT_EQ(r.row("Tolerance")->field()->text(), "77");
    EXPECT_TRUE(r.box("Contiguous")->isChecked());
}

// Uses the router so that the bucket panel's mode buttons can be seen switching the tool and
// replacing the panel.
TEST(PaintBucketToolPanel, ModeButtonsSwitchToThePaintBrushInTheirMode) {
    ToolPanelRig rig;
    ActiveToolPanel router(rig.app.editorScreen());
    rig.app.editorScreen().selectTool(StudioTool::paintBucket);
    ToolPanelRig::settle();
    EXPECT_TRUE(router.optionPanel()->findChild<SquareIconButton*>(QStringLiteral("drop.fill"))->isSelected());

    // With the category moved to edit, clicking the already selected bucket button puts the
    // category back to tools.
    rig.app.editorScreen().editorCategory = EditorCategory::edit;
    router.optionPanel()->findChild<SquareIconButton*>(QStringLiteral("drop.fill"))->click();
    EXPECT_EQ(rig.app.editorScreen().editorCategory(), EditorCategory::tools) << "the full tool selection runs again";

    // The outline brush button on the bucket panel selects the paint tool with subtract mode on.
    // The router then holds a new PaintToolPanel, so optionPanel() is queried again.
    router.optionPanel()->findChild<SquareIconButton*>(QStringLiteral("paintbrush.pointed"))->click();
    ToolPanelRig::settle();
    EXPECT_EQ(rig.app.editorScreen().activeStudioTool(), StudioTool::paint);
    EXPECT_TRUE(rig.brush.brushSubtractMode());
    QWidget* paint = router.optionPanel();
    ASSERT_EQ(paint->objectName(), "PaintToolPanel");
    EXPECT_TRUE(paint->findChild<SquareIconButton*>(QStringLiteral("paintbrush.pointed"))->isSelected());
}

// Stamp tiles are named "stamp." plus the shape's raw value. Two shapes can share a symbol, so
// selection has to follow the shape itself.
TEST(ScatterToolPanel, StampGridPreviewRowsAndMore) {
    PanelRig r(makeScatterToolPanel);
    auto stamp = [&](ScatterStampShape s) {
        return r.control<SelectableTile>(QStringLiteral("stamp.%1").arg(rawValue(s)));
    };
    EXPECT_TRUE(stamp(ScatterStampShape::heart)->isSelected());
    EXPECT_FALSE(stamp(ScatterStampShape::petal)->isSelected()) << "same symbol, not the same stamp";
    EXPECT_EQ(r.row("Strength")->field()->text(), "100");
    EXPECT_EQ(r.row("Aspect Ratio")->field()->text(), "0");
    EXPECT_EQ(r.row("Color Range")->field()->text(), "30");

    stamp(ScatterStampShape::bokeh)->click();
    ToolPanelRig::settle();
    EXPECT_EQ(r.brush.scatterStamp(), ScatterStampShape::bokeh);
    EXPECT_TRUE(stamp(ScatterStampShape::bokeh)->isSelected());
    EXPECT_FALSE(stamp(ScatterStampShape::circle)->isSelected());
    r.type(r.row("Strength"), QStringLiteral("60"));
    r.type(r.row("Aspect Ratio"), QStringLiteral("-40"));
    // The colour range accepts 200, past its row's range, and stores it unchanged.
    r.type(r.row("Color Range"), QStringLiteral("200"));
    EXPECT_EQ(r.brush.scatterStrength(), 60);
    EXPECT_EQ(r.brush.scatterAspect(), -40);
    EXPECT_EQ(r.brush.scatterColorRange(), 200) << "typed past the range, stored as typed";
    // The colour well stores the colour with alpha forced to 1. Green comes in as float 0.5f,
    // hence the tolerance.
    r.control<ColorWell>(QStringLiteral("colorWell"))->pick(QColor::fromRgbF(0, 0.5f, 1, 0.5f));
    EXPECT_EQ(r.brush.paintColor().alpha, 1.0) << "the well drops the alpha";
    EXPECT_NEAR(r.brush.paintColor().green, 0.5, 1e-4);

    // The scatter panel's "more" button moves the app to the library module, sets a status text
    // and leaves the brush alone. Apply with no photo gives the same message as the paint panel.
    const auto before = r.brush.brushRadius();
    r.control<QPushButton>(QStringLiteral("more"))->click();
    EXPECT_EQ(r.app.selectedModule(), AppModule::library);
    EXPECT_EQ(r.editor.statusText(), QStringLiteral("Library \u2014 stickers & scatter packs"));
    EXPECT_EQ(r.brush.brushRadius(), before);
    r.footer()->apply()->click();
    EXPECT_EQ(r.editor.statusText(), "Open a photo first");
}

// The draw panel uses texture tiles named like the stamps. Its "more" button opens the tip picker
// sheet instead of leaving the editor.
TEST(DrawToolPanel, TextureGridRowsColourAndTipPicker) {
    PanelRig r(makeDrawToolPanel);
    auto texture = [&](DrawTipTexture t) {
        return r.control<SelectableTile>(QStringLiteral("texture.%1").arg(rawValue(t)));
    };
    EXPECT_TRUE(texture(DrawTipTexture::hardRound)->isSelected());
    EXPECT_EQ(r.row("Strength")->field()->text(), "50");
    texture(DrawTipTexture::grainy)->click();
    ToolPanelRig::settle();
    EXPECT_EQ(r.brush.drawTipTexture(), DrawTipTexture::grainy);
    EXPECT_FALSE(texture(DrawTipTexture::speckled)->isSelected());
    EXPECT_FALSE(texture(DrawTipTexture::chalk)->isSelected());
    r.type(r.row("Angle"), QStringLiteral("270"));
    EXPECT_EQ(r.brush.drawAngle(), 270);
    r.type(r.row("Aspect Ratio"), QStringLiteral("15"));
    EXPECT_EQ(r.brush.drawAspect(), 15);
    r.brush.drawStrength = 80;
    ToolPanelRig::settle();
    EXPECT_EQ(r.row("Strength")->field()->text(), "80");

    r.control<QPushButton>(QStringLiteral("more"))->click();
    ToolPanelRig::settle();
    QDialog* sheet = PaintPickerSheets::openSheet(r.panel.get());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->objectName(), "PaintTipPickerSheet");
}

TEST(PaintBucketToolPanel, FillAndBlendFollowTheEditor) {
    PanelRig r(makePaintBucketToolPanel);
    r.slot(PaintFillKind::multicolor)->click();
    EXPECT_EQ(r.brush.paintFillKind(), PaintFillKind::multicolor);
    EXPECT_TRUE(r.brush.showPaintMulticolorPicker());
    r.control<PopUpPicker>(QStringLiteral("blendMode"))->setCurrentIndex(21);
    EXPECT_EQ(r.brush.paintBlendMode(), PaintBlendMode::luminosity);
    // Size preset 4 writes radius 72.
    r.control<PresetCircles>(QStringLiteral("sizePresets"))->button(4)->click();
    EXPECT_EQ(r.brush.brushRadius(), 72);

    r.brush.paintFillKind = PaintFillKind::gradient;
    r.brush.paintBlendMode = PaintBlendMode::screen;
    r.brush.paintBucketAntiAlias = false;
    // A radius of 20.3 shows as "20" and marks size preset 2.
    r.brush.brushRadius = 20.3;
    ToolPanelRig::settle();
    EXPECT_TRUE(r.slot(PaintFillKind::gradient)->isSelected());
    EXPECT_FALSE(r.slot(PaintFillKind::multicolor)->isSelected());
    EXPECT_EQ(r.control<PopUpPicker>(QStringLiteral("blendMode"))->currentText(), "Screen");
    EXPECT_FALSE(r.box("Anti-alias (Smooth Edges)")->isChecked());
    EXPECT_EQ(r.control<PresetCircles>(QStringLiteral("sizePresets"))->selectedIndex(), 2);
    EXPECT_EQ(r.row("Brush Size")->field()->text(), "20");
}

// Two panels with separate rigs, each checked only in the code-to-widget direction, along with the
// scatter panel's mode button.
TEST(ScatterAndDrawPanels, RowsFollowTheEditor) {
    PanelRig scatter(makeScatterToolPanel);
    scatter.brush.scatterStrength = 12;
    scatter.brush.scatterAspect = -55;
    scatter.brush.scatterColorRange = 90;
    scatter.brush.scatterStamp = ScatterStampShape::leaf;
    scatter.brush.brushSubtractMode = true;
    ToolPanelRig::settle();
    EXPECT_EQ(scatter.row("Strength")->field()->text(), "12");
    EXPECT_EQ(scatter.row("Aspect Ratio")->field()->text(), "-55");
    EXPECT_EQ(scatter.row("Color Range")->field()->text(), "90");
    EXPECT_TRUE(scatter.control<SelectableTile>(QStringLiteral("stamp.%1").arg(rawValue(ScatterStampShape::leaf)))->isSelected());
    EXPECT_TRUE(scatter.mode("paintbrush.pointed")->isSelected());

    PanelRig draw(makeDrawToolPanel);
    draw.brush.drawAspect = 33;
    draw.brush.drawAngle = -90;
    draw.brush.drawTipTexture = DrawTipTexture::ink;
    ToolPanelRig::settle();
    EXPECT_EQ(draw.row("Aspect Ratio")->field()->text(), "33");
    EXPECT_EQ(draw.row("Angle")->field()->text(), "-90");
    EXPECT_TRUE(draw.control<SelectableTile>(QStringLiteral("texture.%1").arg(rawValue(DrawTipTexture::ink)))->isSelected());
    // An opaque 8-bit blue becomes the unit-range colour {0, 0, 1, 1}.
    draw.control<ColorWell>(QStringLiteral("colorWell"))->pick(QColor(0, 0, 255));
    EXPECT_EQ(draw.brush.paintColor(), (RGBAColor{0, 0, 1, 1}));
}

// With the colour picker flag raised, the router's panel opens its sheet. Switching to scatter
// replaces the panel, and the flag is lowered along with it.
TEST(PaintToolPanel, ReplacingThePanelTakesItsPickerAndFlagAlong) {
    ToolPanelRig rig;
    ActiveToolPanel router(rig.app.editorScreen());
    rig.brush.showPaintColorPicker = true;
    ToolPanelRig::settle();
    ASSERT_NE(PaintPickerSheets::openSheet(router.optionPanel()), nullptr);
    rig.app.editorScreen().selectTool(StudioTool::scatter);
    ToolPanelRig::settle();
    EXPECT_FALSE(rig.brush.showPaintColorPicker()) << "no picker stays raised without its panel";
}

// Steps the size slider in increments of 50 with a settle after each move. The router must keep
// the same panel object through every value change, and the last step leaves the radius at 200.
TEST(PaintToolPanel, ASliderDragMovesTheValueNotThePanel) {
    ToolPanelRig rig;
    ActiveToolPanel router(rig.app.editorScreen());
    ToolPanelRig::settle();
    QWidget* panel = router.optionPanel();
    auto* size = panel->findChild<NumberRow*>(QStringLiteral("numberRow.Brush Size"));
    for (int pos = 0; pos <= DoubleSlider::steps; pos += 50) {
        size->slider()->setValue(pos);
        ToolPanelRig::settle();
    }
    EXPECT_EQ(router.optionPanel(), panel);
    EXPECT_EQ(rig.brush.brushRadius(), 200);
}
