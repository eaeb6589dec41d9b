/*
 * Tests the audit runner's phase helpers, its tool, stroke and selection checks, and whole tool
 * probes run against the live program. The pure helpers (probe points, stroke points, light
 * settings, fingerprints, row judgements) are checked against fixed tables. The image checks get
 * before and after pictures built here by small pixel helpers, each mimicking a tool's own effect
 * or a wrong one. The AuditToolProbe fixture shows a ContentView over an AppViewModel driven by a
 * ManualClock and writes a sample picture to a temporary directory. It may swap the brush engine
 * for one that does nothing or paints a flat colour, then pumps events while advancing the clock
 * until the probe reports its one row. Overlays and drag handlers registered through
 * CanvasExtensions reach only a view built after them, so tests that change them rebuild the view
 * and then restore the registry.
 */
#include "app/automation/audit/AuditPhases.h"
#include "app/automation/audit/AuditCapture.h"
#include "app/design/model/DesignTools.h"
#include "app/editor/looks/FilterPreset.h"
#include <gtest/gtest.h>
#include "app/automation/audit/AuditToolChecks.h"
#include "app/editor/selection/LassoEdgeSnapping.h"
#include "platform/imaging/Image.h"
#include <cstring>
#include <QPainter>
#include "app/automation/AutomationTarget.h"
#include "platform/codecs/ImageEncoder.h"
#include "support/SyntheticPhoto.h"
#include <QFile>
#include "app/editor/canvas/CanvasExtensions.h"
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/tools/ToolGestures.h"
#include "app/core/AppModule.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/brush/BrushStrokeRules.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/CutOutManager.h"
#include "app/editor/vision/VisionPart.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "platform/imaging/Filters.h"
#include "platform/tasks/Clock.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>


// The probe points cycle through four x and three y fractions of the photo.
TEST(AuditToolPhase, ProbePointsCycleThroughTheirFractions) {
    // A 1000 × 500 photo keeps the fractions easy to read. The expected points fit x chosen by
    // index mod 4 and y by index mod 3, so the pattern repeats every 12. Index 7 gives 7 mod 4 = 3
    // → 0.7 × 1000 = 700 and 7 mod 3 = 1 → 0.45 × 500 = 225. Indices 0, 12, 24 and 36 all return
    // to (250, 125).
    const QSizeF size(1000, 500);
    struct Case {
        int index;
        QPointF expected;
    } cases[] = {
        {0, {250, 125}}, {12, {250, 125}}, {24, {250, 125}}, {36, {250, 125}},
        {7, {700, 225}}, {5, {400, 325}}, {41, {400, 325}},
    };
    for (const Case& c : cases) {
        const QPointF p = UIAuditRunner::toolProbePoint(c.index, size);
        // The index is streamed into the message because the loop gives gtest no other label for a
        // failing case.
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-9) << c.index;
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-9) << c.index;
    }
}

TEST(AuditBrushPhase, TheStrokeHitsBothEndsInTwelveEvenSteps) {
    // The expected ends read as fractions of 1100 × 1000: (0.2 × 1100, 0.3 × 1000) = (220, 300) to
    // (0.7 × 1100, 0.5 × 1000) = (770, 500). Twelve points make eleven gaps, so each step is (770
    // − 220) / 11 = 50 across and 200 / 11 down.
    const auto points = UIAuditRunner::paintStrokePoints(QSizeF(1100, 1000));
    ASSERT_EQ(points.size(), 12u);
    EXPECT_EQ(points.front(), QPointF(220, 300));
    EXPECT_NEAR(points.back().x(), 770, 1e-9);
    EXPECT_NEAR(points.back().y(), 500, 1e-9);
    EXPECT_NEAR(points[1].x() - points[0].x(), 50, 1e-9);
}

// The table fits exposure rising 0.08 per index over a cycle of four (0.10 at 0 and 4, 0.34 at 3
// and 11). Highlights rise 0.1 over a cycle of five (0.2 at 0, 0.6 at 4, 0.3 at 11). Temperature
// rises 120 per index across the indices tried: 5500 + 120 × 11 = 6820.
TEST(AuditColourPhase, LightSettingsFollowTheirThreeCycles) {
    struct Case {
        int index;
        double exposure, highlights, temperature;
    } cases[] = {{0, 0.10, 0.20, 5500}, {3, 0.34, 0.50, 5860}, {4, 0.10, 0.60, 5980}, {11, 0.34, 0.30, 6820}};
    for (const Case& c : cases) {
        const auto s = UIAuditRunner::lightSetting(c.index);
        EXPECT_NEAR(s.exposure, c.exposure, 1e-12) << c.index;
        EXPECT_NEAR(s.highlights, c.highlights, 1e-12) << c.index;
        // Temperature is compared exactly because its steps are whole numbers; the fractional
        // sliders get a 1e-12 tolerance for floating-point steps.
        EXPECT_DOUBLE_EQ(s.temperature, c.temperature) << c.index;
    }
}

TEST(AuditTransformPhase, ResizeTargetIsMoreThanHalfTheLongSideButAtLeast64) {
    // The target is 0.55 of the long side, floored at 64: 0.55 × 1200 = 660. For 80 × 116 the long
    // side gives 63.8, which the floor lifts to 64; 30 × 20 gives 16.5 and is lifted too.
    EXPECT_DOUBLE_EQ(UIAuditRunner::resizeProbeTarget(QSizeF(1200, 800)), 660);
    EXPECT_DOUBLE_EQ(UIAuditRunner::resizeProbeTarget(QSizeF(80, 116)), 64);
    EXPECT_DOUBLE_EQ(UIAuditRunner::resizeProbeTarget(QSizeF(30, 20)), 64);
}

TEST(AuditTextPhase, CharactersAreCountedAsTheReaderSeesThem) {
    // "e" + combining acute is one character; the flag is two code points, one character.
    const QString text = QStringLiteral("cafe\u0301 \U0001F1E9\U0001F1EA!");
    EXPECT_EQ(UIAuditRunner::characterCount(text), 7);
    // Taking two characters from the end returns the whole pair plus the mark, never half of the
    // pair or half a surrogate. Asking for more characters than exist returns the whole text, and
    // an empty string stays empty.
    EXPECT_EQ(UIAuditRunner::lastCharacters(text, 2), QStringLiteral("\U0001F1E9\U0001F1EA!"));
    EXPECT_EQ(UIAuditRunner::lastCharacters(QStringLiteral("abc"), 80), QStringLiteral("abc"));
    EXPECT_EQ(UIAuditRunner::lastCharacters(QString(), 80), QString());
}

TEST(AuditTextPhase, DecimalsKeepAPointAfterWholeNumbers) {
    // Whole values gain a trailing .0 and negatives keep their sign; a value that already has one
    // decimal prints as given.
    EXPECT_EQ(UIAuditRunner::decimalText(90), QStringLiteral("90.0"));
    EXPECT_EQ(UIAuditRunner::decimalText(-1), QStringLiteral("-1.0"));
    EXPECT_EQ(UIAuditRunner::decimalText(126.6), QStringLiteral("126.6"));
}

TEST(AuditDesignPhase, FingerprintIsTheOffsetBasisForAnEmptyPageAndFollowsTheCountedFields) {
    VectorDocument page;
    // An empty page feeds nothing into the hash, so its fingerprint is the hash's starting value
    // written as 16 lower-case hex digits.
    EXPECT_EQ(UIAuditRunner::designFingerprint(page), QStringLiteral("cbf29ce484222325"));
    // One rectangle changes the print. The next steps show which fields count: setting the text
    // leaves the print as it was, while setting the rotation changes it.
    page.objects.emplace_back(VectorShapeKind::rectangle, 10, 20, 30, 40);
    const QString one = UIAuditRunner::designFingerprint(page);
    EXPECT_NE(one, QStringLiteral("cbf29ce484222325"));
    page.objects.back().text = QStringLiteral("not part of the print");
    EXPECT_EQ(UIAuditRunner::designFingerprint(page), one);
    page.objects.back().rotation = 15;
    EXPECT_NE(UIAuditRunner::designFingerprint(page), one);
}

TEST(AuditDesignPhase, SweepRulesApplyInOrder) {
    using T = DraxelToolboxTool;
    // The cases show the rules. An empty tag, or one starting with select:, fails as a no-op even
    // when the document changed. A tag with a colon reason fails with the tag as its detail. A
    // bare tool tag passes: rectangle is shown alone, while smooth and eyedropper add their
    // mutated flag. Fill with no document change fails.
    struct Case {
        T tool;
        const char* tag;
        bool mutated;
        bool pass;
        const char* detail;
    } cases[] = {
        {T::rectangle, "", true, false, "no-op \u00B7 empty"},
        {T::rectangle, "select:rectangle", true, false, "no-op \u00B7 select:rectangle"},
        {T::panHand, "smooth:needSelection", false, false, "smooth:needSelection"},
        {T::knife, "knife:noop", true, false, "knife:noop"},
        {T::rectangle, "rectangle", false, true, "rectangle"},
        {T::smooth, "smooth", true, true, "smooth \u00B7 mutated=true"},
        {T::eyedropper, "eyedropper", false, true, "eyedropper \u00B7 mutated=false"},
        {T::uniformFill, "fill", false, false, "fill \u00B7 no document mutation"},
    };
    for (const Case& c : cases) {
        // The structured binding unpacks the (pass, detail) pair, and the tag labels any failure.
        const auto [pass, detail] = UIAuditRunner::judgeDesignTool(c.tool, QString::fromUtf8(c.tag), c.mutated);
        EXPECT_EQ(pass, c.pass) << c.tag;
        EXPECT_EQ(detail, QString::fromUtf8(c.detail)) << c.tag;
    }
}

