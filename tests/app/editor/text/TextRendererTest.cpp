/*
 * Tests text rendering in two layers: the style plan, which turns an overlay record and an image
 * size into a font size, colours, effect geometry and a blend mode, and the frame text renderer,
 * which draws that plan onto an image. Plan tests check derived numbers such as clamps, alpha
 * factors and stroke widths, while drawing tests render onto flat images and look for changed
 * pixels with changedBox. Those boxes use y-up coordinates, the same as the plan's text rectangle,
 * so a box's top() is its lowest row and bottom() its highest. layoutOf builds a glyph layout from
 * the plan so tests can predict the size of the drawn text.
 */
#include "app/editor/frames/FrameTextRenderer.h"
#include "app/editor/text/TextFontResolver.h"
#include "app/editor/text/TextGlyphLayout.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "app/editor/text/TextStylePlan.h"

#include "../frames/FrameTestUtil.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <map>

using namespace imaging;
using frametest::near;
using frametest::pixel;

namespace {

// Text with no outline and no shadows, so a probe sees the fill alone.
TextOverlaySettings bare(const QString& text = QStringLiteral("Hello")) {
    // DejaVu Sans at size 60 keeps glyph sizes the same from run to run.
    TextOverlaySettings s;
    s.text = text;
    s.fontName = QStringLiteral("DejaVu Sans");
    s.fontSize = 60;
    s.shadow = s.outline = s.dropShadow = false;
    return s;
}

TextGlyphLayout layoutOf(const TextOverlaySettings& s, double imageWidth) {
    // The same width is passed twice, so the plan sees a square image of that width.
    const TextStylePlan plan = TextStylePlan::make(s, imageWidth, imageWidth);
    // The font uses Black weight at the plan's size, and a kern, when the plan has one, is applied
    // as absolute letter spacing.
    QFont font = TextFontResolver::shared().resolve(s.fontName, QFont::Black).font(plan.fontSize);
    if (plan.kern) font.setLetterSpacing(QFont::AbsoluteSpacing, *plan.kern);
    // Lines wrap at 0.85 of the image width, so 500 gives a wrap width of 425.
    return TextGlyphLayout::make(s.text, font,
                                 {0.85 * imageWidth, plan.alignment, plan.lineSpacing, plan.underline,
                                  plan.strikethrough});
}

// The box of pixels that differ from the flat background.
QRect changedBox(const Image& image, const std::array<int, 4>& background) {
    // A pixel counts as changed when the sum of its red, green and blue differences from the
    // background is over 6; alpha is not compared.
    const QImage q = frametest::toQImage(image);
    QRect box;
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x) {
            const QRgb p = q.pixel(x, y);
            // QImage rows run downward, so row y becomes height - 1 - y, which puts the box in
            // y-up coordinates.
            if (std::abs(qRed(p) - background[0]) + std::abs(qGreen(p) - background[1]) +
                    std::abs(qBlue(p) - background[2]) > 6)
                box |= QRect(x, q.height() - 1 - y, 1, 1);  // y up
        }
    return box;
}

constexpr std::array<int, 4> kGrey{128, 128, 128, 255};

}  // namespace

TEST(TextRenderer, DefaultsPlan) {
    const TextStylePlan plan = TextStylePlan::make(TextOverlaySettings(), 1000, 800);
    // A default record on a 1000 by 800 image gives font size 96, centred alignment (1) and no
    // kern.
    EXPECT_EQ(plan.fontSize, 96);
    EXPECT_EQ(plan.alignment, 1);
    EXPECT_FALSE(plan.kern);
    // A fill of 0.85, 0.25, 0.95 becomes 217, 64, 242 in 8-bit values, which the drawing test
    // below looks for.
    EXPECT_NEAR(plan.finalFill.redF(), 0.85, 1e-4);
    EXPECT_NEAR(plan.finalFill.greenF(), 0.25, 1e-4);
    EXPECT_NEAR(plan.finalFill.blueF(), 0.95, 1e-4);
    EXPECT_EQ(plan.finalFill.alphaF(), 1);
    EXPECT_EQ(plan.finalStrokeWidth, -3.5);
    EXPECT_EQ(plan.outlineColor, QColor(Qt::black));
    ASSERT_TRUE(plan.dropShadow);
    // The default drop shadow moves 2 right and 2 down in y-up coordinates with blur 3, and its
    // colour's alpha is 0.65.
    EXPECT_EQ(plan.dropShadow->dx, 2);
    EXPECT_EQ(plan.dropShadow->dy, -2);
    EXPECT_EQ(plan.dropShadow->blur, 3);
    EXPECT_NEAR(plan.dropShadow->color.alphaF(), 0.65, 1e-4);
    EXPECT_FALSE(plan.outerGlow || plan.longShadow || plan.innerGlow || plan.innerShadow || plan.background);
    EXPECT_EQ(plan.blendMode, PaintBlendMode::normal);
}

