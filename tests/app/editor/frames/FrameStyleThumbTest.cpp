/*
 * Checks how the frame-style tiles are drawn. A table fixes each style's matte colour, its three
 * insets and its kind of overlay mark. drawTile paints one tile the way the panel does, over
 * black, with or without a photo, and the tests probe its pixels. They check that the photo or the
 * cyan placeholder sits inside the insets, that rounding, marks and the selection ring appear only
 * where expected, and that the two overlay path builders scale with the shorter side of the size
 * they are given.
 */
#include "app/editor/frames/FrameStyleThumb.h"

#include "app/core/KVTheme.h"
#include "TestPaths.h"
#include "support/EditorTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using editortest::colorNear;

using S = PhotoFrameStyle;
using Kind = FrameStyleThumb::MarkKind;

// The height follows FrameStyleThumb::tileHeight, so probes written as kH - 10 or kH / 2 stay on
// the same parts of the tile if that height changes.
constexpr int kW = 64, kH = FrameStyleThumb::tileHeight;

// One tile drawn over a black ground, as the panel draws it.
QImage drawTile(S style, bool selected = false, const QImage& photo = QImage()) {
    // Premultiplied ARGB filled with black gives a known ground, so translucent layers such as the
    // 55 % placeholder and the 20 % idle ring blend to predictable values.
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    // The default null photo makes paint draw the placeholder in place of a picture.
    FrameStyleThumb::paint(p, QRectF(0, 0, kW, kH), style, selected, photo);
    return img;
}

// A flat (220, 20, 20) is far from every matte in the table, so a probe at tolerance 6 can only
// match it on photo pixels.
QImage redPhoto() {
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(220, 20, 20));
    return photo;
}

}  // namespace

TEST(FrameStyleThumb, TableOfMattesInsetsAndMarks) {
    struct Case {
        S style;
        QColor matte;
        FrameStyleThumb::Insets insets;
        Kind marks;
    };
    const QColor ivory = QColor::fromRgbF(0.95f, 0.91f, 0.82f);
    // The inset triples depend on direction: polaroid's deeper last value is its bottom,
    // horizontal letterboxes carry 12 or 16 in the first and last values with 2 between, and
    // vertical ones the reverse.
    const Case cases[] = {
        {S::thinWhite, Qt::white, {7, 7, 7}, Kind::none},
        {S::filmStrip, QColor::fromRgbF(0.1f, 0.1f, 0.1f), {7, 7, 7}, Kind::none},
        {S::polaroid, Qt::white, {6, 6, 14}, Kind::none},
        {S::photoMountTape, ivory, {7, 7, 7}, Kind::none},
        {S::photoMountIvory, ivory, {10, 10, 10}, Kind::mountCorners},
        {S::letterboxMidH, QColor::fromRgbF(0.1f, 0.1f, 0.1f), {12, 2, 12}, Kind::none},
        {S::letterboxThickV, QColor::fromRgbF(0.1f, 0.1f, 0.1f), {2, 16, 2}, Kind::none},
        {S::letterboxCinema, QColor::fromRgbF(0.1f, 0.1f, 0.1f), {16, 2, 16}, Kind::none},
        {S::doubleBorderBlack, QColor::fromRgbF(0.1f, 0.1f, 0.1f), {7, 7, 7}, Kind::innerLine},
        {S::greekKeyGold, QColor::fromRgbF(0.72f, 0.58f, 0.22f), {7, 7, 7}, Kind::dashedLine},
        {S::galleryBlack, QColor::fromRgbF(0.1f, 0.1f, 0.1f), {10, 10, 10}, Kind::none},
        {S::dottedBorder, QColor::fromRgbF(0.12f, 0.12f, 0.12f), {7, 7, 7}, Kind::none},
        {S::lCornersBlack, QColor::fromRgbF(0.1f, 0.1f, 0.1f), {6, 6, 6}, Kind::cornerBrackets},
        {S::insetFrame, QColor::fromRgbF(0.18f, 0.18f, 0.18f), {7, 7, 7}, Kind::none},
        {S::colorBarBlue, QColor::fromRgbF(0.1f, 0.2f, 0.55f), {12, 2, 12}, Kind::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.style).toStdString());
        // Comparing rgba() means the fromRgbF colours only have to agree after rounding to 8-bit
        // channels.
        EXPECT_EQ(FrameStyleThumb::matteColor(c.style).rgba(), c.matte.rgba());
        EXPECT_EQ(FrameStyleThumb::insets(c.style), c.insets);
        EXPECT_EQ(FrameStyleThumb::overlayMarks(c.style).kind, c.marks);
    }
    // The kind alone does not fix how a mark looks; the dark flag and the bracket colour are
    // checked separately.
    EXPECT_TRUE(FrameStyleThumb::overlayMarks(S::photoMountBlack).dark);
    EXPECT_FALSE(FrameStyleThumb::overlayMarks(S::photoMountCorners).dark);
    EXPECT_EQ(FrameStyleThumb::overlayMarks(S::cornerBracketsGold).color.rgba(),
              QColor::fromRgbF(0.85f, 0.70f, 0.25f).rgba());
}