TEST(AuditCircuitPhase, PartsGoInTwoRowsOfEight) {
    // Positions fit x = 40 + 30 × (index mod 8) and y = 40 + 30 × (index / 8). Index 7 gives 40 +
    // 210 = 250 on the first row; index 8 wraps to (40, 70).
    EXPECT_EQ(UIAuditRunner::workbenchPartPosition(0), QPointF(40, 40));
    EXPECT_EQ(UIAuditRunner::workbenchPartPosition(7), QPointF(250, 40));
    EXPECT_EQ(UIAuditRunner::workbenchPartPosition(8), QPointF(40, 70));
    EXPECT_EQ(UIAuditRunner::workbenchPartPosition(15), QPointF(250, 70));
}

TEST(AuditLookPhase, AFilterRowNeedsItsPresetSelectedAndChangedPixels) {
    using F = FilterPreset;
    struct Case {
        // A row passes only when the row's preset is the one selected and the photo changed.
        // Original, which has nothing to apply, passes unchanged, while chrome unchanged fails
        // just like vivid unchanged.
        F preset, selected;
        bool changed, passes;
    } cases[] = {
        {F::vivid, F::vivid, true, true},
        {F::vivid, F::vivid, false, false},  // selected but the photo looks the same
        {F::mono, F::original, true, false},
        {F::original, F::original, false, true},
        {F::chrome, F::chrome, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIAuditRunner::filterRowPasses(c.preset, c.selected, c.changed), c.passes)
            << rawValue(c.preset).toStdString() << " changed=" << c.changed;
}

TEST(AuditModulesPhase, TheCutOutRowNeedsACutOutPicture) {
    // Both the completion status and a picture are needed. The right text without a picture, a
    // picture after a no-subject message, and an empty status all fail.
    struct Case {
        const char* status;
        bool picture, passes;
    } cases[] = {
        {"Cut out complete", true, true},
        {"No subject detected.", false, false},
        {"No subject detected.", true, false},
        {"Cut out complete", false, false},
        {"", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIAuditRunner::cutOutStatusPasses(QString::fromUtf8(c.status), c.picture), c.passes) << c.status;
}

TEST(AuditCircuitPhase, TheRubberBandRowNeedsTheWireToFollowThePart) {
    // The wire's first end, (120, 105), sits at the middle of the part's right edge, (100 + 20,
    // 100 + 10 / 2). Its far end, (200, 105), is anchored away from the part.
    const QRectF part(100, 100, 20, 10);
    const QList<QPointF> wire = {{120, 105}, {200, 105}};
    // Moving the part by (30, 20) must carry that end to (150, 125) and leave the far end where it
    // was. A wire left behind fails, as do an unmoved part, an end one pixel off the moved spot
    // and a wire with no points.
    struct Case {
        const char* what;
        QRectF partAfter;
        QList<QPointF> wireAfter;
        bool passes;
    } cases[] = {
        {"followed", part.translated(30, 20), {{150, 125}, {200, 105}}, true},
        {"wire left behind", part.translated(30, 20), wire, false},
        {"part unmoved", part, wire, false},
        {"wire moved elsewhere", part.translated(30, 20), {{121, 105}, {200, 105}}, false},
        {"wire gone", part.translated(30, 20), {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIAuditRunner::rubberBandFollowed(part, c.partAfter, wire, c.wireAfter), c.passes) << c.what;
}



namespace {

// Vertical stripes 6 px wide in two colours: texture across, none down.
QImage auditStripes(int w = 120, int h = 90) {
    // The colours are opaque, so checks that read alpha see the whole picture as present.
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, (x / 6) % 2 ? qRgb(40, 80, 160) : qRgb(220, 180, 60));
    return img;
}

// A 5 × 5 box blur: what a blur brush does, wholly.
QImage auditBoxBlurred(const QImage& src) {
    // Writes go into a copy while only src is read, so every mean uses untouched neighbours rather
    // than pixels already blurred.
    QImage out = src.copy();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    // Coordinates are clamped, so at the border the edge pixels repeat and every
                    // mean still has 25 samples.
                    const QPoint p(std::clamp(x + dx, 0, src.width() - 1), std::clamp(y + dy, 0, src.height() - 1));
                    const QRgb c = src.pixel(p);
                    r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
                }
            // Integer division truncates each channel's mean.
            out.setPixel(x, y, qRgb(r / n, g / n, b / n));
        }
    return out;
}

QImage auditPaintedDisc(const QImage& src, QPointF at, double radius, QColor colour) {
    QImage out = src.copy();
    QPainter p(&out);
    // Source mode writes the colour as it is instead of blending it, so a transparent disc clears
    // the pixels rather than leaving them unchanged.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(at, radius, radius);
    return out;
}

// The picture moved `by` px to the right (its left column repeated).
QImage auditShiftedRight(const QImage& src, int by) {
    QImage out = src.copy();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) out.setPixel(x, y, src.pixel(std::max(0, x - by), y));
    return out;
}

}  // namespace

