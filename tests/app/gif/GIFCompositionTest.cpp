/*
 * Checks the pure layout helpers of GIFComposition and GIFSceneFrameCompositor with table cases,
 * and checks their drawing functions by sampling pixels of the rendered output. The helpers work
 * in bottom-left coordinates, while QImage rows count from the top, so many probe rows are written
 * as a height minus an offset. Scene-frame tests find the holes first and then check that picture
 * colour shows inside them and not outside. The last test composes the same frame with and without
 * a caption and compares the two images.
 */
#include "app/gif/ops/GIFComposition.h"
#include "app/gif/ops/GIFSceneFrameCompositor.h"

#include <gtest/gtest.h>

namespace {

// Each case passes a mode, a manual width and height, and frame sizes in order, where std::nullopt
// is a frame whose size could not be read. Together the cases cover the clamp to 1 and to 65535,
// ties broken by order, an unreadable frame being skipped, and the 320 × 320 fallback when there
// are no frames.
TEST(GIFComposition, ResolvesTheOutputSize) {
    using S = std::optional<QSize>;
    struct Case {
        const char* name;
        GIFSizeMode mode;
        // Only the manual cases set real values; the fit cases pass 1 × 1.
        int w, h;
        std::vector<S> sizes;
        QSize expected;
    };
    const std::vector<Case> cases = {
        {"manual 0 × 0 is 1 × 1", GIFSizeMode::manual, 0, 0, {}, {1, 1}},
        {"manual is capped at the GIF limit", GIFSizeMode::manual, 100000, 70000, {}, {65535, 65535}},
        {"equal areas: the first wins", GIFSizeMode::fitLargest, 1, 1, {QSize(100, 400), QSize(200, 200)}, {100, 400}},
        {"fit first skips an unreadable first", GIFSizeMode::fitFirst, 1, 1, {std::nullopt, QSize(640, 480)}, {640, 480}},
        {"fit smallest", GIFSizeMode::fitSmallest, 1, 1, {QSize(640, 480), QSize(20, 30), QSize(10, 60)}, {20, 30}},
        {"no frames: 320 × 320", GIFSizeMode::fitLargest, 1, 1, {}, {320, 320}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GIFComposition::resolvedOutputSize(c.mode, c.w, c.h, c.sizes), c.expected) << c.name;
}

TEST(GIFComposition, PlacesTheCaption) {
    const QSizeF canvas(400, 300), text(100, 20);
    // Bottom-left coordinates: align 0 is 12 from the left and the top, 8 from the right and bottom.
    EXPECT_EQ(GIFComposition::captionOrigin(canvas, text, 0, false, 0, 1), QPointF(12, 300 - 20 - 12));
    // Align 4 centres the text: (400 − 100) / 2 = 150 and (300 − 20) / 2 = 140.
    EXPECT_EQ(GIFComposition::captionOrigin(canvas, text, 4, false, 0, 1), QPointF(150, 140));
    // Align 8 is the bottom-right cell: x = 400 − 100 − 12 = 288, and y = 12 measured up from the
    // bottom edge.
    EXPECT_EQ(GIFComposition::captionOrigin(canvas, text, 8, false, 0, 1), QPointF(400 - 100 - 12, 12));
    // Marquee over four frames: 400, 275, 150, 25.
    const double xs[] = {400, 275, 150, 25};
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(GIFComposition::captionOrigin(canvas, text, 7, true, i, 4).x(), xs[i]);
    // A tenfold larger argument gives only about 4.4 times the pixel size (18 against 80).
    EXPECT_DOUBLE_EQ(GIFComposition::captionPixelSize(100), 18);
    EXPECT_DOUBLE_EQ(GIFComposition::captionPixelSize(1000), 80);
}

// Whitespace-only text never applies. With currentOnly set, the caption applies only when the
// second argument equals the third (1 vs 2 fails, 2 vs 2 passes).
TEST(GIFComposition, CaptionAppliesByTextAndSelection) {
    GIFComposition::Caption c;
    c.text = "   ";
    EXPECT_FALSE(GIFComposition::captionApplies(c, 0, 0));
    c.text = " hi ";
    EXPECT_TRUE(GIFComposition::captionApplies(c, 3, 0));
    c.currentOnly = true;
    EXPECT_FALSE(GIFComposition::captionApplies(c, 1, 2));
    EXPECT_TRUE(GIFComposition::captionApplies(c, 2, 2));
}

TEST(GIFComposition, StretchesAndDrawsTheCaption) {
    QImage wide(500, 100, QImage::Format_ARGB32);
    wide.fill(Qt::black);
    // 500 × 100 is forced into 320 × 320, so the black fill reaches row 5 and is not padded.
    const QImage out = GIFComposition::resize(wide, {320, 320});
    EXPECT_EQ(out.size(), QSize(320, 320));
    EXPECT_EQ(qRed(out.pixel(160, 5)), 0);  // stretched, not letterboxed: no transparent band
    EXPECT_EQ(qAlpha(out.pixel(160, 5)), 255);

    GIFComposition::Caption c;
    c.text = "HELLO";
    c.align = 7;  // bottom centre
    const QImage captioned = GIFComposition::drawText(out, 0, c, 1);
    int whiteTop = 0, whiteBottom = 0;
    // Counts bright pixels in the upper and lower halves of the QImage rows; a bottom-centre
    // caption must put every white glyph pixel at row 160 or below.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x)
            if (qRed(captioned.pixel(x, y)) > 200) (y < 160 ? whiteTop : whiteBottom)++;
    EXPECT_EQ(whiteTop, 0);
    EXPECT_GT(whiteBottom, 100);
}

TEST(GIFSceneFrameCompositor, HolesAndLenses) {
    using namespace GIFSceneFrameCompositor;
    // Holes come back in bottom-left coordinates scaled to the given canvas.
    EXPECT_EQ(hole(GIFSceneFrameKind::retroTV, {400, 300}), QRectF(48, 84, 304, 186));
    const QRectF left = hole(GIFSceneFrameKind::binoculars, {500, 400});
    EXPECT_TRUE(hasSecondHole(GIFSceneFrameKind::binoculars));
    EXPECT_FALSE(hasSecondHole(GIFSceneFrameKind::retroTV));
    // The second lens sits 40 to the right of the first lens's right edge.
    EXPECT_DOUBLE_EQ(secondHole(left, {500, 400}).x(), left.x() + left.width() + 40);

    QImage content(50, 50, QImage::Format_ARGB32);
    content.fill(Qt::red);
    // An equal cacheKey shows that kind none hands back the content image itself rather than a
    // redrawn copy.
    EXPECT_EQ(apply(GIFSceneFrameKind::none, content, {400, 300}, 0).cacheKey(), content.cacheKey());
    const QImage tv = apply(GIFSceneFrameKind::retroTV, content, {400, 300}, 0);
    EXPECT_EQ(tv.size(), QSize(400, 300));
    // The hole's centre (top-left y = 300 − 84 − 93) shows the picture; the corner does not.
    EXPECT_EQ(tv.pixelColor(200, 123).red(), 255);
    EXPECT_NE(tv.pixelColor(2, 2).red(), 255);
    const QImage bino = apply(GIFSceneFrameKind::binoculars, content, {500, 400}, 0);
    const QRectF right = secondHole(left, {500, 400});
    // Each lens centre is turned into an image row with 400 − y before sampling.
    EXPECT_EQ(bino.pixelColor(int(left.center().x()), int(400 - left.center().y())).red(), 255);
    EXPECT_EQ(bino.pixelColor(int(right.center().x()), int(400 - right.center().y())).red(), 255);
    // Between the lenses: no picture.
    EXPECT_NE(bino.pixelColor(int(left.right() + 20), int(400 - left.center().y())).red(), 255);
}

TEST(GIFSceneFrameCompositor, SnowRepeatsPerIndex) {
    using namespace GIFSceneFrameCompositor;
    // The specks are deterministic: the same index gives the same list and another index gives a
    // different one.
    EXPECT_EQ(snowSpecks(0, {300, 200}), snowSpecks(0, {300, 200}));
    EXPECT_NE(snowSpecks(0, {300, 200}), snowSpecks(1, {300, 200}));
    EXPECT_EQ(snowSpecks(5, {300, 200}).size(), 28u);
    // Kind none gives a 120 × 90 thumbnail whatever size is asked for, while a real kind follows
    // the requested 72 × 56.
    EXPECT_EQ(thumbnail(GIFSceneFrameKind::none, {72, 56}).size(), QSize(120, 90));
    EXPECT_EQ(thumbnail(GIFSceneFrameKind::keyhole, {72, 56}).size(), QSize(72, 56));
    // Every kind draws, even on a tiny canvas.
    QImage content(10, 10, QImage::Format_ARGB32);
    content.fill(Qt::blue);
    // A 3 × 2 canvas is smaller than most hole margins; every kind must still return an image.
    for (GIFSceneFrameKind k : allCases<GIFSceneFrameKind>())
        EXPECT_FALSE(apply(k, content, {3, 2}, 1).isNull()) << rawValue(k).toStdString();
}

}  // namespace

// A caption in any corner stays whole inside the scene frame's hole: as many
// of its pixels show as when it sits in the middle.
TEST(GIFComposition, CaptionsNearTheEdgeOfASceneFrameShowWhole) {
    QImage black(320, 320, QImage::Format_ARGB32);
    black.fill(Qt::black);
    // Returns how many pixels' red channel differs by more than 60 between the captioned frame and
    // the same frame without a caption.
    auto captionPixels = [&](GIFSceneFrameKind kind, int align) {
        GIFComposition::Settings s;
        s.canvas = {320, 320};
        s.scene = kind;
        const QImage bare = GIFComposition::composeFrame(black, 0, s);
        s.caption.text = "HI";
        s.caption.align = align;
        const QImage with = GIFComposition::composeFrame(black, 0, s);
        int n = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 320; ++x)
                if (std::abs(qRed(with.pixel(x, y)) - qRed(bare.pixel(x, y))) > 60) ++n;
        return n;
    };
    for (GIFSceneFrameKind kind : {GIFSceneFrameKind::washingMachine, GIFSceneFrameKind::retroTV,
                                   GIFSceneFrameKind::binoculars, GIFSceneFrameKind::keyhole,
                                   GIFSceneFrameKind::airplaneWindowInside}) {
        const int middle = captionPixels(kind, 4);
        // ASSERT stops the whole test if the centred caption hardly shows, because the 80 % bar
        // below would then prove nothing.
        ASSERT_GT(middle, 20) << rawValue(kind).toStdString();
        for (int align : {0, 2, 6, 8})
            EXPECT_GT(captionPixels(kind, align), middle * 8 / 10) << rawValue(kind).toStdString() << " align " << align;
    }
    // Without a scene frame the caption keeps its 12-point margins on the whole picture.
    EXPECT_EQ(GIFComposition::visibleContentRect(GIFSceneFrameKind::none, {400, 300}), QRectF(0, 0, 400, 300));
}