TEST(TextRenderer, DefaultTextIsCentredWithOutlineAndShadowBelowRight) {
    const Image photo = frametest::flat(1000, 800, 128, 128, 128);
    const Image out = FrameTextRenderer().applyText(TextOverlaySettings(), photo);
    EXPECT_EQ(out.extent(), photo.extent());
    // The background is mid grey, so both the light fill and the dark outline count as changed.
    const QRect box = changedBox(out, kGrey);
    ASSERT_FALSE(box.isEmpty());
    // Centred, but for the shadow reaching 2 + blur further right and down.
    EXPECT_NEAR(box.left() + box.right(), 1000 + 4, 12);
    EXPECT_NEAR(box.top() + box.bottom(), 800 - 4, 12);
    // The fill colour somewhere in the middle of the letters, black outline at their edge.
    const QImage q = frametest::toQImage(out);
    // Fill pixels lie within 4 of 217, 64, 242 in every channel, and dark ones are below 20 in
    // every channel.
    int fill = 0, dark = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            // Rows are flipped back from y-up with 799 - y, since the image is 800 pixels tall.
            const QRgb p = q.pixel(x, 799 - y);
            if (std::abs(qRed(p) - 217) < 4 && std::abs(qGreen(p) - 64) < 4 && std::abs(qBlue(p) - 242) < 4) ++fill;
            if (qRed(p) < 20 && qGreen(p) < 20 && qBlue(p) < 20) ++dark;
        }
    EXPECT_GT(fill, 1000);
    EXPECT_GT(dark, 300);
}

TEST(TextRenderer, PlacementCentresTheBoxOnTheAnchorCountedFromTheTop) {
    TextOverlaySettings s;
    // At (0.5, 0.5) the 200 by 60 box starts at 500 - 100 = 400 and 400 - 30 = 370; at y 0.9,
    // counted from the top, the centre lies 80 above the bottom, so the box starts at 80 - 30 =
    // 50.
    const struct {
        double x, y;
        QPointF origin;
    } rows[] = {{0.5, 0.5, {400, 370}}, {0.2, 0.9, {100, 50}}};
    for (const auto& r : rows) {
        s.positionX = r.x;
        s.positionY = r.y;
        const QRectF R = TextStylePlan::make(s, 1000, 800).textRect(1000, 800, 200, 60);
        EXPECT_EQ(R, QRectF(r.origin, QSizeF(200, 60)));
    }
    // Drawn: a background box (8 and 5.2 around the measured text) centred on (200, 80).
    TextOverlaySettings boxed = bare(QStringLiteral("Hi"));
    boxed.positionX = 0.2;
    boxed.positionY = 0.9;
    boxed.showBackground = true;
    boxed.backgroundColor = {1, 1, 1, 1};
    // The layout, built with the same settings, gives the size of the measured text that the
    // background box surrounds.
    const TextGlyphLayout layout = layoutOf(boxed, 1000);
    const QRect box = changedBox(FrameTextRenderer().applyText(boxed, frametest::flat(1000, 800, 0, 0, 0)),
                                 {0, 0, 0, 255});
    // The expected edges are the anchor (200, 80) plus or minus half the text's size plus the
    // padding, allowing one pixel for rounding; right() and bottom() are the last pixel inside, so
    // 1 is added to each.
    EXPECT_NEAR(box.left(), 200 - layout.width / 2 - 8, 1);
    EXPECT_NEAR(box.right() + 1, 200 + layout.width / 2 + 8, 1);
    EXPECT_NEAR(box.top(), 80 - layout.height / 2 - 5.2, 1);
    EXPECT_NEAR(box.bottom() + 1, 80 + layout.height / 2 + 5.2, 1);
}