// Blur, smudge and eraser each pass on their own effect only: a tool that did
// nothing fails, and so does one that painted white over the dab.
TEST(AuditToolChecks, BrushToolsPassOnTheirOwnEffectOnly) {
    // The dab sits in the middle of the 120 × 90 stripes. Its 20 px radius spans several 6 px
    // stripes, so blur and smudge have edges to act on.
    const QImage before = auditStripes();
    const QPointF at(60, 45);
    const double radius = 20;
    // White paint and cleared alpha are the two results the eraser check accepts; blur and smudge
    // must reject both as not their own effect.
    const QImage white = auditPaintedDisc(before, at, radius, Qt::white);
    const QImage clear = auditPaintedDisc(before, at, radius, Qt::transparent);
    // Each row lists which of the three checks should pass. Only the check matching the change
    // passes, and the unchanged picture passes none.
    struct Case {
        const char* what;
        QImage after;
        bool blur, smudge, eraser;
    } cases[] = {
        {"nothing", before, false, false, false},
        {"white paint", white, false, false, true},
        {"cleared alpha", clear, false, false, true},
        {"blurred", auditBoxBlurred(before), true, false, false},
        {"moved right", auditShiftedRight(before, 4), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check runs a second time only to print its detail when the expectation fails.
        EXPECT_EQ(UIAuditRunner::blurCheck(before, c.after, at, radius).first, c.blur) << UIAuditRunner::blurCheck(before, c.after, at, radius).second.toStdString();
        // The smudge is judged along (1, 0), to the right, matching the rightward shift of the
        // moved picture.
        EXPECT_EQ(UIAuditRunner::smudgeCheck(before, c.after, at, QPointF(1, 0), radius).first, c.smudge)
            << UIAuditRunner::smudgeCheck(before, c.after, at, QPointF(1, 0), radius).second.toStdString();
        EXPECT_EQ(UIAuditRunner::eraserCheck(before, c.after, at).first, c.eraser);
    }
    // On a flat picture a blur has nothing to soften.
    QImage flat(120, 90, QImage::Format_ARGB32);
    flat.fill(qRgb(128, 128, 128));
    EXPECT_FALSE(UIAuditRunner::blurCheck(flat, flat, at, radius).first);
}

// The eraser is judged at the pixel its point lies in: on a one-pixel picture
// every point inside it is that pixel.
TEST(AuditToolChecks, TheEraserIsJudgedAtThePixelUnderItsPoint) {
    // A single opaque pixel. Any point with both coordinates in [0, 1) falls in pixel (0, 0), so
    // all three points must judge that one pixel.
    QImage before(1, 1, QImage::Format_ARGB32);
    before.fill(qRgb(106, 140, 175));
    QImage cleared(1, 1, QImage::Format_ARGB32);
    cleared.fill(Qt::transparent);
    for (const QPointF at : {QPointF(0.25, 0.25), QPointF(0.55, 0.45), QPointF(0.7, 0.65)}) {
        SCOPED_TRACE(at.x());
        EXPECT_TRUE(UIAuditRunner::eraserCheck(before, cleared, at).first)
            << UIAuditRunner::eraserCheck(before, cleared, at).second.toStdString();
        EXPECT_FALSE(UIAuditRunner::eraserCheck(before, before, at).first) << "nothing erased";
    }
    // x = 1.2 lies past the only column, so there is no pixel to judge and the check fails even
    // though the picture was cleared.
    EXPECT_FALSE(UIAuditRunner::eraserCheck(before, cleared, QPointF(1.2, 0.5)).first) << "beside the picture";
}

TEST(AuditToolChecks, TheEyedropperMustPickTheColourUnderThePoint) {
    const QImage picture = auditStripes();
    // At x = 3.5 the stripe index is 0, the warm colour; at x = 8.2 it is 1, the blue.
    EXPECT_TRUE(UIAuditRunner::eyedropperCheck(picture, QPointF(3.5, 10.5), QColor(220, 180, 60)).first);
    EXPECT_TRUE(UIAuditRunner::eyedropperCheck(picture, QPointF(8.2, 10.5), QColor(40, 80, 160)).first);
    EXPECT_FALSE(UIAuditRunner::eyedropperCheck(picture, QPointF(8.2, 10.5), QColor(220, 180, 60)).first) << "the colour beside it";
    // A colour that is neither stripe fails even at the right point.
    EXPECT_FALSE(UIAuditRunner::eyedropperCheck(picture, QPointF(3.5, 10.5), QColor::fromRgbF(0.05f, 0.2f, 1)).first) << "nothing picked";
    // A point off the picture has no colour beneath it, so even the right colour fails.
    EXPECT_FALSE(UIAuditRunner::eyedropperCheck(picture, QPointF(-4, 10), QColor(220, 180, 60)).first);
}

TEST(AuditToolChecks, SelectionAndViewToolsPassOnTheGesturesOwnResult) {
    const QSizeF image(640, 480);
    // The drag is in unit fractions of the image, so the marquee check scales it by 640 × 480 to
    // compare in pixels.
    const QRectF dragged(QPointF(0.3, 0.35), QPointF(0.62, 0.58));
    EXPECT_TRUE(UIAuditRunner::marqueeCheck(dragged, dragged, image).first);
    // Moving the left edge by 0.001 is 0.64 px on an image 640 wide, within a pixel, so it still
    // passes.
    EXPECT_TRUE(UIAuditRunner::marqueeCheck(dragged, dragged.adjusted(0.001, 0, 0, 0), image).first) << "within a pixel";
    // QRectF(0.3, 0.3, 0.3, 0.25) spans 0.3–0.6 across and 0.3–0.55 down, off the drag on every
    // side, and fails. No selection at all fails too.
    EXPECT_FALSE(UIAuditRunner::marqueeCheck(dragged, QRectF(0.3, 0.3, 0.3, 0.25), image).first) << "another rectangle";
    EXPECT_FALSE(UIAuditRunner::marqueeCheck(dragged, std::nullopt, image).first);

    // panCheck takes the view's offset before and after, and the drag. The offset must change by
    // the drag: (10, 5) to (80, 45) is a change of (70, 40) and passes, while (70, 0) misses the
    // vertical part.
    EXPECT_TRUE(UIAuditRunner::panCheck(QSizeF(0, 0), QSizeF(70, 40), QPointF(70, 40)).first);
    EXPECT_TRUE(UIAuditRunner::panCheck(QSizeF(10, 5), QSizeF(80, 45), QPointF(70, 40)).first);
    EXPECT_FALSE(UIAuditRunner::panCheck(QSizeF(0, 0), QSizeF(0, 0), QPointF(70, 40)).first) << "the view did not move";
    EXPECT_FALSE(UIAuditRunner::panCheck(QSizeF(0, 0), QSizeF(70, 0), QPointF(70, 40)).first);

    // zoomCheck takes the scale before, the scale after and the factor the gesture asks for. 2 →
    // 2.6 is a factor of 1.3 and passes; 1 → 1.2 is a different factor and fails.
    EXPECT_TRUE(UIAuditRunner::zoomCheck(1, 1.3, 1.3).first);
    EXPECT_TRUE(UIAuditRunner::zoomCheck(2, 2.6, 1.3).first);
    EXPECT_FALSE(UIAuditRunner::zoomCheck(1, 1, 1.3).first) << "no zoom";
    EXPECT_FALSE(UIAuditRunner::zoomCheck(1, 1.2, 1.3).first) << "a fixed step, not the gesture's";
}

// Quick selection passes on a mask along the picture's edges, not on a fixed rectangle.
TEST(AuditToolChecks, QuickSelectionMustFollowAnEdge) {
    QImage picture(320, 240, QImage::Format_ARGB32);
    // A light ground with a red disc of radius 40 at (100, 120) gives one clear edge to follow.
    picture.fill(qRgb(230, 225, 210));
    picture = auditPaintedDisc(picture, QPointF(100, 120), 40, QColor(190, 40, 40));
    QImage disc(picture.size(), QImage::Format_Grayscale8);
    disc.fill(0);
    // The mask starts as a black grayscale image and is converted to ARGB32 for the painter
    // helper, which draws the white disc exactly over the red one.
    disc = auditPaintedDisc(disc.convertToFormat(QImage::Format_ARGB32), QPointF(100, 120), 40, Qt::white);
    // A fixed rectangle in the disc, as a stand-in for a selection would lie.
    QImage fallback(picture.size(), QImage::Format_ARGB32);
    fallback.fill(Qt::black);
    {
        QPainter p(&fallback);
        // The rectangle 72–120 × 102–138 lies wholly inside the disc, its farthest corner about 33
        // px from the centre. So its border runs through flat red, with no edge under it.
        p.fillRect(QRect(72, 102, 48, 36), Qt::white);
    }
    QImage none(picture.size(), QImage::Format_ARGB32);
    none.fill(Qt::black);
    EXPECT_TRUE(UIAuditRunner::edgeFollowCheck(picture, disc).first) << UIAuditRunner::edgeFollowCheck(picture, disc).second.toStdString();
    EXPECT_FALSE(UIAuditRunner::edgeFollowCheck(picture, fallback).first) << UIAuditRunner::edgeFollowCheck(picture, fallback).second.toStdString();
    EXPECT_FALSE(UIAuditRunner::edgeFollowCheck(picture, none).first);
    // A null mask gives nothing to compare and fails.
    EXPECT_FALSE(UIAuditRunner::edgeFollowCheck(picture, QImage()).first) << "no mask at all";
}

// Quick selection starts where what grows from the point ends on hard edges:
// at the sharp box, not in the soft glow nor on the grainy ground.
TEST(AuditToolChecks, QuickSelectionStartsBesideAHardEdge) {
    QImage picture(200, 150, QImage::Format_ARGB32);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            // The grain swings between −4 and +4 in a fixed pattern, giving the ground fine
            // texture without any hard edge.
            const int grain = int((x * 7 + y * 13) % 9) - 4;
            // The glow adds up to 90 at (50, 75) and falls off smoothly, by a factor of e for
            // every 18 px, so it is bright but has no sharp rim.
            const double glow = 90 * std::exp(-std::hypot(x - 50, y - 75) / 18);
            const int g = std::clamp(int(110 + glow) + grain, 0, 255);
            picture.setPixel(x, y, qRgb(g, g, g));
        }
    {
        QPainter p(&picture);
        // The box spans 130–170 × 55–95 and is centred on (150, 75); its rim is the only hard edge
        // in the picture.
        p.fillRect(QRect(130, 55, 40, 40), QColor(200, 60, 40));
    }
    const QPointF at = UIAuditRunner::edgeSidePoint(picture, 24);
    // The result must land within 30 px of the box's centre, far from the glow round (50, 75).
    EXPECT_LE(std::hypot(at.x() - 150, at.y() - 75), 30) << at.x() << "," << at.y();
}

// Probes land where the picture varies both ways; a flat picture has no such place.
// The rim of a transparent area is no texture of the picture, however
// sharply it meets the opaque part.
TEST(AuditToolChecks, ProbesLandOnTextureNotOnTheRimOfATransparentArea) {
    QImage picture(200, 150, QImage::Format_ARGB32);
    // The picture is transparent everywhere first, then gets an opaque grey disc of radius 60
    // round (100, 75). Its rim is a jump in alpha from nothing to full.
    picture.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if (std::hypot(x - 100, y - 75) <= 60) picture.setPixel(x, y, qRgb(128, 128, 128));
    const QRectF textured(80, 60, 30, 30);
    // The square 80–110 × 60–90 alternates 130 and 126, a contrast of only 4. The probe must still
    // choose it over the far sharper alpha rim.
    for (int y = 60; y < 90; ++y)
        for (int x = 80; x < 110; ++x) picture.setPixel(x, y, (x + y) % 2 ? qRgb(130, 130, 130) : qRgb(126, 126, 126));
    const QPointF p = UIAuditRunner::texturedPoint(picture, 16);
    EXPECT_TRUE(textured.contains(p)) << p.x() << "," << p.y();
    // With no opaque square anywhere, the most varied place still answers.
    QImage speckled(64, 64, QImage::Format_ARGB32);
    // Here every other pixel is transparent and none is fully opaque, yet the search must still
    // return a point on the picture.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) speckled.setPixel(x, y, (x + y) % 2 ? qRgba(200, 200, 200, 200) : qRgba(0, 0, 0, 0));
    EXPECT_TRUE(QRectF(0, 0, 64, 64).contains(UIAuditRunner::texturedPoint(speckled, 16)));
}

TEST(AuditToolChecks, ProbesLandOnTexture) {
    QImage picture(200, 150, QImage::Format_ARGB32);
    picture.fill(qRgb(128, 128, 128));
    // A 50 × 40 checkerboard of 250 and 10 in the lower right of a flat grey picture is the only
    // texture.
    for (int y = 100; y < 140; ++y)
        for (int x = 140; x < 190; ++x) picture.setPixel(x, y, (x + y) % 2 ? qRgb(250, 250, 250) : qRgb(10, 10, 10));
    const QPointF p = UIAuditRunner::texturedPoint(picture, 16);
    EXPECT_TRUE(QRectF(140, 100, 50, 40).contains(p)) << p.x() << "," << p.y();
    // Inside the checkerboard neighbours differ by 240, so contrast over an 8 px reach exceeds
    // 100. At (40, 40) the grey is flat and the contrast is exactly 0.
    EXPECT_GT(UIAuditRunner::localContrast(picture, p, 8), 100);
    EXPECT_EQ(UIAuditRunner::localContrast(picture, QPointF(40, 40), 8), 0);
}



