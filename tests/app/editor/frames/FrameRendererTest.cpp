#include "app/editor/frames/FrameDecorations.h"
#include "app/editor/frames/FrameGeometry.h"
#include "app/editor/frames/FrameTextRenderer.h"
#include "app/editor/text/TextFontResolver.h"
#include "platform/imaging/Filters.h"

#include "FrameTestUtil.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace imaging;
using frametest::near;
using frametest::pixel;
using S = PhotoFrameStyle;

namespace {

// A flat red photo: every probe knows what the photo looks like.
constexpr std::array<int, 4> kRed{200, 30, 40, 255};
Image redPhoto(int w, int h) { return frametest::flat(w, h, 200, 30, 40); }

std::array<int, 4> grey(int v) { return {v, v, v, 255}; }

}  // namespace

TEST(FrameRenderer, CanvasSizesAndPhotoPlacement) {
    const struct {
        S style;
        int w, h;
        Rect canvas;
        Point photoAt;
    } rows[] = {
        {S::polaroid, 1000, 800, Rect(0, 0, 1080, 928), {40, 88}},
        {S::cornerBracketsWhite, 1000, 800, Rect(0, 0, 1030, 830), {15, 15}},
        {S::letterboxCinema, 1000, 800, Rect(0, 0, 1000, 1088), {0, 144}},
        {S::thinWhite, 100, 80, Rect(0, 0, 124, 104), {12, 12}},  // the 12-pixel minimum
        // Fractional margins (45, 45, 45, 58.5): the canvas is truncated and
        // the photo lies at whole pixels.
        {S::scrapbook, 1000, 800, Rect(0, 0, 1090, 903), {45, 58}},
    };
    const FrameTextRenderer renderer;
    for (const auto& r : rows) {
        const Image framed = renderer.applyFrame(r.style, redPhoto(r.w, r.h));
        EXPECT_EQ(framed.extent(), r.canvas) << rawValue(r.style).toStdString();
        // The photo's edges (midway, clear of corner decorations), and nothing of it just outside.
        const double midX = r.photoAt.x + r.w / 2, midY = r.photoAt.y + r.h / 2;
        EXPECT_TRUE(near(pixel(framed, r.photoAt.x, midY), kRed)) << rawValue(r.style).toStdString();
        EXPECT_TRUE(near(pixel(framed, r.photoAt.x + r.w - 1, midY), kRed));
        EXPECT_TRUE(near(pixel(framed, midX, r.photoAt.y), kRed));
        EXPECT_TRUE(near(pixel(framed, midX, r.photoAt.y + r.h - 1), kRed));
        if (r.photoAt.x > 0) {
            EXPECT_FALSE(near(pixel(framed, r.photoAt.x - 1, midY), kRed, 30));
        }
        EXPECT_FALSE(near(pixel(framed, midX, r.photoAt.y - 1), kRed, 30));
        EXPECT_FALSE(near(pixel(framed, midX, r.photoAt.y + r.h), kRed, 30));
    }
}

TEST(FrameRenderer, NoneIsTheInputAndEveryOtherFrameGrowsTheRightSides) {
    const FrameTextRenderer renderer;
    const Image photo = redPhoto(300, 200);
    EXPECT_TRUE(renderer.applyFrame(S::none, photo).isSameRecipe(photo));
    for (S style : allCases<S>()) {
        if (style == S::none) continue;
        const Rect e = renderer.applyFrame(style, photo).extent();
        const FrameMetrics m = FrameGeometry::metrics(style, 300, 200);
        const bool onlyWider = m.top == 0 && m.bottom == 0;
        const bool onlyTaller = m.left == 0 && m.right == 0;
        EXPECT_EQ(e.width > 300, !onlyTaller) << rawValue(style).toStdString();
        EXPECT_EQ(e.height > 200, !onlyWider) << rawValue(style).toStdString();
        if (onlyWider) {
            EXPECT_EQ(e.height, 200);
        }
        if (onlyTaller) {
            EXPECT_EQ(e.width, 300);
        }
    }
    for (S style : {S::letterboxThinV, S::letterboxMidV, S::letterboxThickV})
        EXPECT_EQ(renderer.applyFrame(style, photo).extent().height, 200);
    for (S style : {S::letterboxThinH, S::letterboxMidH, S::letterboxThickH, S::letterboxCinema, S::colorBarRed,
                    S::colorBarBlue})
        EXPECT_EQ(renderer.applyFrame(style, photo).extent().width, 300);
}

