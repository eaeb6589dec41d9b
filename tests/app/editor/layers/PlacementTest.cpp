#include "LayerTestSupport.h"
#include "TestPaths.h"

#include "app/editor/layers/MagnifierLens.h"
#include "app/editor/layers/PlacementOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/tools/ToolsPart.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

using imaging::Color;
using imaging::Image;
using imaging::Point;
using imaging::Rect;
using layertest::EditorRig;

namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Left half black, right half white: what a lens shows tells where it looked.
Image halves(double w, double h) {
    const Image black = imaging::constantColor(Color(0, 0, 0, 1)).cropped(Rect(0, 0, w / 2, h));
    const Image white = imaging::constantColor(Color(1, 1, 1, 1)).cropped(Rect(w / 2, 0, w / 2, h));
    return imaging::sourceOverCompositing(white, black);
}

QImage plainPicture(int w, int h, QColor c) {
    QImage p(w, h, QImage::Format_ARGB32);
    p.fill(c);
    return p;
}

}  // namespace

TEST(Magnifier, LensGeometryZoomAndRim) {
    EditorRig rig(100, 80);
    const auto ctx = rig.e().processor.context();
    const Image source = halves(1000, 800);
    const auto px = [&](const Image& img, double x, double y) { return ctx->readPixel8(img, Point{x, y}); };
    struct Case {
        const char* name;
        double zoom;
        double probeX;  // inside the lens, 30 px left of the centre at x = 520
        Pixel expected;
    };
    // The centre is 20 px right of the black-white edge. At zoom 2 the probe 30 px left
    // of the centre shows what lies 15 px left of it: still white. At zoom 1 it shows itself: black.
    for (const Case& c : {Case{"zoom 2", 2, 490, {255, 255, 255, 255}}, Case{"zoom 1", 1, 490, {0, 0, 0, 255}}}) {
        const auto lensed = magnifiedImage(source, Point{520, 400}, 220, c.zoom);
        ASSERT_TRUE(lensed) << c.name;
        EXPECT_EQ(lensed->extent(), source.extent()) << c.name;
        EXPECT_EQ(px(*lensed, c.probeX, 400), c.expected) << c.name;
        // Beyond r + 2 the photo is left exactly as it was.
        EXPECT_EQ(px(*lensed, 520 - 113, 400), px(source, 520 - 113, 400)) << c.name;
        EXPECT_EQ(px(*lensed, 5, 5), px(source, 5, 5)) << c.name;
        // The rim lightens the black just outside the lens.
        EXPECT_GT(px(*lensed, 520 - 110.5, 400)[0], 60) << c.name;
    }
}

TEST(Magnifier, PictureToLookAt) {
    EditorRig rig(100, 80);
    // Stripes of two colours, so the enlargement shows.
    Image stripes = imaging::constantColor(Color(0.2f, 0.3f, 0.6f, 1)).cropped(Rect(0, 0, 400, 300));
    for (int x = 0; x < 400; x += 20)
        stripes = imaging::sourceOverCompositing(
            imaging::constantColor(Color(0.9f, 0.8f, 0.2f, 1)).cropped(Rect(x, 0, 10, 300)), stripes);
    const auto lensed = magnifiedImage(stripes, Point{200, 150}, 160, 2.5);
    ASSERT_TRUE(lensed);
    const QImage shot = rig.e().processor.makeCGImage(*lensed, 400);
    QDir().mkpath(TestPaths::buildDir() + QStringLiteral("/screenshots"));
    shot.save(TestPaths::buildDir() + QStringLiteral("/screenshots/layers-magnifier.png"));
    // Inside the lens a stripe is 25 px wide instead of 10; outside unchanged.
    const auto px = [&](double x, double y) { return rig.e().processor.context()->readPixel8(*lensed, Point{x, y}); };
    EXPECT_EQ(px(200 + 20, 150), px(200 + 2, 150));
    EXPECT_EQ(px(5, 5), rig.e().processor.context()->readPixel8(stripes, Point{5, 5}));
}

TEST(Magnifier, NotAPositiveNumberDoesNothing) {
    const Image source = halves(100, 80);
    for (const auto& [d, z] : std::vector<std::pair<double, double>>{
             {220, 0}, {220, -1}, {0, 2}, {-5, 2}, {std::nan(""), 2}, {220, INFINITY}})
        EXPECT_FALSE(magnifiedImage(source, Point{50, 40}, d, z)) << d << " " << z;
}