TEST(TextRenderer, KernIsAThirdOfTheLetterSpacingAndWidensTheText) {
    TextOverlaySettings s = bare(QStringLiteral("Kerning"));
    s.letterSpacing = 0.005;
    // A spacing of 0.005 is small enough that the plan has no kern at all.
    EXPECT_FALSE(TextStylePlan::make(s, 1000, 800).kern);
    s.letterSpacing = -3;
    // The expected kern is 0.35 times the spacing, so -3 gives -1.05 and 20 gives 7 pixels per
    // letter.
    EXPECT_DOUBLE_EQ(*TextStylePlan::make(s, 1000, 800).kern, -1.05);
    s.letterSpacing = 20;
    const double spaced = layoutOf(s, 2000).width;
    s.letterSpacing = 0;
    const double plain = layoutOf(s, 2000).width;
    // The 2000-wide image keeps "Kerning" on one line in both layouts, so only the letter spacing
    // changes the width.
    EXPECT_NEAR(spaced - plain, 7 * 7, 1);  // seven letters, 7 pixels each
}

TEST(TextRenderer, EffectGeometryAndAlphas) {
    TextOverlaySettings s = bare();
    s.outerGlow = s.innerGlow = s.innerShadow = true;
    TextStylePlan plan = TextStylePlan::make(s, 1000, 800);
    ASSERT_TRUE(plan.outerGlow);
    EXPECT_DOUBLE_EQ(plan.outerGlow->radius, 4.4);
    // The glow's alpha of 0.1575 is 0.35 times 0.45; the opacity test below multiplies the same
    // product by 0.5.
    EXPECT_NEAR(plan.outerGlow->color.alphaF(), 0.1575, 1e-4);

    // A negative glow size still gives radius 1.5, and sizes of 0 still give the inner strokes
    // widths of 2 and above.
    s.outerGlowParams.size = -20;
    s.innerGlowParams.size = s.innerGlowParams.chokeSpread = 0;
    s.innerShadowParams.size = s.innerShadowParams.chokeSpread = 0;
    plan = TextStylePlan::make(s, 1000, 800);
    EXPECT_DOUBLE_EQ(plan.outerGlow->radius, 1.5);
    EXPECT_DOUBLE_EQ(plan.innerGlow->first.strokeWidth, 2);
    EXPECT_DOUBLE_EQ(plan.innerGlow->second.strokeWidth, 2.9);
    EXPECT_DOUBLE_EQ(plan.innerShadow->first.strokeWidth, 2);
    EXPECT_DOUBLE_EQ(plan.innerShadow->second.strokeWidth, 2.7);
    // The inner shadow's second pass is offset by 1.6 times 1.2.
    EXPECT_DOUBLE_EQ(plan.innerShadow->second.dx, 1.6 * 1.2);
}

TEST(TextRenderer, DropShadowOpacityAndBlurAreClampedAtUse) {
    TextOverlaySettings s = bare();
    s.dropShadow = true;
    // Each row sets opacity, size and spread and expects alpha and blur: opacity 2 gives 1, -1
    // gives 0, size -10 gives blur 0, and size 100000 gives maxShadowBlur.
    const struct {
        double opacity, size, spread;
        double alpha, blur;
    } rows[] = {{2, 3, 0, 1, 3}, {-1, 3, 0, 0, 3}, {0.65, -10, 0, 0.65, 0}, {0.5, 4, 50, 0.5, 8},
                {0.5, 100000, 0, 0.5, TextStylePlan::maxShadowBlur}};
    for (const auto& r : rows) {
        s.dropShadowParams.opacity = r.opacity;
        s.dropShadowParams.size = r.size;
        s.dropShadowParams.chokeSpread = r.spread;
        const TextStylePlan plan = TextStylePlan::make(s, 1000, 800);
        EXPECT_NEAR(plan.dropShadow->color.alphaF(), r.alpha, 1e-4) << r.opacity;
        EXPECT_DOUBLE_EQ(plan.dropShadow->blur, r.blur) << r.size;
    }
    // Limits apply only when the plan is made, and the stored size is left unchanged.
    EXPECT_EQ(s.dropShadowParams.size, 100000);  // the record keeps what it holds
}