namespace {

// The self-audit's sample: a vertical gradient with a red disc and a green box.
QImage auditSample() {
    // RGB32 keeps the sample fully opaque.
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    // The gradient runs from top to bottom, so outside the shapes the colour changes only down the
    // picture.
    QLinearGradient g(0, 0, 0, 480);
    g.setColorAt(0, QColor("#3a6ea5"));
    g.setColorAt(1, QColor("#f2c14e"));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#c0392b"));
    // The disc spans 110–290 across and 150–330 down; the green rectangle at 380–560 × 120–360
    // sits clear of it.
    p.drawEllipse(QPointF(200, 240), 90, 90);
    p.setBrush(QColor("#27ae60"));
    p.drawRect(380, 120, 180, 240);
    return img;
}


// Engines standing in for the brush engine: one that does nothing, and one
// that paints a flat colour over the dab.
BrushStrokeRules::EngineRunner auditEngineDoingNothing() {
    // Hands back the image it was given and a null rect, so no region is reported as changed.
    return [](const BrushStrokeRules::EngineCall& c) { return BrushDabResult{c.image, imaging::Rect::null()}; };
}
BrushStrokeRules::EngineRunner auditEnginePainting(imaging::Color colour) {
    return [colour](const BrushStrokeRules::EngineCall& c) {
        // A square of side 2r centred on the dab, made integral and clipped to the image, bounds
        // the paint. Near the border it is cut down to the part inside the image.
        const imaging::Rect box = imaging::Rect(c.at.x() - c.radius, c.at.y() - c.radius, 2 * c.radius, 2 * c.radius).integral().intersected(c.image.extent());
        // Cropping the constant colour to the square confines the paint to the dab's box.
        const imaging::Image flat = imaging::crop(imaging::Image::constantColor(colour), box);
        // The flat square is composited over the image and cropped back to the image's extent; the
        // box is returned as the changed region.
        return BrushDabResult{imaging::crop(flat.composited(c.image), c.image.extent()), box};
    };
}

class AuditToolProbe : public ::testing::Test {
protected:
    void SetUp() override {
        // The pace variable is set before the view is shown and unset in TearDown, so it holds for
        // this test's probes and no longer.
        qputenv("QUILMAR_AUTOMATION_PACE", "0");
        showView();
        // Every probe reads sample.png from the temporary directory; tests that need another
        // picture overwrite this file.
        ASSERT_TRUE(auditSample().save(dir.filePath(QStringLiteral("sample.png"))));
    }
    // The program's window afresh: its canvas takes the overlays registered by then.
    void showView() {
        // Resetting first destroys the old view before the new one is made, so only one
        // ContentView exists over the app at a time.
        view.reset();
        view = std::make_unique<ContentView>(app);
        // A fixed window size gives the canvas the same layout on every run.
        view->resize(1380, 860);
        view->show();
    }
    void TearDown() override { qunsetenv("QUILMAR_AUTOMATION_PACE"); }

