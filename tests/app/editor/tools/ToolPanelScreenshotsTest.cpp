/*
 * Renders tool option panels, paint picker sheets and the panel header to PNGs through
 * ToolPanelRig::shoot, then checks pixel colours of the captured images. startsWithBlueHeader
 * samples the pixel at (2, 2) for the header colour. Each case builds its widget with a null
 * parent and owns it through a unique_ptr, so it is deleted before the next case is built.
 */
#include "ToolPanelRig.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/PanelHeaderBar.h"
#include "app/editor/tools/PaintPickerSheets.h"
#include "app/editor/tools/ToolPanelKit.h"
#include "app/editor/tools/ToolOptionPanels.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The header bar's colour at its left edge, below the back button.
bool startsWithBlueHeader(const QImage& img) {
    // Only red and blue are compared, each within 2 of the theme's header blue: a red channel 2
    // off passes, 3 off fails.
    const QColor c = img.pixelColor(2, 2);
    return std::abs(c.red() - KVTheme::headerBlue().red()) < 3 && std::abs(c.blue() - KVTheme::headerBlue().blue()) < 3;
}

}  // namespace

TEST(ToolPanelScreenshots, EachPanelDrawsUnderItsBlueHeader) {
    ToolPanelRig rig;
    struct Case {
        const char* name;
        QWidget* (*make)(EditorScreen&, QWidget*);
    };
    for (const Case& c : {Case{"paint", makePaintToolPanel}, Case{"paint-bucket", makePaintBucketToolPanel},
                          Case{"scatter", makeScatterToolPanel}, Case{"draw", makeDrawToolPanel}}) {
        std::unique_ptr<QWidget> panel(c.make(rig.app.editorScreen(), nullptr));
        const QImage img = ToolPanelRig::shoot(panel.get(), QString::fromLatin1(c.name));
        EXPECT_TRUE(startsWithBlueHeader(img)) << c.name;
        // At shoot's default width of 320, a full panel under its header is expected to be taller
        // than 400 pixels.
        EXPECT_GT(img.height(), 400) << c.name;
    }
}

TEST(ToolPanelScreenshots, EachPickerDrawsOnThePanelColour) {
    ToolPanelRig rig;
    struct Case {
        const char* name;
        QDialog* (*make)(EditorScreen&, QWidget*);
    };
    for (const Case& c : {Case{"picker-tip", PaintPickerSheets::makeTipPicker},
                          Case{"picker-color", PaintPickerSheets::makeColorPicker},
                          Case{"picker-pattern", PaintPickerSheets::makePatternPicker},
                          Case{"picker-multicolor", PaintPickerSheets::makeMulticolorPicker},
                          Case{"picker-gradient", PaintPickerSheets::makeGradientPicker}}) {
        std::unique_ptr<QDialog> sheet(c.make(rig.app.editorScreen(), nullptr));
        // adjustSize gives the dialog its natural width, which is passed to shoot so the picker is
        // not squeezed to the 320 default.
        sheet->adjustSize();
        ToolPanelRig::settle();
        const QImage img = ToolPanelRig::shoot(sheet.get(), QString::fromLatin1(c.name), sheet->width());
        // Unlike the header check, the panel colour must match exactly.
        EXPECT_EQ(img.pixelColor(2, 2).rgb(), KVTheme::panel().rgb()) << c.name;
    }
}

TEST(ToolPanelScreenshots, HeaderUnpinnedAndPinned) {
    ToolPanelRig rig;
    std::unique_ptr<PanelHeaderBar> bar(ToolPanelKit::header(rig.app.editorScreen(), QStringLiteral("Clone Stamp"), nullptr));
    const QImage unpinned = ToolPanelRig::shoot(bar.get(), QStringLiteral("header"));
    // The flag is set directly; shoot calls settle() before grabbing, so the pin symbol has
    // refreshed by the second picture.
    rig.app.editorScreen().pinnedToolPanel = true;
    const QImage pinned = ToolPanelRig::shoot(bar.get(), QStringLiteral("header-pinned"));
    EXPECT_TRUE(startsWithBlueHeader(unpinned));
    EXPECT_NE(unpinned, pinned) << "the pin symbol changes";
}
