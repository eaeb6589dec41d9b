/*
 * Tests the audit's tool checks against pictures built here: stripes, a box blur, a shifted copy
 * and painted discs play the results that brush, eyedropper, selection and view tools would leave.
 * Each check returns a pair: `.first` says pass, and `.second` is the detail text printed when an
 * expectation fails. Each test feeds one right result and several wrong ones, and expects only the
 * right one to pass.
 */
#include "app/automation/audit/AuditToolChecks.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace UIAuditRunner;

namespace {

// Vertical stripes 6 px wide in two colours: texture across, none down.
QImage stripes(int w = 120, int h = 90) {
    // ARGB32 keeps an alpha channel, so the eraser case can clear alpha by painting
    // `Qt::transparent` over the stripes.
    QImage img(w, h, QImage::Format_ARGB32);
    // `(x / 6) % 2` makes columns 0–5 gold (220,180,60), 6–11 blue (40,80,160), and so on; the
    // eyedropper test relies on this layout.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, (x / 6) % 2 ? qRgb(40, 80, 160) : qRgb(220, 180, 60));
    return img;
}

// A 5 × 5 box blur: what a blur brush does, wholly.
QImage boxBlurred(const QImage& src) {
    QImage out = src.copy();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    // Clamping repeats the border pixels, so every pixel averages exactly 25
                    // samples (n is always 25), even at the corners.
                    const QPoint p(std::clamp(x + dx, 0, src.width() - 1), std::clamp(y + dy, 0, src.height() - 1));
                    const QRgb c = src.pixel(p);
                    r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
                }
            // Reads come from `src` and writes go to `out`, so pixels already blurred never feed
            // into later averages.
            out.setPixel(x, y, qRgb(r / n, g / n, b / n));
        }
    return out;
}

QImage paintedDisc(const QImage& src, QPointF at, double radius, QColor colour) {
    QImage out = src.copy();
    QPainter p(&out);
    // Source mode writes the brush colour as it is, so `Qt::transparent` clears the dab's alpha
    // instead of drawing nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(at, radius, radius);
    return out;
}

// The picture moved `by` px to the right (its left column repeated).
QImage shiftedRight(const QImage& src, int by) {
    QImage out = src.copy();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) out.setPixel(x, y, src.pixel(std::max(0, x - by), y));
    return out;
}

}  // namespace

// Blur, smudge and eraser each pass on their own effect only: a tool that did
// nothing fails, and so does one that painted white over the dab.
TEST(AuditToolChecks, BrushToolsPassOnTheirOwnEffectOnly) {
    const QImage before = stripes();
    const QPointF at(60, 45);
    const double radius = 20;
    // White paint and cleared alpha are both meant to pass as an eraser only, and to fail blur and
    // smudge.
    const QImage white = paintedDisc(before, at, radius, Qt::white);
    const QImage clear = paintedDisc(before, at, radius, Qt::transparent);
    struct Case {
        const char* what;
        QImage after;
        bool blur, smudge, eraser;
    } cases[] = {
        {"nothing", before, false, false, false},
        {"white paint", white, false, false, true},
        {"cleared alpha", clear, false, false, true},
        {"blurred", boxBlurred(before), true, false, false},
        {"moved right", shiftedRight(before, 4), false, true, false},
    };
    // Every picture runs through all three brush checks, so a case must pass its own check and
    // fail the other two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(blurCheck(before, c.after, at, radius).first, c.blur) << blurCheck(before, c.after, at, radius).second.toStdString();
        // The direction (1, 0) points right, the same way the "moved right" case was shifted.
        EXPECT_EQ(smudgeCheck(before, c.after, at, QPointF(1, 0), radius).first, c.smudge)
            << smudgeCheck(before, c.after, at, QPointF(1, 0), radius).second.toStdString();
        EXPECT_EQ(eraserCheck(before, c.after, at).first, c.eraser);
    }
    // On a flat picture a blur has nothing to soften.
    QImage flat(120, 90, QImage::Format_ARGB32);
    flat.fill(qRgb(128, 128, 128));
    // The picture is one flat grey, so a blur has no texture to soften and leaves it unchanged.
    EXPECT_FALSE(blurCheck(flat, flat, at, radius).first);
}

TEST(AuditToolChecks, TheEyedropperMustPickTheColourUnderThePoint) {
    const QImage picture = stripes();
    // x = 3.5 lies in stripe 0 (gold) and x = 8.2 in stripe 1 (blue); y plays no part, since the
    // stripes are vertical.
    EXPECT_TRUE(eyedropperCheck(picture, QPointF(3.5, 10.5), QColor(220, 180, 60)).first);
    EXPECT_TRUE(eyedropperCheck(picture, QPointF(8.2, 10.5), QColor(40, 80, 160)).first);
    EXPECT_FALSE(eyedropperCheck(picture, QPointF(8.2, 10.5), QColor(220, 180, 60)).first) << "the colour beside it";
    EXPECT_FALSE(eyedropperCheck(picture, QPointF(3.5, 10.5), QColor::fromRgbF(0.05f, 0.2f, 1)).first) << "nothing picked";
    // The colour matches the gold stripe, but the point lies outside the picture, so the check
    // fails.
    EXPECT_FALSE(eyedropperCheck(picture, QPointF(-4, 10), QColor(220, 180, 60)).first);
}