    // The launch tests' photo-like sample in place of the shapes.
    void useSyntheticPhoto(int width, int height) {
        // The photo is encoded as PNG and written over sample.png with Truncate, so no bytes of
        // the larger sample remain.
        const auto bytes = codecs::encodeImage(testsupport::makeSyntheticPhoto(width, height), codecs::ImageFormat::PNG);
        QFile file(dir.filePath(QStringLiteral("sample.png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A short write would leave a broken file for the next probe, so the byte count is
        // asserted.
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
    }

    // The tool's row from one probe, with the editor's engine replaced when `engine` is set.
    UIAuditRunner::ResultItem probe(StudioTool tool, BrushStrokeRules::EngineRunner engine = {}) {
        // An empty runner leaves the editor on its own engine; a given runner replaces it for this
        // probe only.
        app.editorScreen().editor->brush().engineRunner = std::move(engine);
        // The target covers the app's editor screen and parts. The run loads the sample, writes
        // into the temporary directory and takes its time from the manual clock.
        const AutomationTarget target{app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok};
        UIAuditRunner::AuditRun run(target, dir.filePath(QStringLiteral("sample.png")), dir.path(), clock, {}, {});
        const auto& tools = allCases<StudioTool>();
        // The index is the tool's position in allCases, and probeStudioTool takes it along with
        // the tool.
        const int index = int(std::find(tools.begin(), tools.end(), tool) - tools.begin());
        bool finished = false;
        // The callback only raises the flag; the loop below does the waiting.
        UIAuditRunner::probeStudioTool(run, tool, index, [&] { finished = true; });
        QElapsedTimer waited;
        waited.start();
        // Each pass advances the manual clock by 10 and lets queued events run, so steps driven by
        // that clock move on. The 60 s wall-clock bound ends a probe that never finishes.
        while (!finished && waited.elapsed() < 60000) {
            clock.advance(10);
            QCoreApplication::processEvents();
            // A 1 ms sleep each pass stops the loop spinning at full speed.
            QThread::msleep(1);
        }
        // The engine is reset whether or not the probe finished, so the next probe starts on the
        // real one.
        app.editorScreen().editor->brush().engineRunner = {};
        EXPECT_TRUE(finished);
        EXPECT_EQ(run.results().size(), 1u);
        // A probe must add exactly one row. With no row a default-made item is returned, so the
        // caller's status check fails instead of reading past the end.
        return run.results().empty() ? UIAuditRunner::ResultItem{} : run.results().front();
    }

    // The brush's row from one dab, with the editor's engine replaced when `engine` is set.
    UIAuditRunner::ResultItem probeBrush(EditorBrushTool brush, BrushStrokeRules::EngineRunner engine = {}) {
        app.editorScreen().editor->brush().engineRunner = std::move(engine);
        const AutomationTarget target{app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok};
        UIAuditRunner::AuditRun run(target, dir.filePath(QStringLiteral("sample.png")), dir.path(), clock, {}, {});
        bool finished = false;
        // Brushes are always probed at index 0.
        UIAuditRunner::probeEditorBrush(run, brush, 0, [&] { finished = true; });
        QElapsedTimer waited;
        waited.start();
        while (!finished && waited.elapsed() < 60000) {
            clock.advance(10);
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        app.editorScreen().editor->brush().engineRunner = {};
        EXPECT_TRUE(finished);
        EXPECT_EQ(run.results().size(), 1u);
        return run.results().empty() ? UIAuditRunner::ResultItem{} : run.results().front();
    }

    // The directory and its sample live as long as the fixture, across every probe of a test.
    QTemporaryDir dir;
    // The clock is declared before the app, whose options hold its address, so it is built first
    // and destroyed last.
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    // The view is declared last, so it is destroyed before the app it was built over.
    std::unique_ptr<ContentView> view;
};

}  // namespace

// Blur, smudge and eraser pass with the real brush engine and fail when it
// does nothing or paints a flat colour over the dab: pixels that changed
// are not enough.
TEST_F(AuditToolProbe, BrushToolsPassOnlyOnTheirOwnEffect) {
    // Cases are taken by non-const reference because each runner is moved into probe.
    struct Case {
        StudioTool tool;
        const char* engine;
        BrushStrokeRules::EngineRunner runner;
        bool pass;
    } cases[] = {
        {StudioTool::blur, "real", {}, true},
        {StudioTool::blur, "nothing", auditEngineDoingNothing(), false},
        {StudioTool::blur, "white", auditEnginePainting(imaging::Color(1, 1, 1, 1)), false},
        {StudioTool::smudge, "real", {}, true},
        {StudioTool::smudge, "nothing", auditEngineDoingNothing(), false},
        {StudioTool::smudge, "white", auditEnginePainting(imaging::Color(1, 1, 1, 1)), false},
        {StudioTool::eraser, "real", {}, true},
        {StudioTool::eraser, "nothing", auditEngineDoingNothing(), false},
        {StudioTool::eraser, "red", auditEnginePainting(imaging::Color(1, 0, 0, 1)), false},
    };
    for (Case& c : cases) {
        // The trace names the engine as well as the tool, since each tool appears three times.
        SCOPED_TRACE(rawValue(c.tool).toStdString() + " with " + c.engine + " engine");
        const auto row = probe(c.tool, std::move(c.runner));
        // A studio tool's row id is studioTool. followed by the tool's raw value.
        EXPECT_EQ(row.id, QStringLiteral("studioTool.") + rawValue(c.tool));
        EXPECT_EQ(row.status, c.pass ? QStringLiteral("pass") : QStringLiteral("fail")) << row.detail.toStdString();
    }
}

// The eyedropper, marquee and quick selection rows pass on their tools' own
// results with the program as it is.
TEST_F(AuditToolProbe, PickAndSelectToolsPassOnTheirResults) {
    // With the real engine each of these must pass on its own result.
    for (StudioTool tool : {StudioTool::eyedropper, StudioTool::marquee, StudioTool::quickSelection}) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        const auto row = probe(tool);
        EXPECT_EQ(row.status, QStringLiteral("pass")) << row.detail.toStdString();
    }
}

namespace {

// Over the photo, taking every press: a canvas whose view nothing moves.
struct AuditPressTaker final : CanvasOverlay {
    // Present only while a picture is shown, so it takes presses only over the photo.
    bool isPresent(const CanvasContext& ctx) const override { return !ctx.displayImage.isNull(); }
    void paint(QPainter&, const CanvasContext&) override {}
    // Returning true claims every press, so the hand and zoom drags never reach the view.
    bool mousePress(QMouseEvent*, const CanvasContext&) override { return true; }
};

// A zoom drag that steps by a fixed factor, whatever the drag's length.
struct AuditFixedZoomStep final : CanvasDragHandler {
    void ended(const CanvasDragEvent&, const CanvasContext& ctx) override {
        // When the drag ends, the zoom grows by 1.2 whatever the drag asked for; with no app model
        // nothing changes.
        if (ctx.appModel) ctx.appModel->zoomScale = ctx.appModel->zoomScale() * 1.2;
    }
};

}  // namespace

// The hand and zoom rows drag on the canvas and pass only when the view moved
// by the drag and scaled by the factor the drag asks for.
TEST_F(AuditToolProbe, HandAndZoomPassOnlyWhenTheViewFollowsTheDrag) {
    for (StudioTool tool : {StudioTool::handTool, StudioTool::zoomTool}) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        const auto row = probe(tool);
        EXPECT_EQ(row.status, QStringLiteral("pass")) << row.detail.toStdString();
    }
    // Registered on the crop row; the view built next takes the overlay.
    const int taker = CanvasExtensions::registerOverlay(CanvasLayerRow::crop, [](ImageCanvasView&) {
        return std::make_unique<AuditPressTaker>();
    });
    showView();
    // Removed from the registry at once: the view already built keeps its overlay, while later
    // views, including the next test's, are made without it.
    CanvasExtensions::removeOverlay(taker);
    for (StudioTool tool : {StudioTool::handTool, StudioTool::zoomTool}) {
        SCOPED_TRACE(rawValue(tool).toStdString() + " on a canvas that keeps its view");
        const auto row = probe(tool);
        EXPECT_EQ(row.status, QStringLiteral("fail")) << row.detail.toStdString();
    }
    const ToolGesture& zoom = ToolGestures::zoomTool();
    // The zoom gesture's own factory is saved so it can be put back after the fixed-step handler.
    const CanvasExtensions::DragFactory own = *CanvasExtensions::dragFactory(zoom);
    CanvasExtensions::registerDrag(zoom, [](ImageCanvasView&) { return std::make_unique<AuditFixedZoomStep>(); });
    // Rebuilt after the drag swap and with the press taker gone from the registry, so the fixed
    // zoom step is the only difference.
    showView();
    const auto fixed = probe(StudioTool::zoomTool);
    CanvasExtensions::removeDrag(zoom);
    // Removing, then registering the saved factory again, leaves the registry as the other tests
    // expect it.
    CanvasExtensions::registerDrag(zoom, own);
    EXPECT_EQ(fixed.status, QStringLiteral("fail")) << "a fixed step: " << fixed.detail.toStdString();
}

// On small photo-like samples too, blur, smudge and quick selection pass with
// the program as it is, and blur and smudge fail when the engine does nothing
// or paints over the dab.
TEST_F(AuditToolProbe, SmallPhotosStillShowEachBrushsOwnEffect) {
    for (const QSize size : {QSize(64, 48), QSize(320, 240)}) {
        // Each size overwrites sample.png, so every probe after it loads the synthetic photo.
        useSyntheticPhoto(size.width(), size.height());
        struct Case {
            StudioTool tool;
            const char* engine;
            BrushStrokeRules::EngineRunner runner;
            bool pass;
        } cases[] = {
            {StudioTool::blur, "real", {}, true},
            {StudioTool::blur, "nothing", auditEngineDoingNothing(), false},
            {StudioTool::blur, "white", auditEnginePainting(imaging::Color(1, 1, 1, 1)), false},
            {StudioTool::smudge, "real", {}, true},
            {StudioTool::smudge, "nothing", auditEngineDoingNothing(), false},
            {StudioTool::smudge, "white", auditEnginePainting(imaging::Color(1, 1, 1, 1)), false},
            {StudioTool::quickSelection, "real", {}, true},
        };
        for (Case& c : cases) {
            // The trace carries the size too, since each case runs once for each size.
            SCOPED_TRACE(QStringLiteral("%1\u00D7%2 ").arg(size.width()).arg(size.height()).toStdString() +
                         rawValue(c.tool).toStdString() + " with " + c.engine + " engine");
            const auto row = probe(c.tool, std::move(c.runner));
            EXPECT_EQ(row.status, c.pass ? QStringLiteral("pass") : QStringLiteral("fail")) << row.detail.toStdString();
        }
    }
}

// Every tool that paints through the brush engine passes its row with the
// real engine and fails when the engine does nothing or paints white over
// the dab: its own kind of change is asked for, not any change.
TEST_F(AuditToolProbe, EngineToolsPassOnlyOnTheirOwnKindOfChange) {
    using T = StudioTool;
    // Each tool runs three times: with the real engine, with one that does nothing, and with one
    // that paints white over the dab's box. Only the real engine passes.
    for (T tool : {T::draw, T::paint, T::scatter, T::mixerBrush, T::gradientFill, T::adjustColor, T::sharpen, T::softenSkin,
                   T::bloom, T::mosaic, T::removeStain, T::spotHealing, T::cloneStamp, T::patch, T::redEye, T::liquify,
                   T::dodge, T::burn, T::sponge, T::history}) {
        struct Case {
            const char* engine;
            BrushStrokeRules::EngineRunner runner;
            bool pass;
        } cases[] = {
            {"real", {}, true},
            {"nothing", auditEngineDoingNothing(), false},
            {"white", auditEnginePainting(imaging::Color(1, 1, 1, 1)), false},
        };
        for (Case& c : cases) {
            SCOPED_TRACE(rawValue(tool).toStdString() + " with " + c.engine + " engine");
            const auto row = probe(tool, std::move(c.runner));
            EXPECT_EQ(row.status, c.pass ? QStringLiteral("pass") : QStringLiteral("fail")) << row.detail.toStdString();
        }
    }
}

// The six brushes that paint through the engine: the same rule.
TEST_F(AuditToolProbe, BrushRowsPassOnlyOnTheirOwnKindOfChange) {
    using B = EditorBrushTool;
    for (B brush : {B::healingAI, B::clone, B::paint, B::mosaic, B::scatter, B::draw}) {
        struct Case {
            const char* engine;
            BrushStrokeRules::EngineRunner runner;
            bool pass;
        } cases[] = {
            {"real", {}, true},
            {"nothing", auditEngineDoingNothing(), false},
            {"white", auditEnginePainting(imaging::Color(1, 1, 1, 1)), false},
        };
        for (Case& c : cases) {
            SCOPED_TRACE(rawValue(brush).toStdString() + " with " + c.engine + " engine");
            const auto row = probeBrush(brush, std::move(c.runner));
            // A brush's row id is brush. followed by its raw value, unlike studio tools.
            EXPECT_EQ(row.id, QStringLiteral("brush.") + rawValue(brush));
            EXPECT_EQ(row.status, c.pass ? QStringLiteral("pass") : QStringLiteral("fail")) << row.detail.toStdString();
        }
    }
}

// The tools that act outside the engine, and the selection tools, pass on
// their own results with the program as it is (object selection, which
// searches when its panel shows, passes in the end-to-end audit).
TEST_F(AuditToolProbe, ToolsOutsideTheEnginePassOnTheirOwnResults) {
    using T = StudioTool;
    // These are probed with the real engine only; their rows are judged by checks other than the
    // engine swap.
    for (T tool : {T::paintBucket, T::magicEraser, T::colorReplacement, T::contentAwareMove, T::perspectiveCrop,
                   T::healingBrush, T::removeTool, T::artHistory, T::lasso, T::polygonalLasso, T::magneticLasso,
                   T::magicWand, T::quickMask}) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        const auto row = probe(tool);
        EXPECT_EQ(row.status, QStringLiteral("pass")) << row.detail.toStdString();
    }
}

// Object selection fails when it found no subject and fell back on its
// stand-in ellipse; the selection rows fail with no photo to select in.
TEST_F(AuditToolProbe, SelectionRowsFailWithoutTheirOwnSelection) {
    VisionPart& vision = app.editorScreen().editor->vision();
    // A CutOutManager built with no mask sources finds no subject, so object selection falls back
    // to its ellipse and the row must fail.
    vision.cutOut = CutOutManager(CutOutManager::MaskSources{});
    const auto fallback = probe(StudioTool::objectSelect);
    EXPECT_EQ(fallback.status, QStringLiteral("fail")) << fallback.detail.toStdString();
    // The default manager is restored before the selection probes below.
    vision.cutOut = CutOutManager();

    // With the sample removed and the document cleared, there is no photo to select in.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("sample.png"))));
    app.editorScreen().editor->clearDocument();
    for (StudioTool tool : {StudioTool::lasso, StudioTool::polygonalLasso, StudioTool::magneticLasso, StudioTool::magicWand,
                            StudioTool::quickMask}) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        const auto row = probe(tool);
        EXPECT_EQ(row.status, QStringLiteral("fail")) << row.detail.toStdString();
    }
}


#include "app/automation/audit/AuditStrokeChecks.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

using UIAuditRunner::StrokeKind;
using UIAuditRunner::StrokeProbe;

