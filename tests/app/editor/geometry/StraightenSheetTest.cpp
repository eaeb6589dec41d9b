// The straighten sheet: its texts, the slider in tenths, Reset, Apply and Cancel.
#include "TestPaths.h"
#include "app/editor/geometry/StraightenSheet.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/Clock.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/geometry/CropPart.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <memory>

namespace {

// First push button whose text matches exactly, or nullptr; most callers click the result
// directly.
QPushButton* button(QWidget& w, const QString& text) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Collects the text of every label under the widget, nested ones included.
QStringList labels(QWidget& w) {
    QStringList out;
    for (QLabel* l : w.findChildren<QLabel*>()) out << l->text();
    return out;
}

// A 60×40 canvas is enough; presentStraightenDialog runs before forEditor so the editor's
// straighten state is open when the sheet is built.
struct SheetOnEditor : ::testing::Test {
    ManualClock clock;
    ImageEditorViewModel editor{clock};
    std::unique_ptr<StraightenSheet> sheet;

    void SetUp() override {
        editor.createBlankCanvas(60, 40, true);
        GeometryOps::presentStraightenDialog(editor);
        // With a null parent nothing else owns the sheet, so the unique_ptr deletes it.
        sheet.reset(StraightenSheet::forEditor(editor, nullptr));
    }
};

}  // namespace

// German formats decimals with a comma, so this proves the readout ignores the locale; the
// previous default is restored so later tests are unaffected.
TEST(StraightenSheetText, ReadoutUsesAHyphenMinusWhateverTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        double degrees;
        const char* text;
    } cases[] = {{0, "0.0°"}, {-12.5, "-12.5°"}, {45, "45.0°"}, {0.1, "0.1°"}, {-45, "-45.0°"}};
    for (const Case& c : cases) EXPECT_EQ(StraightenSheet::readout(c.degrees), QString::fromUtf8(c.text));
    QLocale::setDefault(before);
}

TEST_F(SheetOnEditor, ShowsItsTextsAtFourHundredPointsWide) {
    EXPECT_EQ(sheet->width(), 400);
    const QStringList texts = labels(*sheet);
    EXPECT_TRUE(texts.contains("Straighten / Rotate"));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Drag the slider (\u221245°\u202645°). Positive rotates counter-clockwise.")));
    // The fixed range labels use U+2212 while the live readout, tested above, uses a hyphen-minus.
    EXPECT_TRUE(texts.contains(QString::fromUtf8("\u221245°"))) << "the labels use the minus sign U+2212";
    EXPECT_TRUE(texts.contains(QString::fromUtf8("+45°")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("0.0°")));
    EXPECT_TRUE(button(*sheet, "Reset") && button(*sheet, "Cancel") && button(*sheet, "Apply"));
    // The slider counts tenths of a degree: ±450 is ±45°.
    EXPECT_EQ(sheet->slider()->minimum(), -450);
    EXPECT_EQ(sheet->slider()->maximum(), 450);
}

TEST_F(SheetOnEditor, TheSliderWritesTenthsAndResetWritesZero) {
    // -125 tenths is written to the draft as -12.5°.
    sheet->slider()->setValue(-125);
    EXPECT_EQ(editor.crop().straightenDraftDegrees(), -12.5);
    EXPECT_EQ(sheet->readoutLabel()->text(), QString::fromUtf8("-12.5°"));
    // QSlider clamps 451 to its maximum 450, so the draft becomes 45°.
    sheet->slider()->setValue(451);  // the slider's own range holds it
    EXPECT_EQ(editor.crop().straightenDraftDegrees(), 45);
    button(*sheet, "Reset")->click();
    EXPECT_EQ(editor.crop().straightenDraftDegrees(), 0);
    EXPECT_EQ(sheet->slider()->value(), 0);
    EXPECT_EQ(sheet->readoutLabel()->text(), QString::fromUtf8("0.0°"));
}

// 60° lies beyond the slider; processEvents lets the sheet handle the change, after which the
// readout shows the true value while the slider rests at 450 without clamping the draft.
TEST_F(SheetOnEditor, ADraftSetElsewhereShowsAndRestsTheSliderAtItsEnd) {
    editor.crop().straightenDraftDegrees = 60;
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->readoutLabel()->text(), QString::fromUtf8("60.0°"));
    EXPECT_EQ(sheet->slider()->value(), 450);
    EXPECT_EQ(editor.crop().straightenDraftDegrees(), 60) << "showing it does not write it back";
}

TEST_F(SheetOnEditor, ApplyStraightensByTheDraftAndCancelOnlyCloses) {
    // 60 tenths is a 6° draft, which Cancel leaves in place without rotating.
    sheet->slider()->setValue(60);
    button(*sheet, "Cancel")->click();
    EXPECT_FALSE(editor.crop().showStraightenSheet());
    EXPECT_FALSE(editor.canUndo()) << "nothing was rotated";
    EXPECT_EQ(editor.crop().straightenDraftDegrees(), 6);

    GeometryOps::presentStraightenDialog(editor);
    sheet.reset(StraightenSheet::forEditor(editor, nullptr));
    // The earlier 6° draft does not carry into the new sheet's slider.
    EXPECT_EQ(sheet->slider()->value(), 0) << "a new sheet starts again at 0";
    // 25 tenths gives the 2.5° reported after Apply.
    sheet->slider()->setValue(25);
    button(*sheet, "Apply")->click();
    EXPECT_FALSE(editor.crop().showStraightenSheet());
    EXPECT_TRUE(editor.canUndo());
    EXPECT_EQ(editor.statusText(), QString::fromUtf8("Straightened 2.5°"));
}

TEST_F(SheetOnEditor, RendersDarkWithTheAccentedApplyButton) {
    // QWidget::setStyle does not reach existing children, so Fusion is set on each child too,
    // making the screenshot independent of the platform style.
    sheet->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    for (QWidget* w : sheet->findChildren<QWidget*>()) w->setStyle(sheet->style());
    sheet->slider()->setValue(-125);
    sheet->show();
    const QImage shot = sheet->grab().toImage();
    QDir().mkpath(TestPaths::buildDir() + "/screenshots");
    shot.save(TestPaths::buildDir() + "/screenshots/geometry-straighten-sheet.png");
    // Lightness below 80 at (3, 3) shows the sheet paints its own dark background.
    EXPECT_LT(shot.pixelColor(3, 3).lightness(), 80) << "dark by itself, whatever the application's palette";
    QPushButton* apply = button(*sheet, "Apply");
    // Same sampling as the resize dialog: 6 pixels inside Apply's left edge, at its centre height.
    const QColor face = shot.pixelColor(apply->geometry().left() + 6, apply->geometry().center().y());
    EXPECT_GT(face.blue(), face.red() + 60) << "Apply in the accent blue";
}