TEST(TextRenderer, OpacityScalesTextOutlineLongShadowGlowAndBackgroundOnly) {
    TextOverlaySettings s = bare();
    s.opacity = 0.5;
    s.outline = s.dropShadow = s.longShadow = s.outerGlow = s.showBackground = s.emboss = s.overlaysMasks = true;
    const TextStylePlan plan = TextStylePlan::make(s, 1000, 800);
    // Opacity 0.5 halves the fill, the outline and the long shadow, which gives 0.175, so 0.35 at
    // full opacity, and the background, which gives 0.375, so 0.75 at full.
    EXPECT_NEAR(plan.finalFill.alphaF(), 0.5, 1e-4);
    EXPECT_NEAR(plan.outlineColor.alphaF(), 0.5, 1e-4);
    EXPECT_NEAR(plan.longShadow->alphaF(), 0.175, 1e-4);
    EXPECT_NEAR(plan.outerGlow->color.alphaF(), 0.35 * 0.45 * 0.5, 1e-4);
    EXPECT_NEAR(plan.background->alphaF(), 0.375, 1e-4);
    // The drop shadow keeps 0.65, so opacity does not scale it.
    EXPECT_NEAR(plan.dropShadow->color.alphaF(), 0.65, 1e-4);  // its colour's alpha is the effect's own

    // Drawn: half-opaque white text over black reads half as bright as opaque.
    TextOverlaySettings white = bare(QStringLiteral("I"));
    white.fontSize = 200;
    white.color = {1, 1, 1, 1};
    const Image black = frametest::flat(400, 400, 0, 0, 0);
    // The 200-point "I" covers the centre pixel (200, 200), so the probe reads the fill alone.
    const auto opaque = pixel(FrameTextRenderer().applyText(white, black), 200, 200);
    white.opacity = 0.5;
    const auto half = pixel(FrameTextRenderer().applyText(white, black), 200, 200);
    white.opacity = 7;  // clamped to 1
    EXPECT_EQ(pixel(FrameTextRenderer().applyText(white, black), 200, 200), opaque);
    EXPECT_EQ(opaque[0], 255);
    // Half of the linear light is about 188 in sRGB, which is why the expected range is 150 to 215
    // rather than around 128.
    EXPECT_GT(half[0], 150);  // half the linear light
    EXPECT_LT(half[0], 215);
}

TEST(TextRenderer, ShadowsAndGlowRunTheirWays) {
    // A tall white bar ("I") at the centre of a black image, y up.
    TextOverlaySettings s = bare(QStringLiteral("I"));
    s.fontSize = 200;
    s.color = {1, 1, 1, 1};
    s.outlineColor = {1, 0, 0, 1};
    const Image black = frametest::flat(400, 400, 0, 0, 0);
    // The plain letter's box gives the edges that the effect probes below are measured from.
    const QRect letter = changedBox(FrameTextRenderer().applyText(s, black), {0, 0, 0, 255});
    ASSERT_FALSE(letter.isEmpty());
    // In the y-up box, top() is the lowest row and bottom() the highest, so the two names are
    // swapped here to match their meaning.
    const int right = letter.right(), bottom = letter.top(), top = letter.bottom();

    // Long shadow: 18 copies in the outline colour, down and to the right, 28.8 pixels.
    s.longShadow = true;
    const Image longShadow = FrameTextRenderer().applyText(s, black);
    // The red outline colour shows in the red channel, 20 right of the letter and 10 below its
    // lowest row, but not above the letter or 35 to the right.
    EXPECT_GT(pixel(longShadow, right + 20, bottom - 10)[0], 40);
    EXPECT_EQ(pixel(longShadow, right + 20, top + 10)[0], 0);
    EXPECT_EQ(pixel(longShadow, right + 35, bottom - 10)[0], 0);  // it ends after 28.8
    s.longShadow = false;

    // Drop shadow offset (8, 8): up and to the right.
    s.dropShadow = true;
    // The last two parameters are the offset, as the comments beside these cases show, so this
    // shadow moves 8 right and 8 up.
    s.dropShadowParams = {0, 0, 1, 8, 8};
    const Image dropped = FrameTextRenderer().applyText(s, black);
    // The shadow shows 4 above the letter's top and not 4 below its bottom.
    EXPECT_GT(pixel(dropped, right + 4, top + 4)[0], 100);
    EXPECT_EQ(pixel(dropped, right + 4, bottom - 4)[0], 0);
    s.dropShadow = false;

    // Outer glow offset (0, -10): below the letter, not above.
    s.outerGlow = true;
    // An offset of -10 in y moves the glow below the letter, so it shows 8 pixels below the
    // letter's bottom but not 8 above its top.
    s.outerGlowParams = {8, 20, 1, 0, -10};
    const Image glow = FrameTextRenderer().applyText(s, black);
    EXPECT_GT(pixel(glow, (letter.left() + right) / 2, bottom - 8)[0], 20);
    EXPECT_EQ(pixel(glow, (letter.left() + right) / 2, top + 8)[0], 0);
}

