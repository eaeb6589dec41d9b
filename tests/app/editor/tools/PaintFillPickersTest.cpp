/*
 * Tests the four paint fill picker sheets (tip, pattern, multicolor, gradient) and ColorWell. Each
 * sheet is built by a factory into SheetRig and driven through widget object names. Controls write
 * the brush settings live. Sliders map their full travel onto fixed bounds, while typed values may
 * go past them. Restore Defaults resets one settings group. Pattern and multicolor swatches and OK
 * switch the paint fill kind; sliders, wells, categories and styles leave it unchanged.
 */
#include "ToolPanelRig.h"

#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/DoubleSlider.h"
#include "app/core/widgets/NumberField.h"
#include "app/core/widgets/NumberRow.h"
#include "app/core/widgets/SquareIconButton.h"
#include "app/editor/tools/PaintPickerSheets.h"
#include "app/editor/brush/BrushPart.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Owns one parentless sheet made by the given factory, so the unique_ptr deletes it along with the
// rig.
struct SheetRig : ToolPanelRig {
    std::unique_ptr<QDialog> sheet;
    explicit SheetRig(QDialog* (*make)(EditorScreen&, QWidget*)) { sheet.reset(make(app.editorScreen(), nullptr)); }
    // Records a failure naming any missing button, and returns the lookup either way, null
    // included.
    QAbstractButton* button(const QString& name) const {
        auto* b = sheet->findChild<QAbstractButton*>(name);
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b;
    }
    // Rows are found by "numberRow." plus their label, so labels here must match the sheet's text
    // exactly, symbols included.
    NumberRow* row(const char* label) const {
        return sheet->findChild<NumberRow*>(QStringLiteral("numberRow.") + QString::fromUtf8(label));
    }
    // Simulates typing: setText alone leaves the field unmodified, so the flag is set before
    // Return is pressed, and events are then settled.
    void type(NumberRow* r, const QString& text) {
        r->field()->setText(text);
        r->field()->setModified(true);
        QTest::keyClick(r->field(), Qt::Key_Return);
        settle();
    }
};

}  // namespace

TEST(PaintTipPicker, ShapesRotationAndButtons) {
    SheetRig r(PaintPickerSheets::makeTipPicker);
    int notes = 0;
    // Counts every change notice from the brush, to tell whether a click wrote anything.
    QObject::connect(&r.brush, &ObservableObject::changed, [&] { ++notes; });
    r.button(QStringLiteral("tip.0"))->click();
    EXPECT_EQ(notes, 0) << "the tip already chosen writes nothing";
    r.button(QStringLiteral("tip.1"))->click();
    EXPECT_EQ(r.brush.paintTipShape(), PaintTipShape::diagonalEllipse);

    NumberRow* rotate = r.row("Rotate (\u00B0)");
    ASSERT_NE(rotate, nullptr);
    EXPECT_EQ(rotate->stepUp(), nullptr) << "no stepper";
    // Slider position 0 maps to -180 and DoubleSlider::steps maps to 180; a typed 400 goes past
    // that range and is kept.
    rotate->slider()->setValue(0);
    EXPECT_EQ(r.brush.paintTipRotate(), -180);
    rotate->slider()->setValue(DoubleSlider::steps);
    EXPECT_EQ(r.brush.paintTipRotate(), 180);
    r.type(rotate, QStringLiteral("400"));
    EXPECT_EQ(r.brush.paintTipRotate(), 400);

    r.button(QStringLiteral("Cancel"))->click();
    EXPECT_EQ(r.brush.paintTipShape(), PaintTipShape::diagonalEllipse) << "cancel keeps the change";
}

TEST(PaintPatternPicker, CategoryKeepsTheIndexAndRestoreDefaultsEnables) {
    SheetRig r(PaintPickerSheets::makePatternPicker);
    // Starts disabled because the pattern settings equal their defaults.
    QAbstractButton* restore = r.button(QStringLiteral("Restore Defaults"));
    EXPECT_FALSE(restore->isEnabled());

    r.button(QStringLiteral("pattern.7"))->click();
    EXPECT_EQ(r.brush.paintFillKind(), PaintFillKind::pattern);
    r.brush.paintFillKind = PaintFillKind::solid;
    // A category click keeps the chosen index 7 and keeps the kind, which was set back to solid
    // just before so the test can check this.
    r.button(QStringLiteral("category.3"))->click();
    ToolPanelRig::settle();
    EXPECT_EQ(r.brush.paintPattern->category, 3);
    EXPECT_EQ(r.brush.paintPattern->index, 7);
    EXPECT_EQ(r.brush.paintFillKind(), PaintFillKind::solid) << "a category click leaves the kind";
    EXPECT_TRUE(restore->isEnabled());

    NumberRow* scale = r.row("Scale (%)");
    // The scale slider spans 10 to 300 percent; a typed 5 below that range is accepted.
    scale->slider()->setValue(0);
    EXPECT_EQ(r.brush.paintPattern->scale, 10);
    scale->slider()->setValue(DoubleSlider::steps);
    EXPECT_EQ(r.brush.paintPattern->scale, 300);
    r.type(scale, QStringLiteral("5"));
    EXPECT_EQ(r.brush.paintPattern->scale, 5);

    restore->click();
    ToolPanelRig::settle();
    // Restoring returns the pattern group to a default PaintPatternSettings and disables the
    // button again; OK then selects the pattern kind.
    EXPECT_EQ(r.brush.paintPattern(), PaintPatternSettings());
    EXPECT_FALSE(restore->isEnabled());
    r.button(QStringLiteral("OK"))->click();
    EXPECT_EQ(r.brush.paintFillKind(), PaintFillKind::pattern);
}