TEST(FrameStyleThumb, PhotoSitsInsideTheInsetsOverTheMatte) {
    struct Case {
        S style;
        QPoint matte;   // on the matte
        QPoint photo;   // just inside the insets
    };
    // With thinWhite's inset of 7, y = 3 lies on the matte and y = 8 lies on the first photo row.
    // With polaroid's bottom inset of 14, the photo ends at kH - 14, so kH - 10 is matte and kH -
    // 16 is photo.
    const Case cases[] = {
        {S::thinWhite, {kW / 2, 3}, {kW / 2, 8}},
        {S::polaroid, {kW / 2, kH - 10}, {kW / 2, kH - 16}},
        {S::letterboxThickH, {kW / 2, 12}, {4, kH / 2}},     // wide bars top and bottom, 2-point rim at the sides
        {S::letterboxThickV, {12, kH / 2}, {kW / 2, 4}},     // and the other way round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.style).toStdString());
        const QImage tile = drawTile(c.style, false, redPhoto());
        EXPECT_TRUE(colorNear(tile.pixelColor(c.matte), FrameStyleThumb::matteColor(c.style), 6));
        EXPECT_TRUE(colorNear(tile.pixelColor(c.photo), QColor(220, 20, 20), 6));
    }
    // Without a photo the same place shows the cyan placeholder (at 55 % over the matte).
    const QColor cyan = drawTile(S::thinBlack).pixelColor(kW / 2, kH / 2);
    EXPECT_LT(cyan.red(), 40);
    EXPECT_GT(cyan.green(), 120);
    EXPECT_GT(cyan.blue(), 120);
}

TEST(FrameStyleThumb, RoundedSoftRoundsThePhotoCorners) {
    // The rounding must apply both to a real photo and to the placeholder.
    for (const QImage& photo : {redPhoto(), QImage()}) {
        const QImage tile = drawTile(S::roundedSoft, false, photo);
        // The inner corner (7, 7) lies outside the 8-point rounding: matte shows.
        EXPECT_TRUE(colorNear(tile.pixelColor(8, 8), Qt::white, 30));
        EXPECT_FALSE(colorNear(tile.pixelColor(kW / 2, kH / 2), Qt::white, 30));
    }
}

TEST(FrameStyleThumb, OnlyMarkedStylesDrawMarks) {
    // On a 4-point line in from the edge, the double border draws its inner line;
    // triple, dashed, dotted and tape draw matte alone.
    const QPoint onInnerLine(kW / 2, 4);
    EXPECT_FALSE(colorNear(drawTile(S::doubleBorderWhite).pixelColor(onInnerLine), Qt::white, 30));
    for (S plain : {S::tripleBorder, S::dashedBorder, S::dottedBorder, S::photoMountTape}) {
        SCOPED_TRACE(rawValue(plain).toStdString());
        const QImage tile = drawTile(plain);
        // The probes sit at y = 4 and y = 3 on the middle of the top edge, and at (4, 4) and (3,
        // 3) near the corner. These are where a line or a corner mark would fall.
        for (QPoint at : {onInnerLine, QPoint(kW / 2, 3), QPoint(4, 4), QPoint(1, 1) + QPoint(2, 2)})
            EXPECT_TRUE(colorNear(tile.pixelColor(at), FrameStyleThumb::matteColor(plain), 3));
    }
    // Corner brackets: the bracket colour in the corner, matte along the middle of the edge.
    const QImage gold = drawTile(S::cornerBracketsGold);
    // The wide tolerance allows for antialiasing on the thin bracket stroke.
    EXPECT_TRUE(colorNear(gold.pixelColor(4, 8), QColor::fromRgbF(0.85f, 0.70f, 0.25f), 40));
    EXPECT_TRUE(colorNear(gold.pixelColor(4, kH / 2), FrameStyleThumb::matteColor(S::cornerBracketsGold), 3));
    // Mount corners: dark triangles for photoMountBlack.
    EXPECT_TRUE(colorNear(drawTile(S::photoMountBlack).pixelColor(2, 2), QColor::fromRgbF(0.25f, 0.25f, 0.25f), 25));
}

TEST(FrameStyleThumb, SelectedTilesWearTheAccent) {
    const QColor ring = drawTile(S::thinWhite, true).pixelColor(kW / 2, 0);
    EXPECT_TRUE(colorNear(ring, KVTheme::accent(), 40));
    const QColor idle = drawTile(S::thinBlack, false).pixelColor(kW / 2, 0);
    // The bounds accept a light ring blended over a dark matte, and reject both bare black and
    // full white.
    EXPECT_GT(idle.red(), 40) << "white at 20 % over the dark matte";
    EXPECT_LT(idle.red(), 110);
    // The none tile is only saved for viewing; nothing is asserted on it.
    drawTile(S::none).save(TestPaths::buildDir() + QStringLiteral("/frame-thumb-none.png"));
}

TEST(FrameStyleThumb, OverlayPaths) {
    const QPainterPath brackets = CornerBracketOverlay::path(QSizeF(100, 50));
    EXPECT_EQ(brackets.boundingRect(), QRectF(0, 0, 100, 50));
    // Twelve elements means each of the four corners is a separate move-to followed by two line-to
    // points.
    EXPECT_EQ(brackets.elementCount(), 12) << "four open polylines of three points";
    EXPECT_EQ(QPointF(brackets.elementAt(1)), QPointF(0, 0));
    // Element 0 starts the arm 14 down from the corner: 28 % of the shorter side, 50, is 14.
    EXPECT_EQ(QPointF(brackets.elementAt(0)), QPointF(0, 14)) << "arm = 28 % of the shorter side";

    const QPainterPath mounts = MountCornerOverlay::path(QSizeF(100, 50));
    EXPECT_TRUE(mounts.contains(QPointF(2, 2)));
    EXPECT_TRUE(mounts.contains(QPointF(98, 48)));
    EXPECT_FALSE(mounts.contains(QPointF(50, 25)));
    // The legs are 18 % of 50, which is 9, so x = 10 lies past the top-left triangle.
    EXPECT_FALSE(mounts.contains(QPointF(10, 2))) << "leg = 18 % of the shorter side: 9";
}