TEST(TextRenderer, LongTextWrapsAndAlignmentPlacesTheLines) {
    const QString text = QStringLiteral("A rather long line that cannot fit then short");
    TextOverlaySettings s = bare(text);
    s.fontSize = 40;
    std::map<int, QRectF> lastLine;
    // Alignments 0 to 3 are left, centre, right and justified, and 7 is used to check a value
    // outside those.
    for (int alignment : {0, 1, 2, 3, 7}) {
        s.alignment = alignment;
        const TextGlyphLayout layout = layoutOf(s, 500);
        // No line may be wider than the wrap width of 0.85 times 500, which is 425.
        EXPECT_LE(layout.width, 0.85 * 500);
        const double lineHeight = QFontMetricsF(TextFontResolver::shared().resolve(s.fontName, QFont::Black).font(40))
                                      .lineSpacing();
        // A height over 2.5 line heights means the text wrapped onto at least three lines.
        EXPECT_GT(layout.height, 2.5 * lineHeight) << "wrapped to three lines or more";
        QPainterPath bottom;
        // The strip starts 0.9 of a line above the layout's bottom edge and is wide enough to take
        // in the whole last line.
        bottom.addRect(QRectF(-1000, layout.height - lineHeight * 0.9, 5000, lineHeight));
        lastLine[alignment] = layout.glyphs.intersected(bottom).boundingRect();
        EXPECT_GT(lastLine[alignment].width(), 0);
        // The last line must be more than 20 pixels narrower than the layout, so where it is
        // placed shows the alignment.
        EXPECT_LT(lastLine[alignment].width(), layout.width - 20);  // the last line is short
        if (alignment == 0) {
            EXPECT_LT(lastLine[alignment].left(), 5);
        }
        if (alignment == 2) {
            EXPECT_GT(lastLine[alignment].right(), layout.width - 5);
        }
        if (alignment == 1) {
            EXPECT_NEAR(lastLine[alignment].center().x(), layout.width / 2, 5);
        }
        if (alignment == 3) {
            // Lines before the last are stretched to the full width.
            QPainterPath second;
            // The strip from 1.1 to 1.9 line heights holds the second line, which a justified
            // layout stretches from edge to edge.
            second.addRect(QRectF(-1000, lineHeight * 1.1, 5000, lineHeight * 0.8));
            const QRectF line = layout.glyphs.intersected(second).boundingRect();
            EXPECT_LT(line.left(), 5);
            EXPECT_GT(line.right(), layout.width - 5);
        }
    }
    // Alignment 7 places the last line as alignment 1 does, and the justified last line is placed
    // as alignment 0 places it.
    EXPECT_EQ(lastLine[7], lastLine[1]);  // other values draw centred
    EXPECT_EQ(lastLine[3], lastLine[0]);  // a justified text's last line is not stretched
}

TEST(TextRenderer, TinyExtentsDrawIntoOnePixelAndTheExtentOriginIsKept) {
    TextOverlaySettings s = bare(QStringLiteral("X"));
    s.showBackground = true;
    s.backgroundColor = {1, 1, 1, 1};
    // The image is 0.3 by 0.2 pixels, less than one pixel in each direction.
    const Image tiny = Image::constantColor(Color(0, 0, 0, 1)).cropped(Rect(0, 0, 0.3, 0.2));
    const Image drawn = FrameTextRenderer().applyText(s, tiny);
    // The fractional extent is drawn into one whole pixel, and the white background box covers it.
    EXPECT_EQ(drawn.extent(), Rect(0, 0, 1, 1));
    EXPECT_GT(pixel(drawn, 0, 0)[0], 100);

    // An image lying at (100, 50): the text's anchor is in the image, the
    // result lies where the input did.
    const Image placed = frametest::flat(200, 100, 0, 0, 0).transformed(AffineTransform::translation(100, 50));
    // The result keeps the input's origin, (100, 50), and (200, 100), the centre of that extent,
    // lies inside the white box.
    const FrameTextRenderer::TextResult result = FrameTextRenderer().drawText(s, placed);
    EXPECT_EQ(result.image.extent(), Rect(100, 50, 200, 100));
    EXPECT_GT(pixel(result.image, 200, 100)[0], 100);  // the box around the centre
    ASSERT_TRUE(result.changedRegion);
    // The changed region must lie wholly inside the image's extent.
    EXPECT_TRUE(Rect(100, 50, 200, 100).intersected(*result.changedRegion) == *result.changedRegion);
}