TEST(Magnifier, EditorPlacesItAndCommitsOneStep) {
    EditorRig rig(1000, 800, false);
    ImageEditorViewModel& e = rig.e();
    // A white dot at (250, 600) (y up), shown larger at (0.25, 0.25) from the top.
    const Image dot = imaging::constantColor(Color(1, 1, 1, 1)).cropped(Rect(245, 595, 10, 10));
    e.replaceWorkingImage(imaging::sourceOverCompositing(dot, *e.currentSourceImage()), true);
    EXPECT_EQ(rig.photoPixel(258, 600)[0], 0);
    placeMagnifier(e, QPointF(0.25, 0.25));
    EXPECT_EQ(rig.photoPixel(258, 600)[0], 255);  // 8 px out shows what lay 4 px out
    EXPECT_EQ(e.statusText.get(), QString::fromUtf8("Magnifier ×2.0"));
    EXPECT_EQ(e.imagePixelSize(), QSizeF(1000, 800));
    EXPECT_TRUE(e.canUndo.get());

    e.tools().magnifierZoom = 0;
    e.statusText = QString();
    placeMagnifier(e, QPointF(0.5, 0.5));
    EXPECT_EQ(e.statusText.get(), QString());

    ImageEditorViewModel empty(rig.clock);
    placeMagnifier(empty);
    EXPECT_EQ(empty.statusText.get(), QString());
}

TEST(Sticker, BakedFromTheBottomLeftAndGrowsThePhoto) {
    struct Case {
        const char* name;
        QPointF at;
        QSize picture;
        Point inside, outside;
        Rect extent;
    };
    // 500 px wide on a 1000 px photo: scaled by 0.44 to 220 px, centred at (500, 200).
    for (const Case& c : {Case{"quarter up", {0.5, 0.25}, {500, 250}, {500 + 105, 200}, {500 + 115, 200},
                               Rect(0, 0, 1000, 800)},
                          Case{"tall near the top", {0.5, 0.95}, {100, 400}, {500, 800 + 300}, {500 + 120, 760},
                               Rect(0, 0, 1000, 760 + 440)}}) {
        EditorRig rig(1000, 800, false);
        ImageEditorViewModel& e = rig.e();
        bakeStickerIntoImage(e, plainPicture(c.picture.width(), c.picture.height(), Qt::white), c.at);
        EXPECT_EQ(e.statusText.get(), "Sticker baked into photo") << c.name;
        EXPECT_EQ(rig.photoPixel(c.inside.x, c.inside.y)[0], 255) << c.name;
        EXPECT_EQ(rig.photoPixel(c.outside.x, c.outside.y)[0], 0) << c.name;
        EXPECT_EQ(e.currentSourceImage()->extent().integral(), c.extent) << c.name;
        EXPECT_TRUE(e.canUndo.get()) << c.name;
    }
}

TEST(Sticker, RefusalsAndLayers) {
    EditorRig rig(1000, 800, false);
    ImageEditorViewModel& e = rig.e();
    bakeStickerIntoImage(e, QImage(), QPointF(0.5, 0.5));
    EXPECT_FALSE(e.canUndo.get());
    // 1 × 1000 pixels at 220 px wide would be 220000 px tall.
    bakeStickerIntoImage(e, plainPicture(1, 1000, Qt::white), QPointF(0.5, 0.5));
    EXPECT_EQ(e.statusText.get(), "Sticker not baked: the photo would be larger than 30000 pixels on a side");
    EXPECT_FALSE(e.canUndo.get());

    placeSticker(e, plainPicture(100, 50, Qt::red), QPointF(0.3, 0.4));
    ASSERT_EQ(rig.images().size(), 1u);
    EXPECT_DOUBLE_EQ(rig.images()[0].scaleX, 0.22);
    EXPECT_DOUBLE_EQ(rig.images()[0].scaleY, 0.11);
    EXPECT_DOUBLE_EQ(rig.images()[0].positionX, 0.3);
    EXPECT_EQ(e.statusText.get(), "Image layer on canvas — drag · resize · rotate · right-click to merge");

    ImageEditorViewModel empty(rig.clock);
    placeSticker(empty, plainPicture(10, 10, Qt::red), QPointF(0.5, 0.5));
    EXPECT_EQ(empty.statusText.get(), "Open a photo first");
    EXPECT_TRUE(empty.layers().imageLayers.get().empty());
}