namespace {

// The stroke pictures are 160 × 120, and the dab of radius 20 sits at their centre, (80, 60). So
// the disc spans 60–100 across and 40–80 down.
constexpr int kStrokeW = 160, kStrokeH = 120;
const QPointF kStrokeAt(80, 60);
constexpr double kStrokeRadius = 20;
// The brush colour each probe carries, except the recolour kind, which is given red instead.
const QColor kStrokePaint = QColor::fromRgbF(0.05f, 0.2f, 1);

// Rounds to nearest before clamping: 255.4 gives 255 and −3 gives 0.
int strokeClamp255(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

// Texture both ways, some red, no white.
QImage strokeTextured() {
    QImage img(kStrokeW, kStrokeH, QImage::Format_ARGB32);
    for (int y = 0; y < kStrokeH; ++y)
        for (int x = 0; x < kStrokeW; ++x)
            img.setPixel(x, y, qRgb(strokeClamp255(140 + 60 * std::sin(x / 2.5)), strokeClamp255(100 + 45 * std::cos(y / 3.0)),
                                    strokeClamp255(90 + 40 * std::sin((x + y) / 4.0))));
    return img;
}

// Inclusive of the rim: a pixel exactly r away counts as inside the disc.
bool strokeInDisc(int x, int y, QPointF at = kStrokeAt, double r = kStrokeRadius) { return std::hypot(x - at.x(), y - at.y()) <= r; }

// Each pixel of the disc round the point made anew from the picture before.
QImage strokeChangedInDisc(const QImage& src, const std::function<QRgb(const QImage&, int, int)>& make, double r = kStrokeRadius) {
    // make reads from src, never from out, so effects that sample neighbours see only the before
    // values. The loop uses the fixed stroke size, so src must be 160 × 120.
    QImage out = src.copy();
    for (int y = 0; y < kStrokeH; ++y)
        for (int x = 0; x < kStrokeW; ++x)
            if (strokeInDisc(x, y, kStrokeAt, r)) out.setPixel(x, y, make(src, x, y));
    return out;
}

QRgb strokeBoxMean(const QImage& src, int x, int y, int half) {
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            // Clamped to the stroke size, so samples past the border repeat the edge pixels and
            // every mean has (2·half + 1)² samples.
            const QRgb c = src.pixel(std::clamp(x + dx, 0, kStrokeW - 1), std::clamp(y + dy, 0, kStrokeH - 1));
            r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
        }
    return qRgb(r / n, g / n, b / n);
}

QRgb strokeShifted(QRgb c, int dr, int dg, int db) {
    // Each channel is shifted and then clamped, so +40 on a value of 230 stops at 255.
    return qRgb(strokeClamp255(qRed(c) + dr), strokeClamp255(qGreen(c) + dg), strokeClamp255(qBlue(c) + db));
}

QImage strokeFilled(const QImage& src, QColor colour, double r = kStrokeRadius) {
    // Every disc pixel is set to one colour, alpha included. r = 400 reaches every corner from
    // (80, 60), so it fills the whole picture.
    return strokeChangedInDisc(src, [colour](const QImage&, int, int) { return colour.rgba(); }, r);
}

}  // namespace

// Each kind passes on its own effect and fails when the tool did nothing,
// painted white over the stroke, or went the other way.
TEST(AuditStrokeChecks, EachKindPassesOnItsOwnEffectOnly) {
    const QImage picture = strokeTextured();
    const QImage white = strokeFilled(picture, Qt::white);
    // Lighter and darker shift every channel by 40 inside the disc only; grey replaces each pixel
    // with its own grey level.
    const QImage lighter = strokeChangedInDisc(picture, [](const QImage& p, int x, int y) { return strokeShifted(p.pixel(x, y), 40, 40, 40); });
    const QImage darker = strokeChangedInDisc(picture, [](const QImage& p, int x, int y) { return strokeShifted(p.pixel(x, y), -40, -40, -40); });
    const QImage grey = strokeChangedInDisc(picture, [](const QImage& p, int x, int y) {
        const int l = qGray(p.pixel(x, y));
        return qRgb(l, l, l);
    });
    const QImage soft = strokeChangedInDisc(picture, [](const QImage& p, int x, int y) { return strokeBoxMean(p, x, y, 2); });
    // soft is a 5 × 5 mean. crisp is 2c − m, the pixel pushed away from that mean, which is the
    // opposite change, so sharpen and soften can each reject the other's result.
    const QImage crisp = strokeChangedInDisc(picture, [](const QImage& p, int x, int y) {
        const QRgb c = p.pixel(x, y), m = strokeBoxMean(p, x, y, 2);
        return qRgb(strokeClamp255(2 * qRed(c) - qRed(m)), strokeClamp255(2 * qGreen(c) - qGreen(m)), strokeClamp255(2 * qBlue(c) - qBlue(m)));
    });
    const QImage blocks = strokeChangedInDisc(picture, [](const QImage& p, int x, int y) {
        // Each pixel takes the 7 × 7 mean round its 8 × 8 block's centre: x = 83 uses column 84.
        // Whole blocks therefore share one colour.
        return strokeBoxMean(p, x / 8 * 8 + 4, y / 8 * 8 + 4, 3);
    });
    // Healed pixels come from a 3 × 3 mean 40 px to the right, outside the disc: (80, 60) takes
    // the mean round (120, 60).
    const QImage healed = strokeChangedInDisc(picture, [](const QImage& p, int x, int y) { return strokeBoxMean(p, x + 2 * int(kStrokeRadius), y, 1); });
    // Content moved 4 px right within the disc serves as the warp, and as a wrong clone.
    const QImage warped = strokeChangedInDisc(picture, [](const QImage& p, int x, int y) { return p.pixel(std::max(0, x - 4), y); });
    const QPointF sourceOffset(-50, -30);
    const QImage copied = strokeChangedInDisc(picture, [&sourceOffset](const QImage& p, int x, int y) {
        // Clone pixels come from (−50, −30) away, the offset the probe carries: (80, 60) takes
        // (30, 30).
        return p.pixel(x + int(sourceOffset.x()), y + int(sourceOffset.y()));
    });
    const QImage lessRed = strokeChangedInDisc(picture, [](const QImage& p, int x, int y) { return strokeShifted(p.pixel(x, y), -60, 0, 0); });
    // lessRed drops red by 60. redder raises red by 50 and lowers the other channels by 25, moving
    // towards the red colour the recolour probe is given.
    const QImage redder = strokeChangedInDisc(picture, [](const QImage& p, int x, int y) { return strokeShifted(p.pixel(x, y), 50, -25, -25); });
    const QColor red = QColor::fromRgbF(1, 0.05f, 0.05f);
    const QImage paintedRed = strokeFilled(picture, red);
    QImage bucket = picture.copy();
    QImage gradient(kStrokeW, kStrokeH, QImage::Format_ARGB32);
    {
        QPainter p(&bucket);
        // The bucket fills 40–130 × 20–100 with the paint colour, a region wider than the disc
        // that holds it whole.
        p.fillRect(QRect(40, 20, 90, 80), kStrokePaint);
        // This gradient runs from red to blue across the whole picture, the wrong extent for a
        // stroke's gradient.
        QLinearGradient g(0, 0, kStrokeW, 0);
        g.setColorAt(0, QColor(250, 40, 40));
        g.setColorAt(1, QColor(20, 60, 220));
        QPainter q(&gradient);
        q.fillRect(gradient.rect(), g);
    }
    QImage cleared = picture.copy();
    {
        QPainter p(&cleared);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode makes the 100 × 100 square truly transparent instead of leaving it
        // untouched.
        p.fillRect(QRect(30, 10, 100, 100), Qt::transparent);
    }
    // The picture is sheared by 0.15 across and cropped back to 160 × 120, so before and after
    // still match in size.
    const QImage turned = picture.transformed(QTransform().shear(0.15, 0)).copy(0, 0, kStrokeW, kStrokeH);
    QImage moved = picture.copy();
    {
        QPainter p(&moved);
        // The 40 × 30 patch at (40, 40) is drawn at (70, 40), 30 px to the right, matching the
        // rect and offset each probe carries.
        p.drawImage(QPointF(70, 40), picture.copy(40, 40, 40, 30));
    }
    QImage everywhere = picture.copy();
    for (int y = 0; y < kStrokeH; ++y)
        for (int x = 0; x < kStrokeW; ++x) everywhere.setPixel(x, y, strokeShifted(everywhere.pixel(x, y), 40, 40, 40));

    using K = StrokeKind;
    // In the gradient case red falls and blue rises by 5 per column across the disc: x = 60 gives
    // (250, 60, 40) and x = 100 gives (50, 60, 240).
    struct Case {
        const char* what;
        K kind;
        QImage before, after;
        bool pass;
    } cases[] = {
        {"paint", K::paints, picture, strokeFilled(picture, kStrokePaint), true},
        {"paint: white", K::paints, picture, white, false},
        {"paint: nothing", K::paints, picture, picture, false},
        {"mixer", K::mixesPaint, picture, strokeFilled(picture, kStrokePaint), true},
        {"mixer: white", K::mixesPaint, picture, white, false},
        {"bucket", K::fills, picture, bucket, true},
        {"bucket: white", K::fills, picture, white, false},
        {"gradient", K::fillsGradient, picture,
         strokeChangedInDisc(picture, [](const QImage&, int x, int) { return qRgb(strokeClamp255(250 - 5 * (x - 60)), 60, strokeClamp255(40 + 5 * (x - 60))); }),
         true},
        {"gradient: all the picture", K::fillsGradient, picture, gradient, false},
        {"gradient: white", K::fillsGradient, picture, white, false},
        {"gradient: flat white everywhere", K::fillsGradient, picture, QImage(strokeFilled(picture, Qt::white, 400)), false},
        {"dodge", K::lightens, picture, lighter, true},
        {"dodge: darker", K::lightens, picture, darker, false},
        {"dodge: white", K::lightens, picture, white, false},
        {"dodge: all the picture", K::lightens, picture, everywhere, false},
        {"burn", K::darkens, picture, darker, true},
        {"burn: white", K::darkens, picture, white, false},
        {"sponge", K::desaturates, picture, grey, true},
        {"sponge: white", K::desaturates, picture, white, false},
        {"sponge: lighter", K::desaturates, picture, lighter, false},
        {"sharpen", K::sharpens, picture, crisp, true},
        {"sharpen: softer", K::sharpens, picture, soft, false},
        {"sharpen: white", K::sharpens, picture, white, false},
        {"soften", K::softens, picture, soft, true},
        {"soften: white", K::softens, picture, white, false},
        {"mosaic", K::tiles, picture, blocks, true},
        {"mosaic: white", K::tiles, picture, white, false},
        {"mosaic: nothing", K::tiles, picture, picture, false},
        {"heal", K::heals, picture, healed, true},
        {"heal: white", K::heals, picture, white, false},
        {"liquify", K::warps, picture, warped, true},
        {"liquify: white", K::warps, picture, white, false},
        {"clone", K::copies, picture, copied, true},
        {"clone: white", K::copies, picture, white, false},
        {"clone: pixels from elsewhere", K::copies, picture, warped, false},
        {"red eye", K::lessRed, picture, lessRed, true},
        {"red eye: white", K::lessRed, picture, white, false},
        {"colour replacement", K::recolours, picture, redder, true},
        {"colour replacement: white", K::recolours, picture, white, false},
        {"history", K::restores, paintedRed, picture, true},
        {"history: white", K::restores, paintedRed, white, false},
        {"history: nothing", K::restores, paintedRed, paintedRed, false},
        {"art history: white", K::stylises, picture, white, false},
        {"art history", K::stylises, picture, warped, true},
        {"magic eraser", K::clearsRegion, picture, cleared, true},
        {"magic eraser: paint", K::clearsRegion, picture, strokeFilled(picture, kStrokePaint), false},
        {"perspective crop", K::reshapes, picture, turned, true},
        {"perspective crop: white", K::reshapes, picture, QImage(strokeFilled(picture, Qt::white, 400)), false},
        {"content-aware move", K::moves, picture, moved, true},
        {"content-aware move: white", K::moves, picture, white, false},
    };
    for (const Case& c : cases) {
        // StrokeProbe is filled by position: before and after, the dab, the brush colour (red only
        // for the recolour kind), the clone offset, red, the moved patch's rect and offset, and
        // the untouched textured picture.
        const StrokeProbe probe{c.before, c.after, kStrokeAt, kStrokeRadius, c.kind == K::recolours ? red : kStrokePaint,
                                sourceOffset, red, QRectF(40, 40, 40, 30), QPointF(30, 0), picture};
        const auto [pass, detail] = UIAuditRunner::strokeCheck(c.kind, probe);
        EXPECT_EQ(pass, c.pass) << c.what << ": " << detail.toStdString();
    }
}