TEST(TextRenderer, ABlendModeBlendsTheWholeStyledText) {
    // A rotated, glowing text multiplied over yellow: the rotated glow and
    // box are multiplied too, not only an upright copy of the final text.
    TextOverlaySettings s = bare(QStringLiteral("WIDE"));
    // At 90 degrees "WIDE" runs up the image, so the changed box is taller than it is wide.
    s.fontSize = 80;
    s.angle = 90;
    s.outerGlow = true;
    s.showBackground = true;
    s.backgroundColor = {0.2, 0.4, 1, 1};
    s.blendModeName = QStringLiteral("Multiply");
    const Image yellow = frametest::flat(600, 600, 230, 220, 40);
    const Image out = FrameTextRenderer().applyText(s, yellow);
    const QRect box = changedBox(out, {230, 220, 40, 255});
    // Turned a quarter: taller than wide, and nothing where upright text would reach.
    EXPECT_GT(box.height(), box.width() * 1.5);
    // A point 0.4 of the box's height right of the centre is where upright text would reach, and
    // it must still show the photo.
    EXPECT_TRUE(near(pixel(out, 300 + 0.4 * box.height(), 300), {230, 220, 40, 255}));
    // The box multiplies: never lighter than the photo, and blue times
    // yellow keeps the photo's little blue (normal blending would be blue).
    const auto boxPixel = pixel(out, box.left() + 3, 300);
    const std::array<int, 3> photo{230, 220, 40};
    for (std::size_t c = 0; c < 3; ++c) EXPECT_LE(boxPixel[c], photo[c] + 2);
    // Multiplying yellow by the box's blue, whose blue is 1, keeps the photo's blue of 40, so the
    // result stays below 45.
    EXPECT_LT(boxPixel[2], 45);
    // Normal blending of the same text differs there.
    s.blendModeName = QStringLiteral("Normal");
    EXPECT_FALSE(near(pixel(FrameTextRenderer().applyText(s, yellow), box.left() + 3, 300), boxPixel, 10));
}

// Huge values must not make drawing slow or make the result larger than the photo.
TEST(TextRenderer, HugeStoredValuesAreBoundedAtUseAndMemoryFollowsTheTextsBox) {
    TextOverlaySettings s = bare(QStringLiteral("Glow"));
    s.outerGlow = s.innerGlow = s.dropShadow = true;
    s.outerGlowParams.size = 100000;
    s.innerGlowParams.size = 100000;
    // The drop shadow's offset is 1e12 in x and -1e12 in y.
    s.dropShadowParams = {100000, 100000, 1, 1e12, -1e12};
    s.letterSpacing = 1e9;
    s.lineSpacing = 1e9;
    const Image photo = frametest::flat(300, 200, 128, 128, 128);
    const FrameTextRenderer::TextResult huge = FrameTextRenderer().drawText(s, photo);
    // However far the effects would reach, the result keeps the photo's extent.
    EXPECT_EQ(huge.image.extent(), photo.extent());
    frametest::toQImage(huge.image);  // renders in bounded time

    TextOverlaySettings big = bare(QStringLiteral("Big"));
    big.fontSize = 1e9;
    const TextStylePlan plan = TextStylePlan::make(big, 300, 200);
    // A font size of 1e9 is limited to 1200 when the plan is made.
    EXPECT_EQ(plan.fontSize, 1200);

    // A small text on a large photo changes only its own box.
    TextOverlaySettings small = bare(QStringLiteral("tag"));
    small.fontSize = 20;
    const Image large = frametest::flat(8000, 6000, 10, 10, 10);
    const FrameTextRenderer::TextResult r = FrameTextRenderer().drawText(small, large);
    ASSERT_TRUE(r.changedRegion);
    // A 20-point "tag" on an 8000 by 6000 photo must change an area under 4000 pixels, so only the
    // region around the text is redrawn.
    EXPECT_LT(r.changedRegion->width * r.changedRegion->height, 100 * 40);
}