TEST(FrameRenderer, BackgroundsAndHairlines) {
    const FrameTextRenderer renderer;
    const Image photo = redPhoto(400, 300);
    // thinWhite: white 0.97 around, a hairline of black 0.15 right outside the photo.
    const Image white = renderer.applyFrame(S::thinWhite, photo);  // margins 12
    EXPECT_TRUE(near(pixel(white, 3, 3), grey(247)));
    EXPECT_TRUE(near(pixel(white, 11, 100), grey(210), 3));  // 0.97 under black 0.15
    EXPECT_TRUE(near(pixel(white, 10, 100), grey(247)));
    // letterboxCinema: the hairline just below and above the photo is white 0.35 over 0.08.
    const Image cinema = renderer.applyFrame(S::letterboxCinema, photo);  // bars of 54
    EXPECT_TRUE(near(pixel(cinema, 200, 20), grey(20)));
    EXPECT_TRUE(near(pixel(cinema, 200, 53), grey(102), 3));
    // neonBlue: a cyan hairline on dark blue.
    const Image neon = renderer.applyFrame(S::neonBlue, photo);
    const auto n = pixel(neon, 11, 150);
    EXPECT_LT(n[0], 40);
    EXPECT_GT(n[1], 190);
    EXPECT_GT(n[2], 190);
}

TEST(FrameRenderer, BracketsAreSquareCappedWithNoHairline) {
    const FrameTextRenderer renderer;
    // 1000 x 800: margins 15, t = 40, brackets 48 long and 4.8 thick, centred
    // on the photo's edges: x 12.6 to 17.4 along the left, ending at 764.6 and 65.4.
    const Image framed = renderer.applyFrame(S::cornerBracketsBlack, redPhoto(1000, 800));
    const std::array<int, 4> black{0, 0, 0, 255};
    EXPECT_TRUE(near(pixel(framed, 13, 790), black));
    EXPECT_TRUE(near(pixel(framed, 16, 790), black));   // over the photo
    EXPECT_TRUE(near(pixel(framed, 18, 790), kRed));     // beyond the thickness
    EXPECT_TRUE(near(pixel(framed, 16, 766), black));    // the square cap reaches 2.4 further
    EXPECT_TRUE(near(pixel(framed, 16, 762), kRed));     // past the bracket's end
    EXPECT_TRUE(near(pixel(framed, 64, 814), black));
    EXPECT_TRUE(near(pixel(framed, 67, 814), kRed));
    // No hairline between the brackets: the background right next to the photo.
    EXPECT_TRUE(near(pixel(framed, 14, 400), grey(20)));
    EXPECT_TRUE(near(pixel(framed, 500, 14), grey(20)));
}

TEST(FrameRenderer, RoundedSoftCutsThePhotosCorners) {
    const FrameTextRenderer renderer;
    const Image framed = renderer.applyFrame(S::roundedSoft, redPhoto(1000, 800));  // t = 25
    EXPECT_TRUE(near(pixel(framed, 25, 25), grey(247)));         // the corner, cut away
    EXPECT_TRUE(near(pixel(framed, 25 + 25, 26), kRed));         // along the edge
    EXPECT_TRUE(near(pixel(framed, 27, 27), grey(247), 10));     // outside the arc about (50, 50)
    EXPECT_TRUE(near(pixel(framed, 36, 36), kRed));              // inside it
    EXPECT_TRUE(near(pixel(framed, 500, 400), kRed));
}