TEST(AuditToolChecks, SelectionAndViewToolsPassOnTheGesturesOwnResult) {
    const QSizeF image(640, 480);
    const QRectF dragged(QPointF(0.3, 0.35), QPointF(0.62, 0.58));
    EXPECT_TRUE(marqueeCheck(dragged, dragged, image).first);
    // The rectangle is in fractions of the image: 0.001 of a 640 px width is 0.64 px, which stays
    // within a pixel.
    EXPECT_TRUE(marqueeCheck(dragged, dragged.adjusted(0.001, 0, 0, 0), image).first) << "within a pixel";
    EXPECT_FALSE(marqueeCheck(dragged, QRectF(0.3, 0.3, 0.3, 0.25), image).first) << "another rectangle";
    EXPECT_FALSE(marqueeCheck(dragged, std::nullopt, image).first);

    // The drag is the end offset minus the start offset: (80, 45) − (10, 5) = (70, 40), the same
    // as the first case.
    EXPECT_TRUE(panCheck(QSizeF(0, 0), QSizeF(70, 40), QPointF(70, 40)).first);
    EXPECT_TRUE(panCheck(QSizeF(10, 5), QSizeF(80, 45), QPointF(70, 40)).first);
    EXPECT_FALSE(panCheck(QSizeF(0, 0), QSizeF(0, 0), QPointF(70, 40)).first) << "the view did not move";
    EXPECT_FALSE(panCheck(QSizeF(0, 0), QSizeF(70, 0), QPointF(70, 40)).first);

    EXPECT_TRUE(zoomCheck(1, 1.3, 1.3).first);
    // The zoom is judged as a factor of the start: 2 × 1.3 = 2.6.
    EXPECT_TRUE(zoomCheck(2, 2.6, 1.3).first);
    EXPECT_FALSE(zoomCheck(1, 1, 1.3).first) << "no zoom";
    EXPECT_FALSE(zoomCheck(1, 1.2, 1.3).first) << "a fixed step, not the gesture's";
}

// Quick selection passes on a mask along the picture's edges, not on a fixed rectangle.
TEST(AuditToolChecks, QuickSelectionMustFollowAnEdge) {
    QImage picture(160, 120, QImage::Format_ARGB32);
    picture.fill(qRgb(230, 225, 210));
    picture = paintedDisc(picture, QPointF(60, 60), 30, QColor(190, 40, 40));
    QImage disc(picture.size(), QImage::Format_Grayscale8);
    disc.fill(0);
    // The mask is white inside the same circle as the red disc, so its boundary lies on the
    // picture's edge.
    disc = paintedDisc(disc.convertToFormat(QImage::Format_ARGB32), QPointF(60, 60), 30, Qt::white);
    QImage fallback(picture.size(), QImage::Format_ARGB32);
    fallback.fill(Qt::black);
    {
        QPainter p(&fallback);
        // This rectangle covers part of the disc but does not follow its round rim.
        p.fillRect(QRect(48, 36, 48, 30), Qt::white);
    }
    QImage none(picture.size(), QImage::Format_ARGB32);
    none.fill(Qt::black);
    EXPECT_TRUE(edgeFollowCheck(picture, disc).first) << edgeFollowCheck(picture, disc).second.toStdString();
    EXPECT_FALSE(edgeFollowCheck(picture, fallback).first) << edgeFollowCheck(picture, fallback).second.toStdString();
    EXPECT_FALSE(edgeFollowCheck(picture, none).first);
    EXPECT_FALSE(edgeFollowCheck(picture, QImage()).first) << "no mask at all";
}

// Probes land where the picture varies both ways; a flat picture has no such place.
TEST(AuditToolChecks, ProbesLandOnTexture) {
    QImage picture(200, 150, QImage::Format_ARGB32);
    picture.fill(qRgb(128, 128, 128));
    for (int y = 100; y < 140; ++y)
        for (int x = 140; x < 190; ++x) picture.setPixel(x, y, (x + y) % 2 ? qRgb(250, 250, 250) : qRgb(10, 10, 10));
    const QPointF p = texturedPoint(picture, 16);
    EXPECT_TRUE(QRectF(140, 100, 50, 40).contains(p)) << p.x() << "," << p.y();
    // Neighbouring checker pixels differ by 240 in each channel, while the flat grey at (40, 40)
    // gives no contrast at all.
    EXPECT_GT(localContrast(picture, p, 8), 100);
    EXPECT_EQ(localContrast(picture, QPointF(40, 40), 8), 0);
}