// On a picture with transparent parts, the colour a transparent pixel happens
// to store is no part of the picture: a heal beside a transparent area is
// judged against the colour of what surrounds it, a clone of a transparent
// source by what shows, through a brush whose rim blends the copy in.
TEST(AuditStrokeChecks, TransparentPixelsHoldNoColour) {
    // Clears every column left of edge to fully transparent black and keeps the rest of the
    // textured picture.
    const auto clearedLeftOf = [](int edge) {
        QImage p = strokeTextured();
        for (int y = 0; y < kStrokeH; ++y)
            for (int x = 0; x < edge; ++x) p.setPixel(x, y, qRgba(0, 0, 0, 0));
        return p;
    };
    // With edge 70, columns 60–69 of the disc are transparent. The heal keeps those pixels as they
    // are and fills the rest from the right.
    const QImage besideClear = clearedLeftOf(70);
    const QImage healed = strokeChangedInDisc(besideClear, [](const QImage& p, int x, int y) {
        return qAlpha(p.pixel(x, y)) ? strokeBoxMean(p, x + 2 * int(kStrokeRadius), y, 1) : p.pixel(x, y);
    });
    // The source lies in the transparent part; the brush copies it fully
    // within half its radius and less and less out to its rim.
    const QPointF sourceOffset(-50, -30);
    // With edge 55 and the offset (−50, −30), the disc's source, columns 10–50, lies wholly in the
    // transparent part.
    const QImage clearSource = clearedLeftOf(55);
    const QImage copied = strokeChangedInDisc(clearSource, [](const QImage& p, int x, int y) {
        const double d = std::hypot(x - kStrokeAt.x(), y - kStrokeAt.y());
        // m is 1 out to half the radius and falls to 0 at the rim. d = 10 gives m = 1 and alpha 0;
        // d = 15 gives m = 0.5 and alpha 128, rounded from 127.5; d = 20 gives m = 0 and alpha
        // 255.
        const double m = std::clamp(2 - 2 * d / kStrokeRadius, 0.0, 1.0);
        const QRgb c = p.pixel(x, y);
        // The colour channels stay those of the before picture; only alpha shows how much of the
        // transparent source came through.
        return qRgba(qRed(c), qGreen(c), qBlue(c), strokeClamp255(255 * (1 - m)));
    });
    // Pixels taken from 4 px to the left, columns 56–96, are opaque and moved, not the transparent
    // source, so the clone must fail.
    const QImage elsewhere = strokeChangedInDisc(clearSource, [](const QImage& p, int x, int y) { return p.pixel(x - 4, y); });
    using K = StrokeKind;
    struct Case {
        const char* what;
        K kind;
        QImage before, after;
        bool pass;
    } cases[] = {
        {"heal beside a transparent area", K::heals, besideClear, healed, true},
        {"heal beside a transparent area: white", K::heals, besideClear, strokeFilled(besideClear, Qt::white), false},
        {"clone of a transparent source", K::copies, clearSource, copied, true},
        {"clone of a transparent source: pixels from elsewhere", K::copies, clearSource, elsewhere, false},
    };
    for (const Case& c : cases) {
        // Only the first six fields are given; the rest take their defaults.
        const StrokeProbe probe{c.before, c.after, kStrokeAt, kStrokeRadius, kStrokePaint, sourceOffset};
        const auto [pass, detail] = UIAuditRunner::strokeCheck(c.kind, probe);
        EXPECT_EQ(pass, c.pass) << c.what << ": " << detail.toStdString();
    }
}

// Every engine-driven tool has a kind; the tools judged otherwise have none.
TEST(AuditStrokeChecks, EveryRetouchToolHasAKind) {
    using T = StudioTool;
    // Each of these 28 tools must map to a stroke kind; the 11 listed below, which are judged by
    // their own checks, must map to none.
    for (T tool : {T::draw, T::paint, T::scatter, T::mixerBrush, T::paintBucket, T::gradientFill, T::adjustColor, T::dodge,
                   T::burn, T::bloom, T::sponge, T::sharpen, T::softenSkin, T::mosaic, T::removeStain, T::spotHealing,
                   T::healingBrush, T::removeTool, T::patch, T::liquify, T::cloneStamp, T::redEye, T::colorReplacement,
                   T::history, T::artHistory, T::magicEraser, T::perspectiveCrop, T::contentAwareMove})
        EXPECT_TRUE(UIAuditRunner::strokeKindOf(tool).has_value()) << rawValue(tool).toStdString();
    for (T tool : {T::blur, T::smudge, T::eraser, T::eyedropper, T::marquee, T::lasso, T::magicWand, T::quickMask,
                   T::objectSelect, T::handTool, T::zoomTool})
        EXPECT_FALSE(UIAuditRunner::strokeKindOf(tool).has_value()) << rawValue(tool).toStdString();
}


#include "app/automation/audit/AuditSelectionChecks.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPolygonF>

#include <cmath>


namespace {

// The selection pictures and masks are 200 × 150; polygons are given in unit fractions and scaled
// to this size.
constexpr int kSelW = 200, kSelH = 150;

// A light ground with a dark box, so there are edges to find and a region of one colour.
QImage selBoxPicture() {
    QImage img(kSelW, kSelH, QImage::Format_ARGB32);
    img.fill(QColor(220, 210, 190));
    QPainter p(&img);
    // The box spans 60–140 across and 40–100 down.
    p.fillRect(QRect(60, 40, 80, 60), QColor(40, 70, 150));
    return img;
}

QImage selFlatPicture() {
    QImage img(kSelW, kSelH, QImage::Format_ARGB32);
    img.fill(QColor(128, 128, 128));
    return img;
}

QImage selMaskOf(const std::function<void(QPainter&)>& draw) {
    QImage m(kSelW, kSelH, QImage::Format_ARGB32);
    // Black means unselected and white selected; antialiasing leaves partial values along slanted
    // edges.
    m.fill(Qt::black);
    QPainter p(&m);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    draw(p);
    return m;
}

QImage selPolygonMaskOf(const std::vector<QPointF>& polygon) {
    return selMaskOf([&polygon](QPainter& p) {
        QPolygonF shape;
        // Fractions are scaled to pixels: (0.35, 0.35) becomes (70, 52.5).
        for (const QPointF& v : polygon) shape << QPointF(v.x() * kSelW, v.y() * kSelH);
        p.drawPolygon(shape);
    });
}

// In pixels the polygon runs (70, 52.5), (110, 48), (116, 82.5), (80, 87), a quadrilateral that no
// axis-aligned rectangle matches.
const std::vector<QPointF> kSelPolygon = {{0.35, 0.35}, {0.55, 0.32}, {0.58, 0.55}, {0.40, 0.58}};

}  // namespace