TEST(FrameRenderer, PolaroidCaptionIsDrawnEvenWithoutItsFont) {
    // Families without the caption's font or its stand-in.
    const TextFontResolver withoutCaptionFont({QStringLiteral("DejaVu Sans")});
    const FrameLayout layout = FrameGeometry::layout(S::polaroid, 1000, 800);
    const FrameDecorations::Caption fallback = FrameDecorations::caption(layout, withoutCaptionFont);
    EXPECT_TRUE(fallback.isFallbackFont);
    EXPECT_EQ(QFontInfo(fallback.font).family(), QStringLiteral("DejaVu Sans"));
    ResolvedFont system;
    system.family = QStringLiteral("DejaVu Sans");
    EXPECT_NEAR(QFontMetricsF(fallback.font).height(), QFontMetricsF(system.font(16)).height(), 0.01);
    EXPECT_EQ(fallback.font.weight(), QFont::Medium);

    const TextFontResolver installed({QStringLiteral("DejaVu Sans"), QStringLiteral("Comic Neue")});
    const FrameDecorations::Caption named = FrameDecorations::caption(layout, installed);
    EXPECT_FALSE(named.isFallbackFont);
    EXPECT_EQ(QFontInfo(named.font).family(), QStringLiteral("Comic Neue"));
    EXPECT_GT(named.width, fallback.width);  // 28 pixels (0.7 t) against 16

    // Either way dark caption pixels lie low in the deep bottom margin (88),
    // horizontally centred.
    for (const TextFontResolver* fonts : {&withoutCaptionFont, &installed}) {
        const FrameTextRenderer renderer(nullptr, fonts);
        const QImage framed = frametest::toQImage(renderer.applyFrame(S::polaroid, redPhoto(1000, 800)));
        int dark = 0, minX = 10000, maxX = 0;
        for (int row = 928 - 88; row < 928; ++row)
            for (int x = 0; x < 1080; ++x)
                if (qRed(framed.pixel(x, row)) < 150) {
                    ++dark;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        EXPECT_GT(dark, 50);
        EXPECT_NEAR((minX + maxX) / 2.0, 540, 4);
    }
}

TEST(FrameRenderer, TexturesShowThroughATransparentPhoto) {
    const FrameTextRenderer renderer;
    // A clear photo: the wood grain runs on under it, bars of 2 every 7 pixels.
    const Image clear = imaging::constantColor(Color(0, 0, 0, 0)).cropped(Rect(0, 0, 600, 400));
    const Image wood = renderer.applyFrame(S::wood, clear);  // margins 36
    const auto bar = pixel(wood, 301, 200), between = pixel(wood, 304, 200);
    EXPECT_TRUE(near(pixel(wood, 301, 5), bar));  // the same bar in the margin
    EXPECT_LT(bar[0], between[0]);
    const auto background = FrameDecorations::backgroundColor(S::wood);
    EXPECT_TRUE(near(between, {background.red(), background.green(), background.blue(), 255}));
    // The grain is the same inside the middle and in the bands around it.
    EXPECT_TRUE(near(pixel(wood, 301, 390), bar));

    // Newsprint: ruled rows (y = 8, 14, ...) that stop 4 pixels short of the sides.
    const Image news = renderer.applyFrame(S::newspaper, clear);  // margins 15, canvas 630 x 430
    const auto paper = pixel(news, 100, 10);
    const auto ruled = pixel(news, 100, 13);  // the line at 14 covers a quarter of rows 13 and 14
    EXPECT_FALSE(near(ruled, paper, 1));
    EXPECT_TRUE(near(pixel(news, 300, 199), ruled));  // row 199: the line at 200, under the photo
    EXPECT_TRUE(near(pixel(news, 2, 13), paper));      // short of the side
    EXPECT_TRUE(near(pixel(news, 627, 13), paper));
}

TEST(FrameRenderer, ThePhotoKeepsItsDepthAndIsNotResampled) {
    // Values between 8-bit steps survive framing exactly.
    PixelBuffer b = PixelBuffer::allocate(64, 48, PixelBuffer::Format::RGBA32F);
    b.encoding = PixelBuffer::Encoding::Linear;
    b.premultiplied = true;
    auto* f = reinterpret_cast<float*>(b.data.data());
    for (int i = 0; i < 64 * 48; ++i) {
        f[i * 4 + 0] = 0.2001f + 0.0001f * float(i % 64);
        f[i * 4 + 1] = 0.5f;
        f[i * 4 + 2] = 0.7003f;
        f[i * 4 + 3] = 1;
    }
    const Image photo = Image::fromPixels(std::move(b));
    const Image framed = FrameTextRenderer().applyFrame(S::galleryBlack, photo);  // margins 28
    for (const Point p : {Point{0.5, 0.5}, Point{31.5, 20.5}, Point{63.5, 47.5}}) {
        const auto in = frametest::context().readPixel(photo, p);
        const auto out = frametest::context().readPixel(framed, Point{p.x + 28, p.y + 28});
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(out[std::size_t(c)], in[std::size_t(c)]);
    }
}

TEST(FrameRenderer, CanvasesOverTheLimitGiveTheInputBack) {
    // 29000 wide in thickWhite: 29000 + 2 x 2320 = 33640 > 30000.
    const Image wide = redPhoto(29000, 40);
    const FrameLayout layout = FrameGeometry::layout(S::thickWhite, 29000, 40);
    EXPECT_EQ(layout.canvasWidth, 33640);
    EXPECT_FALSE(FrameGeometry::fitsLimit(layout));
    EXPECT_TRUE(FrameTextRenderer().applyFrame(S::thickWhite, wide).isSameRecipe(wide));
    EXPECT_TRUE(FrameGeometry::fitsLimit(FrameGeometry::layout(S::thinWhite, 28000, 40)));
}

TEST(FrameRenderer, APreviewAtScaleShowsTheSameFrame) {
    const FrameTextRenderer renderer;
    const Image photo = redPhoto(800, 600);
    const Image full = renderer.applyFrame(S::polaroid, photo);  // 864 x 702
    const Image half = renderer.applyFrame(S::polaroid, redPhoto(400, 300), 800, 600, 0.5);
    EXPECT_EQ(full.extent(), Rect(0, 0, 864, 702));
    EXPECT_EQ(half.extent(), Rect(0, 0, 432, 351));
    for (const Point p : {Point{10, 10}, Point{200, 150}, Point{420, 340}, Point{16, 35}})
        EXPECT_TRUE(near(pixel(half, p.x, p.y), pixel(full, 2 * p.x, 2 * p.y), 3)) << p.x << "," << p.y;
}
