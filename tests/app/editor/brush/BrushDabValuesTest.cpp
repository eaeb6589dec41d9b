// What the tone, sponge, sharpen, bloom and mixer dabs do to a pixel: the
// direction and size of the change under the dab, none away from it.
#include "app/editor/brush/StudioBrushEngine.h"

#include "BrushEngineTestUtil.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace imaging;

namespace {

// Side length of the square test photo. Each dab is centred at (50, 50), the middle of the photo.
constexpr int kSide = 100;

// A photo as the editor holds it: sRGB bytes, opaque.
Image photo(const std::function<void(QPainter&)>& paint) {
    QImage q(kSide, kSide, QImage::Format_RGBA8888);
    // Black is filled before painting, so any area the painter skips stays black.
    q.fill(Qt::black);
    {
        // The painter lives in its own scope so it finishes before the scan lines are copied.
        QPainter p(&q);
        paint(p);
    }
    PixelBuffer b = PixelBuffer::allocate(kSide, kSide, PixelBuffer::Format::RGBA8);
    b.encoding = PixelBuffer::Encoding::SRGB;
    // Rows are copied one by one: each row takes the buffer's bytesPerRow bytes from the matching
    // QImage scan line.
    for (int y = 0; y < kSide; ++y) std::memcpy(b.data.data() + b.bytesPerRow() * y, q.constScanLine(y), b.bytesPerRow());
    return Image::fromPixels(std::move(b));
}

Image flat(QColor c) {
    return photo([c](QPainter& p) { p.fillRect(QRect(0, 0, kSide, kSide), c); });
}

// The sRGB colour of the pixel x columns from the left, y rows from the top.
QColor colourAt(const Image& image, int x, int y) { return brushtest::picture(image, image.extent()).pixelColor(x, y); }

BrushDabResult dab(StudioTool tool, const Image& on, double strength, const BrushDabSettings& settings = {},
                   double radius = 30) {
    // One engine is shared by every call. Each dab uses hardness 100 at (50, 50), with radius 30
    // unless another is given.
    static const StudioBrushEngine engine;
    return engine.apply(tool, on, QPointF(50, 50), radius, 100, strength, settings);
}

// sRGB level after `ev` stops of exposure in linear light.
int exposed(int level, double ev) {
    const double c = level / 255.0;
    // Decodes sRGB to linear, multiplies by 2^ev, caps at 1, then re-encodes and rounds. Example:
    // 128 decodes to about 0.216; 0.8 stops multiply that by about 1.74 to give about 0.376, which
    // encodes back to about 165.
    const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    const double l = std::min(linear * std::pow(2.0, ev), 1.0);
    const double s = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return int(std::lround(s * 255));
}

}  // namespace

TEST(BrushDabValues, DodgeLightensAndBurnDarkensByTheirExposure) {
    const Image grey = flat(QColor(128, 128, 128));
    struct Case {
        StudioTool tool;
        double strength;
        double ev;
    };
    for (const Case& c : {Case{StudioTool::dodge, 100, 0.8}, Case{StudioTool::burn, 100, -0.8},
                          Case{StudioTool::dodge, 50, 0.4}, Case{StudioTool::burn, 50, -0.4}}) {
        SCOPED_TRACE(rawValue(c.tool).toStdString() + " at " + std::to_string(int(c.strength)));
        const Image out = dab(c.tool, grey, c.strength).image;
        const QColor centre = colourAt(out, 50, 50);
        // Full strength: the exposure itself; half: halfway there, through the dab's opacity.
        const int full = exposed(128, c.ev);
        // The half-strength cases already carry half the exposure (0.4 stops). The result is
        // expected halfway between 128 and that level, within a wider tolerance of 10.
        const int expected = c.strength == 100 ? full : int(std::lround(128 + (exposed(128, c.ev) - 128) * 0.5));
        EXPECT_NEAR(centre.red(), expected, c.strength == 100 ? 4 : 10);
        EXPECT_EQ(centre.red(), centre.blue()) << "a grey stays grey";
        // (3, 3) lies far outside the 30-pixel radius around (50, 50).
        EXPECT_EQ(colourAt(out, 3, 3).red(), 128) << "nothing away from the dab";
    }
}

