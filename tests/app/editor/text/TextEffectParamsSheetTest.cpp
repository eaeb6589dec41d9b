/*
 * Drives TextEffectParamsSheet over a TextPanelTest editor, with each sheet bound to the live
 * settings of one effect kind through TextPanelBindings::effectParams and a done callback that
 * only counts its calls. The tests cover the title, the hint, the labels and slider ranges of the
 * five rows, and the 360-pixel width. They also check that Reset writes the kind's defaults
 * without closing the sheet, that slider moves and typed numbers reach the live settings at once,
 * and that Done is drawn in a bluish accent.
 */
#include "TextPanelTestSupport.h"

#include "app/core/widgets/DoubleSlider.h"
#include "app/editor/text/TextEffectParamsSheet.h"
#include "app/editor/text/TextPanelBindings.h"
#include "app/editor/text/TextLayerOperations.h"

#include <QLabel>
#include <QPushButton>

namespace {

class EffectSheetTest : public TextPanelTest {
protected:
    // Zeroes the counter before building, so each sheet's done count starts at zero even when one
    // test builds several sheets.
    std::unique_ptr<TextEffectParamsSheet> make(TextEffectKind kind) {
        done = 0;
        return std::make_unique<TextEffectParamsSheet>(kind, TextPanelBindings::effectParams(editor(), kind),
                                                       [this] { ++done; });
    }
    int done = 0;
};

}  // namespace

TEST_F(EffectSheetTest, TitlesAndLabelsFollowTheKind) {
    struct Case {
        TextEffectKind kind;
        const char* title;
        const char* second;
        const char* hint;
    };
    const Case cases[] = {
        {TextEffectKind::dropShadow, "Drop Shadow", "Spread", "Adjust size, spread, opacity, and offset."},
        {TextEffectKind::outerGlow, "Outer Glow", "Spread", "Adjust size, spread, opacity, and offset."},
        {TextEffectKind::innerGlow, "Inner Glow", "Choke", "Adjust size, choke, opacity, and offset."},
        {TextEffectKind::innerShadow, "Inner Shadow", "Choke", "Adjust size, choke, opacity, and offset."},
    };
    for (const Case& c : cases) {
        auto sheet = make(c.kind);
        EXPECT_EQ(sheet->titleLabel()->text(), QString::fromLatin1(c.title));
        EXPECT_EQ(sheet->hintLabel()->text(), QString::fromLatin1(c.hint));
        const char* labels[] = {"Size", c.second, "Opacity", "Offset X", "Offset Y"};
        // Only the two offset rows reach below zero; the opacity row shows 0 to 100 while the
        // stored opacity is a fraction, as the reset test reads it.
        const double ranges[5][2] = {{0, 40}, {0, 100}, {0, 100}, {-40, 40}, {-40, 40}};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(sheet->row(i)->label()->text(), QString::fromLatin1(labels[i])) << c.title << i;
            EXPECT_EQ(sheet->row(i)->slider()->lo(), ranges[i][0]);
            EXPECT_EQ(sheet->row(i)->slider()->hi(), ranges[i][1]);
        }
        EXPECT_EQ(sheet->width(), 360);
    }
}

TEST_F(EffectSheetTest, ResetRestoresTheKindsDefaultsAndStaysOpen) {
    // Every field differs from the inner shadow defaults checked below, so the reset has something
    // to undo in each.
    edit([](TextOverlaySettings& s) { s.innerShadowParams = TextEffectParams{30, 90, 0.1, -7, 9}; });
    auto sheet = make(TextEffectKind::innerShadow);
    sheet->show();
    sheet->resetButton()->click();
    const TextEffectParams& p = live().innerShadowParams;
    EXPECT_EQ(p, (TextEffectParams{5, 25, 0.45, 1.2, -1.2}));
    // Row fields are read after turn(): the opacity of 0.45 shows as 45.0, a hundredfold with one
    // decimal, while the 1.2 offset shows unscaled.
    turn();
    EXPECT_EQ(sheet->row(2)->field()->text(), QStringLiteral("45.0"));
    EXPECT_EQ(sheet->row(3)->field()->text(), QStringLiteral("1.2"));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(done, 0);
    // The other effects keep their values.
    EXPECT_EQ(live().dropShadowParams, TextEffectParams::defaults(TextEffectKind::dropShadow));
}

TEST_F(EffectSheetTest, EditsGoLiveAndDoneKeepsThem) {
    openBlank();
    TextLayerOps::placeLiveTextLayer(editor());
    auto sheet = make(TextEffectKind::dropShadow);
    // The opacity slider at 50 stores 0.5.
    sheet->row(2)->slider()->setValue(DoubleSlider::steps / 2);
    // EXPECT_DOUBLE_EQ because half the step count goes through a scaling to the 0 to 100 range
    // and a division by 100.
    EXPECT_DOUBLE_EQ(live().dropShadowParams.opacity, 0.5);
    // Typed numbers are stored as typed, outside the slider's range too; others are refused.
    type(sheet->row(0), QStringLiteral("55.5"));
    type(sheet->row(4), QStringLiteral("-100"));
    // "inf" is refused even though some number parsers accept it, so chokeSpread stays at 0.
    type(sheet->row(1), QStringLiteral("inf"));
    EXPECT_EQ(live().dropShadowParams.size, 55.5);
    EXPECT_EQ(live().dropShadowParams.offsetY, -100);
    EXPECT_EQ(live().dropShadowParams.chokeSpread, 0);
    // Done calls the callback once and keeps, rather than reverts, the edits made while the sheet
    // was open.
    sheet->doneButton()->click();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(live().dropShadowParams.size, 55.5);
}

TEST_F(EffectSheetTest, ScreenshotShowsFiveRowsAndTheAccentDone) {
    auto sheet = make(TextEffectKind::outerGlow);
    const QImage shot = shoot(*sheet, QStringLiteral("text-effect-sheet"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.width(), 360);
    // Picks a point 6 pixels in from the Done button's left edge at half its height, mapped into
    // sheet coordinates so it can index the grabbed image.
    const QPoint c = sheet->doneButton()->mapTo(sheet.get(), QPoint(6, sheet->doneButton()->height() / 2));
    const QColor done = shot.pixelColor(c);
    // Blue must beat red by more than 60 for the pixel to count as the accent; the colour name is
    // printed on failure.
    EXPECT_GT(done.blue(), done.red() + 60) << done.name().toStdString();
}