TEST(PaintMulticolorPicker, SwatchSwitchesKindSlidersDoNot) {
    SheetRig r(PaintPickerSheets::makeMulticolorPicker);
    r.brush.paintFillKind = PaintFillKind::gradient;
    // Hue reaches -180 at slider 0; saturation reaches 100 at the top.
    r.row("Hue")->slider()->setValue(0);
    EXPECT_EQ(r.brush.paintMulticolor->hue, -180);
    r.row("Saturation")->slider()->setValue(DoubleSlider::steps);
    EXPECT_EQ(r.brush.paintMulticolor->saturation, 100);
    EXPECT_EQ(r.brush.paintFillKind(), PaintFillKind::gradient);
    // A swatch click alone stores index 12 and switches the kind to multicolor.
    r.button(QStringLiteral("multicolor.12"))->click();
    EXPECT_EQ(r.brush.paintMulticolor->index, 12);
    EXPECT_EQ(r.brush.paintFillKind(), PaintFillKind::multicolor);

    r.button(QStringLiteral("Restore Defaults"))->click();
    EXPECT_EQ(r.brush.paintMulticolor(), PaintMulticolorSettings());
    // The defaults include rotate 32 and offsetY 23, and unlike on the pattern sheet the button
    // stays enabled after restoring.
    EXPECT_EQ(r.brush.paintMulticolor->rotate, 32);
    EXPECT_EQ(r.brush.paintMulticolor->offsetY, 23);
    EXPECT_TRUE(r.button(QStringLiteral("Restore Defaults"))->isEnabled());
}

TEST(PaintGradientPicker, PresetsWellsStylesAndRestore) {
    SheetRig r(PaintPickerSheets::makeGradientPicker);
    // A preset writes its index and both gradient colours.
    r.button(QStringLiteral("preset.1"))->click();
    ToolPanelRig::settle();
    EXPECT_EQ(r.brush.paintGradient->presetIndex, 1);
    EXPECT_EQ(r.brush.paintGradient->colorA, (RGBAColor{1.0, 0.2, 0.65, 1.0}));
    EXPECT_EQ(r.brush.paintGradient->colorB, (RGBAColor{1.0, 0.55, 0.1, 1.0}));
    // ColorWell::shown turns a stored colour into the QColor the well displays.
    EXPECT_EQ(ColorWell::shown(r.brush.paintGradient->colorA), QColor::fromRgbF(1.0f, 0.2f, 0.65f));

    r.button(QStringLiteral("preset.0"))->click();
    auto* wellA = r.sheet->findChild<ColorWell*>(QStringLiteral("colorA"));
    // A half-transparent pick is stored opaque and leaves presetIndex at 0.
    wellA->pick(QColor::fromRgbF(0, 0, 1, 0.5f));
    EXPECT_EQ(r.brush.paintGradient->colorA, (RGBAColor{0, 0, 1, 1})) << "stored opaque";
    EXPECT_EQ(r.brush.paintGradient->presetIndex, 0) << "the wells leave the preset";
    // Clicking the preset that is already selected writes its colours back over the well's edit.
    r.button(QStringLiteral("preset.0"))->click();
    EXPECT_EQ(r.brush.paintGradient->colorA, (RGBAColor{1.0, 0.2, 0.2, 1.0})) << "the preset applies again";
    EXPECT_EQ(r.brush.paintGradient->colorB, (RGBAColor{1.0, 0.9, 0.2, 1.0}));

    // style.3 is linearV; style and reverse are written live while the kind stays solid.
    r.button(QStringLiteral("style.3"))->click();
    EXPECT_EQ(r.brush.paintGradient->style, PaintGradientStyle::linearV);
    EXPECT_EQ(r.brush.paintFillKind(), PaintFillKind::solid) << "only OK switches the kind";
    r.button(QStringLiteral("checkbox.Reverse"))->click();
    EXPECT_TRUE(r.brush.paintGradient->reverse);

    r.button(QStringLiteral("Restore Defaults"))->click();
    // Restore resets the whole gradient group, and OK then selects the gradient kind.
    EXPECT_EQ(r.brush.paintGradient(), PaintGradientSettings());
    r.button(QStringLiteral("OK"))->click();
    EXPECT_EQ(r.brush.paintFillKind(), PaintFillKind::gradient);
}

TEST(ColorWell, DialogWritesLiveAndDropsAlpha) {
    ToolPanelRig rig;
    rig.brush.paintColor = RGBAColor{1, 0, 0, 0.5};
    ColorWell well(Binding<RGBAColor>::to(rig.brush.paintColor, &rig.brush), 40);
    // The stored alpha of 0.5 is shown as fully opaque.
    EXPECT_EQ(ColorWell::shown(rig.brush.paintColor()).alphaF(), 1.0) << "shown opaque";
    well.openDialog();
    ASSERT_NE(well.dialog(), nullptr);
    // The dialog is Qt's own rather than the native one and shows an alpha channel, yet the well
    // drops the alpha it returns.
    EXPECT_TRUE(well.dialog()->testOption(QColorDialog::DontUseNativeDialog));
    EXPECT_TRUE(well.dialog()->testOption(QColorDialog::ShowAlphaChannel));
    // Changing the dialog's current colour writes it at once, before accept, and stores it opaque.
    well.dialog()->setCurrentColor(QColor::fromRgbF(0, 1, 0, 0.25f));
    EXPECT_EQ(rig.brush.paintColor(), (RGBAColor{0, 1, 0, 1}));
    // Rejecting closes the dialog; whether the colour is put back is not checked here.
    well.dialog()->reject();
}