TEST(BrushDabValues, SpongeDrainsOrFeedsTheColour) {
    const Image red = flat(QColor(200, 60, 60));
    // Default settings drain the colour; only spongeSaturate switches the sponge to feeding.
    BrushDabSettings drain;
    const QColor drained = colourAt(dab(StudioTool::sponge, red, 100, drain).image, 50, 50);
    EXPECT_LE(std::abs(drained.red() - drained.green()), 4) << "no saturation left: grey";
    EXPECT_LE(std::abs(drained.green() - drained.blue()), 4);
    BrushDabSettings feed;
    feed.spongeSaturate = true;
    const QColor fed = colourAt(dab(StudioTool::sponge, red, 100, feed).image, 50, 50);
    // Red minus green starts at 200 − 60 = 140, and feeding must widen it by more than 30.
    EXPECT_GT(fed.red() - fed.green(), 140 + 30) << "more colour than the 140 it had";
    EXPECT_EQ(colourAt(dab(StudioTool::sponge, red, 100, feed).image, 3, 3), QColor(200, 60, 60));
}

TEST(BrushDabValues, SharpenSteepensAnEdgeUnderTheDab) {
    // Dark left half, light right half: the edge between columns 49 and 50.
    const Image edge = photo([](QPainter& p) {
        p.fillRect(QRect(0, 0, 50, kSide), QColor(80, 80, 80));
        p.fillRect(QRect(50, 0, 50, kSide), QColor(180, 180, 180));
    });
    const Image out = dab(StudioTool::sharpen, edge, 100).image;
    int brightest = 0, darkest = 255;
    // Columns 50–53 sit just on the light side of the edge and columns 46–49 just on the dark
    // side, all in the dab's middle row.
    for (int x = 50; x <= 53; ++x) brightest = std::max(brightest, colourAt(out, x, 50).red());
    for (int x = 46; x <= 49; ++x) darkest = std::min(darkest, colourAt(out, x, 50).red());
    EXPECT_GT(brightest, 180 + 6) << "the light side overshoots";
    EXPECT_LT(darkest, 80 - 6) << "the dark side undershoots";
    // Column 30 is 20 pixels left of the centre: inside the dab, but away from the edge.
    EXPECT_NEAR(colourAt(out, 30, 50).red(), 80, 2) << "flat areas stay as they were";
    // Row 3 is 47 pixels above the centre, beyond the radius of 30.
    EXPECT_EQ(colourAt(out, 50, 3).red(), 180) << "the edge outside the dab is untouched";
}

TEST(BrushDabValues, BloomGlowsAroundBrightAreas) {
    const Image spot = photo([](QPainter& p) {
        p.fillRect(QRect(0, 0, kSide, kSide), QColor(30, 30, 30));
        p.fillRect(QRect(45, 45, 10, 10), Qt::white);
    });
    // The white square spans columns and rows 45 to 54. A radius of 40 covers the square and the
    // area around it.
    const Image out = dab(StudioTool::bloom, spot, 100, {}, 40).image;
    // (60, 50) is five pixels right of the square's last column.
    EXPECT_GT(colourAt(out, 60, 50).red(), 30 + 15) << "the glow reaches beside the white square";
    EXPECT_GE(colourAt(out, 50, 50).red(), 250) << "the square stays white";
    EXPECT_EQ(colourAt(out, 2, 2).red(), 30) << "nothing away from the dab";
}

TEST(BrushDabValues, TheMixerBlendsThePaintWithThePickedColour) {
    const Image blue = flat(QColor(0, 0, 255));
    auto centreWith = [&](double mix) {
        BrushDabSettings s;
        s.paintColor = RGBAColor{1, 0, 0, 1};
        s.mixerMix = mix;
        // Full load and no wetness leave the mix as the only variable: 0 gives the paint colour,
        // and 100 gives the blue under the dab.
        s.mixerLoad = 100;
        s.mixerWet = 0;
        return colourAt(dab(StudioTool::mixerBrush, blue, 100, s).image, 50, 50);
    };
    const QColor paint = centreWith(0), half = centreWith(50), picked = centreWith(100);
    EXPECT_GT(paint.red(), 150) << "all paint: strongly red";
    EXPECT_GT(half.red(), 40);
    EXPECT_LT(half.red(), paint.red());
    EXPECT_GT(half.blue(), paint.blue());
    EXPECT_LE(picked.red(), 8) << "all picked colour: still blue";
    EXPECT_GE(picked.blue(), 230);
}