// The lasso rows pass on the polygon's own mask; a selection of another
// shape, left by another gesture, or none fails.
TEST(AuditSelectionChecks, TheLassoSelectsItsPolygon) {
    // A square in the top left, clear of the polygon.
    const std::vector<QPointF> other = {{0.1, 0.1}, {0.3, 0.1}, {0.3, 0.3}, {0.1, 0.3}};
    struct Case {
        const char* what;
        QImage mask;
        bool pass;
    } cases[] = {
        {"its polygon", selPolygonMaskOf(kSelPolygon), true},
        {"another polygon", selPolygonMaskOf(other), false},
        {"a rectangle round it", selMaskOf([](QPainter& p) { p.drawRect(QRectF(0.3 * kSelW, 0.3 * kSelH, 0.3 * kSelW, 0.3 * kSelH)); }), false},
        {"nothing selected", selMaskOf([](QPainter&) {}), false},
        {"no mask", QImage(), false},
    };
    // The rectangle 60–120 × 45–90 holds the whole polygon but adds area round it, so it fails
    // just as a wholly different shape does.
    for (const Case& c : cases) EXPECT_EQ(UIAuditRunner::polygonSelectionCheck(kSelPolygon, c.mask).first, c.pass) << c.what;
}

// On a one-pixel photo the polygon lies inside the pixel: that pixel
// selected by its centre or by the share the polygon covers is the polygon
// as near as the grid can hold it; nothing selected is not.
TEST(AuditSelectionChecks, APolygonInsideOnePixelPassesOnThatPixelSelected) {
    for (const int value : {255, 13, 0}) {
        // A one-pixel mask, whose single pixel the fractional polygon only partly covers.
        QImage mask(1, 1, QImage::Format_Grayscale8);
        mask.fill(value);
        // Any nonzero value, full or partial coverage, passes; 0 fails.
        EXPECT_EQ(UIAuditRunner::polygonSelectionCheck(kSelPolygon, mask).first, value > 0) << value;
    }
}

// The magnetic lasso passes when its corners moved onto edges; the drawn
// polygon as it was (no snap, or a flat picture with no edge) fails.
TEST(AuditSelectionChecks, TheMagneticLassoSnapsOntoEdges) {
    const QImage picture = selBoxPicture();
    // Corners two pixels inside the box's corners; snapped, they sit on them.
    const std::vector<QPointF> drawn = {{62.0 / kSelW, 42.0 / kSelH}, {138.0 / kSelW, 42.0 / kSelH}, {138.0 / kSelW, 98.0 / kSelH}, {62.0 / kSelW, 98.0 / kSelH}};
    const std::vector<QPointF> onEdges = {{60.0 / kSelW, 40.0 / kSelH}, {140.0 / kSelW, 40.0 / kSelH}, {140.0 / kSelW, 100.0 / kSelH}, {60.0 / kSelW, 100.0 / kSelH}};
    EXPECT_TRUE(UIAuditRunner::snappedSelectionCheck(picture, drawn, selPolygonMaskOf(onEdges)).first)
        << UIAuditRunner::snappedSelectionCheck(picture, drawn, selPolygonMaskOf(onEdges)).second.toStdString();
    // The drawn polygon's own mask shows no snap. On a flat picture there is no edge to snap to,
    // and a null mask fails.
    EXPECT_FALSE(UIAuditRunner::snappedSelectionCheck(picture, drawn, selPolygonMaskOf(drawn)).first) << "not snapped";
    EXPECT_FALSE(UIAuditRunner::snappedSelectionCheck(selFlatPicture(), drawn, selPolygonMaskOf(drawn)).first) << "flat: nothing to snap to";
    EXPECT_FALSE(UIAuditRunner::snappedSelectionCheck(picture, drawn, QImage()).first);
    // The corners the probe draws lie a little off the edges they should snap to.
    const std::vector<QPointF> placed = UIAuditRunner::nearEdgePolygon(picture, {{0.28, 0.24}, {0.72, 0.24}, {0.72, 0.69}, {0.28, 0.69}});
    ASSERT_EQ(placed.size(), 4u);
    for (const QPointF& v : placed) {
        const QPointF px(v.x() * kSelW, v.y() * kSelH);
        const double fromEdge = std::min({std::abs(px.x() - 60), std::abs(px.x() - 140), std::abs(px.y() - 40), std::abs(px.y() - 100)});
        EXPECT_GE(fromEdge, 0.5) << px.x() << "," << px.y();
        EXPECT_LE(fromEdge, 3) << px.x() << "," << px.y();
    }
    // On a flat picture the corners stay where they were drawn.
    EXPECT_EQ(UIAuditRunner::nearEdgePolygon(selFlatPicture(), kSelPolygon), kSelPolygon);
}

// On a gradient in 8 bits, which steps a level every few rows, the corners
// the probe places let the lasso's own search reach the edges beside them,
// rather than a step of the gradient: the selection it commits passes.
TEST(AuditSelectionChecks, TheMagneticLassoReachesTheEdgesTheProbePlacesItBeside) {
    // The audit sample's gradient rounded row by row, a box over it.
    QImage picture(640, 480, QImage::Format_RGBA8888);
    const QColor top("#3a6ea5"), bottom("#f2c14e");
    for (int y = 0; y < 480; ++y) {
        // Each row's colour is rounded on its own, so over 479 steps a channel moves one level
        // only every few rows.
        const auto mix = [y](int a, int b) { return int(std::lround(a + (b - a) * y / 479.0)); };
        const QRgb c = qRgb(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
        // The box covers 380–560 × 120–360 inclusive, over the gradient.
        for (int x = 0; x < 640; ++x) picture.setPixel(x, y, x >= 380 && x <= 560 && y >= 120 && y <= 360 ? qRgb(39, 174, 96) : c);
    }
    PixelBuffer pixels = PixelBuffer::allocate(picture.width(), picture.height(), PixelBuffer::Format::RGBA8);
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(pixels.data.data() + pixels.bytesPerRow() * std::size_t(y), picture.constScanLine(y), pixels.bytesPerRow());
    const imaging::Image image = imaging::Image::fromPixels(std::move(pixels));
    const std::vector<QPointF> placed =
        UIAuditRunner::nearEdgePolygon(picture, {{0.35, 0.35}, {0.55, 0.32}, {0.58, 0.55}, {0.40, 0.58}});
    // The lasso's own snapping runs on the placed corners, and its result is drawn as the
    // committed mask.
    const std::vector<QPointF> snapped = LassoEdgeSnapping::snap(placed, image);
    QImage mask(picture.size(), QImage::Format_ARGB32);
    mask.fill(Qt::black);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPolygonF shape;
        for (const QPointF& v : snapped) shape << QPointF(v.x() * picture.width(), v.y() * picture.height());
        p.drawPolygon(shape);
    }
    // Judged against the placed corners, the snapped mask must show the corners moved onto edges.
    const auto [pass, detail] = UIAuditRunner::snappedSelectionCheck(picture, placed, mask);
    EXPECT_TRUE(pass) << detail.toStdString();
}

// The wand passes on the region of the clicked colour; a polygon left by
// another tool or a region that misses the point fails. On a flat picture
// the whole picture is the region.
TEST(AuditSelectionChecks, TheMagicWandSelectsTheClickedColour) {
    const QImage picture = selBoxPicture();
    // A point inside the dark box at 60–140 × 40–100.
    const QPointF inBox(100, 70);
    // On the box picture only the box's own mask passes. On a flat picture the whole picture is
    // one colour, so a full mask passes and a left-over polygon fails.
    struct Case {
        const char* what;
        QImage picture;
        QImage mask;
        bool pass;
    } cases[] = {
        {"the box", picture, selMaskOf([](QPainter& p) { p.drawRect(QRect(60, 40, 80, 60)); }), true},
        {"a lasso left over", picture, selPolygonMaskOf(kSelPolygon), false},
        {"elsewhere", picture, selMaskOf([](QPainter& p) { p.drawRect(QRect(0, 0, 40, 30)); }), false},
        {"flat: everything", selFlatPicture(), selMaskOf([](QPainter& p) { p.drawRect(QRect(0, 0, kSelW, kSelH)); }), true},
        {"flat: a lasso left over", selFlatPicture(), selPolygonMaskOf(kSelPolygon), false},
    };
    for (const Case& c : cases) {
        const auto [pass, detail] = UIAuditRunner::colourRegionCheck(c.picture, inBox, c.mask);
        EXPECT_EQ(pass, c.pass) << c.what << ": " << detail.toStdString();
    }
}

// The quick mask row passes when the dab painted the mask round its point;
// the mode switched on with nothing painted, or paint elsewhere, fails.
TEST(AuditSelectionChecks, TheQuickMaskDabPaintsTheMask) {
    // The masks share the 200 × 150 black ground. The dab has radius 20 at (100, 75), the point
    // and radius the check is given.
    const QImage empty = selMaskOf([](QPainter&) {});
    const QImage dab = selMaskOf([](QPainter& p) { p.drawEllipse(QPointF(100, 75), 20, 20); });
    const QImage elsewhere = selMaskOf([](QPainter& p) { p.drawEllipse(QPointF(30, 30), 20, 20); });
    const QImage everywhere = selMaskOf([](QPainter& p) { p.drawRect(QRect(0, 0, kSelW, kSelH)); });
    struct Case {
        const char* what;
        QImage before, after;
        bool pass;
    } cases[] = {
        {"a dab", empty, dab, true},
        {"a dab, no mask before", QImage(), dab, true},
        {"nothing painted", empty, empty, false},
        {"painted elsewhere", empty, elsewhere, false},
        {"the whole mask filled", empty, everywhere, false},
        {"no mask", empty, QImage(), false},
    };
    // A missing before mask counts as empty, while a missing after mask fails. A fully filled mask
    // holds the dab but changed everywhere, so it fails.
    for (const Case& c : cases) EXPECT_EQ(UIAuditRunner::quickMaskDabCheck(c.before, c.after, QPointF(100, 75), 20).first, c.pass) << c.what;
}
