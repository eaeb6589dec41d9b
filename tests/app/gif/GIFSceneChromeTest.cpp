/*
 * Renders every scene-frame kind around a plain picture on a 400 × 300 canvas and reads pixels
 * back at fixed points. The checks cover the object's own colours, the picture showing through its
 * hole or holes, which kinds change with the frame index, and small point-sized details. The probe
 * points use bottom-left coordinates and are turned into image rows by at(). over() predicts
 * translucent parts, and a red and a blue picture are compared to tell object pixels from picture
 * pixels. The last test writes contact sheets and sample frames under the build directory for
 * looking at by eye.
 */
#include "app/gif/ops/GIFSceneChromeKit.h"
#include "app/gif/ops/GIFSceneFrameCompositor.h"
#include "TestPaths.h"
#include "support/RgbNear.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using K = GIFSceneFrameKind;
using GIFSceneChrome::grey;
using GIFSceneChrome::rgb;

// Every probe point in the table is measured on this size, so changing it moves every expected
// colour.
const QSize kCanvas(400, 300);

QImage solid(QColor c, QSize size = {64, 48}) {
    QImage img(size, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// The pixel under a point given in the drawing's bottom-left coordinates.
QColor at(const QImage& img, QPointF p) {
    // Flips y because image rows count down from the top. On a 300-high canvas the point (5, 5)
    // reads row 295, and floor keeps fractional points such as 30.5 inside the intended pixel.
    return img.pixelColor(int(std::floor(p.x())), int(std::floor(img.height() - p.y())));
}

// `top` at its alpha over an opaque `base`.
QColor over(QColor base, QColor top) {
    // Straight alpha blend onto an opaque base, giving an opaque colour. Half-transparent red over
    // black gives (0.5, 0, 0).
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + base.redF() * (1 - a)), float(top.greenF() * a + base.greenF() * (1 - a)),
                            float(top.blueF() * a + base.blueF() * (1 - a)));
}

// Formats all four channels for failure messages, since QColor has no stream output here.
std::string str(QColor c) {
    return QString::asprintf("(%d, %d, %d, %d)", c.red(), c.green(), c.blue(), c.alpha()).toStdString();
}

struct Probe {
    QPointF point;  // bottom-left coordinates on a 400 × 300 canvas
    QColor colour;
};

// One row of the table: a kind plus the points that must show its drawing regardless of the
// picture.
struct ChromeCase {
    K kind;
    std::vector<Probe> body;  // points of the object outside the hole
};

// The colour expected where a kind leaves the canvas undrawn, as probed by the points near
// corners.
const QColor kBackground = grey(0.08);

// Points read off each object's geometry on 400 × 300 (holes as the catalogue gives them).
const std::vector<ChromeCase>& chromeCases() {
    // Built once and kept static. Colours are compared within a tolerance of 3 per channel, so
    // each entry must match the drawing code's colour almost exactly, and drawing a kind
    // differently means updating its row here.
    static const std::vector<ChromeCase> table = {
        // Screens
        {K::retroTV, {{{30, 150}, rgb(0.55, 0.42, 0.28)}, {{45, 177}, grey(0.15)}, {{5, 5}, kBackground}}},
        {K::flatTV, {{{18, 168}, Qt::black}, {{200, 30}, grey(0.2)}, {{5, 150}, kBackground}}},
        {K::smartphone, {{{105, 159}, grey(0.12)}, {{50, 150}, kBackground}}},
        {K::computerMonitor, {{{42, 189}, grey(0.75)}, {{200, 50}, grey(0.45)}}},
        {K::securityCamera, {{{20, 20}, Qt::black}, {{380, 150}, Qt::black}}},
        {K::pictureInPictureTV, {{{26, 168}, Qt::black}, {{5, 5}, kBackground}}},
        {K::vhsTape, {{{30, 150}, rgb(0.15, 0.16, 0.2)}, {{65, 159}, rgb(0.85, 0.82, 0.7)}, {{86, 68}, grey(0.55)}}},
        {K::smartphoneNotch, {{{200, 30.5}, grey(0.3)}, {{110, 159}, grey(0.08)}}},
        {K::arcadeCabinet, {{{70, 150}, rgb(0.75, 0.15, 0.35)}, {{20, 150}, rgb(0.12, 0.1, 0.18)}}},
        {K::filmStrip, {{{55, 150}, grey(0.12)}, {{41, 27.5}, grey(0.75)}, {{10, 150}, grey(0.08)}}},
        {K::radarScope, {{{63, 156}, rgb(0.05, 0.2, 0.12)}, {{10, 10}, rgb(0.02, 0.08, 0.05)}}},
        {K::boombox, {{{40, 150}, rgb(0.25, 0.28, 0.35)}, {{72, 108}, grey(0.2)}, {{10, 10}, rgb(0.12, 0.12, 0.14)}}},
        {K::photoBooth, {{{60, 150}, rgb(0.75, 0.12, 0.18)}, {{20, 41}, Qt::white}}},
        // Appliances
        {K::microwave, {{{300, 40}, grey(0.85)}, {{307, 116}, QColor(85, 85, 85)}, {{3, 3}, kBackground}}},
        {K::washingMachine, {{{40, 150}, grey(0.9)}, {{78, 162}, grey(0.25)}}},
        {K::dishwasher, {{{30, 150}, grey(0.88)}, {{200, 79}, QColor(128, 128, 128)}}},
        {K::refrigerator, {{{30, 150}, rgb(0.92, 0.93, 0.95)}, {{336, 159}, QColor(85, 85, 85)}}},
        {K::ovenWindow, {{{30, 150}, grey(0.2)}, {{68, 171}, Qt::black}}},
        {K::mailbox, {{{20, 20}, rgb(0.45, 0.62, 0.35)}, {{70, 150}, rgb(0.15, 0.28, 0.55)}}},
        {K::fireplace, {{{20, 20}, rgb(0.22, 0.16, 0.12)}, {{60, 150}, rgb(0.45, 0.28, 0.18)}}},
        // Vehicles
        {K::carWindshield, {{{200, 40}, rgb(0.25, 0.2, 0.18)}, {{10, 200}, grey(0.15)}, {{24, 168}, grey(0.35)}}},
        {K::carSideWindow, {{{200, 40}, rgb(0.25, 0.2, 0.18)}, {{20, 200}, grey(0.15)}, {{56, 168}, grey(0.35)}}},
        {K::airplaneWindowOutside, {{{20, 20}, grey(0.85)}, {{97, 159}, grey(0.55)}, {{106, 159}, grey(0.3)}}},
        {K::airplaneWindowInside, {{{20, 20}, rgb(0.75, 0.78, 0.82)}, {{100, 159}, grey(0.5)}}},
        {K::trainWindow, {{{20, 20}, rgb(0.3, 0.32, 0.36)}, {{48, 169}, grey(0.2)}}},
        {K::submarinePorthole, {{{20, 20}, rgb(0.35, 0.38, 0.32)}, {{70, 162}, grey(0.45)}, {{61, 162}, QColor(85, 85, 85)}}},
        {K::spaceshipViewport, {{{20, 20}, grey(0.12)}, {{74, 162}, over(grey(0.12), QColor(0, 255, 255, 89))}}},
        {K::lighthouseWindow,
         {{{20, 150}, rgb(0.12, 0.16, 0.28)}, {{95, 75}, rgb(0.85, 0.82, 0.75)}, {{95, 48}, rgb(0.75, 0.18, 0.16)}}},
        {K::periscope, {{{20, 20}, rgb(0.08, 0.22, 0.18)}, {{200, 40}, rgb(0.35, 0.4, 0.38)}}},
        {K::telescope, {{{20, 20}, rgb(0.06, 0.08, 0.14)}, {{200, 40}, rgb(0.35, 0.32, 0.28)}}},
        // Funny
        {K::pictureFrameGold, {{{20, 20}, rgb(0.72, 0.55, 0.18)}, {{38, 159}, rgb(0.45, 0.32, 0.08)}}},
        {K::toiletSeat, {{{72, 162}, grey(0.95)}, {{20, 20}, kBackground}}},
        {K::fishBowl, {{{68, 165}, rgb(0.55, 0.7, 0.85)}, {{200, 72}, rgb(0.85, 0.75, 0.45)}, {{20, 20}, kBackground}}},
        {K::keyhole, {{{20, 20}, Qt::black}, {{200, 80}, grey(0.35)}}},
        // The bridge cuts the left rim where it meets it.
        {K::binoculars, {{{20, 20}, grey(0.2)}, {{40, 162}, grey(0.4)}, {{184, 162}, grey(0.2)}}},
        {K::sunglasses, {{{20, 20}, rgb(0.1, 0.1, 0.12)}, {{34, 162}, Qt::black}}},
        {K::toastSlot, {{{50, 100}, grey(0.85)}, {{10, 10}, kBackground}, {{110, 183}, Qt::black}}},
        {K::ticketStub, {{{50, 150}, rgb(0.95, 0.92, 0.85)}, {{11, 52}, QColor(255, 59, 48)}}},
        {K::comicPanel, {{{380, 150}, Qt::white}, {{34, 165}, Qt::black}}},
        {K::crystalBall, {{{20, 20}, rgb(0.12, 0.1, 0.2)}, {{200, 71}, grey(0.35)}}},
        {K::newspaper, {{{30, 150}, rgb(0.93, 0.91, 0.84)}, {{50, 25.5}, grey(0.35)}}},
        {K::wantedPoster, {{{30, 150}, rgb(0.86, 0.72, 0.48)}, {{5, 5}, kBackground}}},
        {K::jukebox, {{{20, 150}, rgb(0.08, 0.06, 0.1)}, {{90, 150}, rgb(0.55, 0.08, 0.12)}}},
        {K::scubaMask, {{{20, 20}, rgb(0.05, 0.25, 0.35)}, {{62, 159}, rgb(0.12, 0.12, 0.14)}}},
        {K::fortuneCookie, {{{20, 20}, rgb(0.55, 0.35, 0.18)}, {{200, 90}, rgb(0.92, 0.78, 0.45)}}},
        {K::pocketWatch, {{{20, 20}, rgb(0.18, 0.14, 0.1)}, {{92, 162}, rgb(0.75, 0.62, 0.28)}}},
        // Horror
        {K::hauntedMirror, {{{20, 20}, grey(0.15)}, {{52, 162}, rgb(0.45, 0.4, 0.35)}}},
        // The first drip is 20 points long at frame 0.
        {K::bloodyFrame,
         {{{20, 20}, rgb(0.25, 0.02, 0.02)}, {{44, 159}, Qt::black}, {{7, 285}, rgb(0.7, 0.05, 0.05)},
          {{7, 276}, rgb(0.25, 0.02, 0.02)}}},
        {K::cryptDoor, {{{20, 20}, grey(0.25)}, {{80, 150}, grey(0.4)}}},
        {K::staticTVHorror, {{{48, 177}, Qt::black}, {{20, 20}, kBackground}}},
        {K::portalDoor, {{{20, 20}, rgb(0.06, 0.05, 0.12)}, {{312, 159}, grey(0.2)}}},
        {K::castleGate, {{{30, 150}, rgb(0.42, 0.4, 0.38)}, {{20, 290}, rgb(0.35, 0.33, 0.32)}}},
        // Seasonal
        {K::christmasWreath, {{{66, 156}, rgb(0.05, 0.35, 0.12)}, {{20, 20}, kBackground}}},
        {K::halloweenPumpkin, {{{64, 162}, rgb(0.9, 0.45, 0.08)}, {{200, 250}, rgb(0.2, 0.45, 0.1)}}},
        {K::valentineHeart, {{{75, 211}, rgb(0.85, 0.15, 0.3)}, {{20, 20}, kBackground}}},
        {K::easterEgg,
         {{{200, 56}, rgb(0.95, 0.85, 0.95)}, {{105, 159}, over(rgb(0.95, 0.85, 0.95), QColor(175, 82, 222, 128))}}},
        {K::summerSunglasses, {{{20, 20}, rgb(0.35, 0.72, 0.95)}, {{34, 168}, Qt::black}}},
        {K::winterSnowflake, {{{20, 20}, rgb(0.7, 0.85, 0.95)}, {{64, 156}, Qt::white}}},
        // Spark 4 (system orange) lies above the hole at frame 0.
        {K::fireworksBorder, {{{20, 20}, Qt::black}, {{222, 274}, over(Qt::black, QColor(255, 149, 0, 217))}}},
        {K::polaroidStack, {{{55, 159}, grey(0.92)}, {{355, 60}, grey(0.92)}, {{20, 20}, kBackground}}},
        {K::stainedGlass, {{{20, 20}, grey(0.15)}, {{390, 290}, grey(0.15)}}},
        {K::postcard, {{{30, 150}, Qt::white}, {{40, 171}, rgb(0.75, 0.15, 0.18)}, {{5, 5}, rgb(0.92, 0.88, 0.78)}}},
    };
    return table;
}

// Renders each kind at frame 0 around a red and a blue picture. A pixel that changes between the
// two belongs to the picture, and one that stays the same belongs to the object.
TEST(GIFSceneChrome, EveryKindDrawsItsObjectAroundThePicture) {
    std::set<K> seen;
    for (const ChromeCase& c : chromeCases()) {
        seen.insert(c.kind);
        const std::string name = rawValue(c.kind).toStdString();
        // Both pictures are 64 × 48 while the canvas is 400 × 300, so the compositor must scale
        // the picture to its hole.
        const QImage red = GIFSceneFrameCompositor::apply(c.kind, solid(Qt::red), kCanvas, 0);
        const QImage blue = GIFSceneFrameCompositor::apply(c.kind, solid(Qt::blue), kCanvas, 0);
        ASSERT_EQ(red.size(), kCanvas) << name;
        for (const Probe& pr : c.body) {
            EXPECT_TRUE(testsupport::rgbNear(at(red, pr.point), pr.colour, 3))
                << name << " at (" << pr.point.x() << ", " << pr.point.y() << "): " << str(at(red, pr.point))
                << " expected " << str(pr.colour);
            // The object, not the picture: the same whatever the picture is.
            EXPECT_EQ(at(red, pr.point), at(blue, pr.point)) << name;
        }
        // The picture fills the hole (both lenses for the two-lens kinds).
        const QRectF h = GIFSceneFrameCompositor::hole(c.kind, QSizeF(kCanvas));
        // Two points inside the hole, the centre and 0.3 of the width to its right, must both show
        // the picture.
        std::vector<QPointF> inside = {h.center(), h.center() + QPointF(0.3 * h.width(), 0)};
        if (GIFSceneFrameCompositor::hasSecondHole(c.kind))
            inside.push_back(GIFSceneFrameCompositor::secondHole(h, QSizeF(kCanvas)).center());
        for (QPointF pt : inside) {
            const QColor r = at(red, pt), b = at(blue, pt);
            // A gap above 180 in both the red and blue channels means the picture, not a tinted
            // object, covers that pixel.
            EXPECT_GT(r.red() - b.red(), 180) << name << " " << str(r) << " / " << str(b);
            EXPECT_GT(b.blue() - r.blue(), 180) << name << " " << str(r) << " / " << str(b);
        }
    }
    // Every kind but `none` is in the table.
    EXPECT_EQ(seen.size() + 1, allCases<K>().size());
}

// Frame index 3 is compared with frame 0 on a clear picture, so any animated detail drawn inside
// the hole counts too.
TEST(GIFSceneChrome, OnlyTheAnimatedKindsChangeWithTheFrame) {
    // A clear picture lets the details inside the hole show too.
    const std::set<K> animated = {K::arcadeCabinet, K::radarScope,   K::boombox,    K::fireplace,      K::lighthouseWindow,
                                  K::periscope,     K::telescope,    K::scubaMask,  K::pocketWatch,    K::bloodyFrame,
                                  K::portalDoor,    K::castleGate,   K::fireworksBorder, K::staticTVHorror};
    const QImage clear = solid(Qt::transparent);
    for (K k : allCases<K>()) {
        if (k == K::none) continue;
        const QImage a = GIFSceneFrameCompositor::apply(k, clear, kCanvas, 0);
        const QImage b = GIFSceneFrameCompositor::apply(k, clear, kCanvas, 3);
        // Static kinds must render identically at both frames, animated ones must differ.
        EXPECT_EQ(a == b, !animated.count(k)) << rawValue(k).toStdString();
        // Rendering the same inputs twice must give the same image, so animation depends only on
        // the frame index.
        EXPECT_EQ(a, GIFSceneFrameCompositor::apply(k, clear, kCanvas, 0)) << rawValue(k).toStdString();
    }
}

TEST(GIFSceneChrome, DetailsInsideTheHoleShowOnlyThroughAClearPicture) {
    using GIFSceneFrameCompositor::apply;
    using GIFSceneFrameCompositor::hole;
    // The clear picture exposes details drawn inside the hole, and the opaque one must hide them.
    const QImage clear = solid(Qt::transparent), opaque = solid(Qt::red);
    // The radar sweep starts right of the centre and turns counter-clockwise 0.35 a frame.
    const QRectF r = hole(K::radarScope, QSizeF(kCanvas));
    const QPointF right = r.center() + QPointF(0.3 * r.width(), 0);
    const QColor sweep = over(Qt::black, rgb(0.3, 1, 0.4, 0.7));
    EXPECT_TRUE(testsupport::rgbNear(at(apply(K::radarScope, clear, kCanvas, 0), right), sweep, 12));
    // At 0.35 rad a frame, frame 9 is 3.15 rad, about π, so the sweep has left the right-hand
    // point.
    EXPECT_TRUE(testsupport::rgbNear(at(apply(K::radarScope, clear, kCanvas, 9), right), Qt::black, 12));  // about half a turn later
    // An opaque picture covers the sweep entirely, leaving pure red.
    EXPECT_EQ(at(apply(K::radarScope, opaque, kCanvas, 0), right), QColor(Qt::red));
    // The stained glass's upper left quarter is tinted yellow, the lower right cyan.
    const QRectF s = hole(K::stainedGlass, QSizeF(kCanvas));
    const QImage glass = apply(K::stainedGlass, clear, kCanvas, 0);
    // Offsets use bottom-left coordinates, so +40 in y is upward: (−40, +40) is the upper left
    // quarter and (+40, −40) the lower right.
    EXPECT_TRUE(testsupport::rgbNear(at(glass, s.center() + QPointF(-40, 40)), over(grey(0.15), QColor(255, 255, 0, 38)), 3));
    EXPECT_TRUE(testsupport::rgbNear(at(glass, s.center() + QPointF(40, -40)), over(grey(0.15), QColor(0, 255, 255, 31)), 3));
    EXPECT_TRUE(testsupport::rgbNear(at(glass, s.center() + QPointF(40, 40)), grey(0.15), 3));
    // One point above the centre line sits on a lead line, while (40, 40) in the same quarter
    // shows plain glass.
    EXPECT_TRUE(testsupport::rgbNear(at(glass, s.center() + QPointF(40, 1)), Qt::black, 3));  // a lead line in the untinted quarter
    // Firework spark 0 (system red) starts straight right of the centre and turns counter-clockwise.
    const QColor spark = over(Qt::black, QColor(255, 59, 48, 217));
    // Spark 0 sits 126 points right of the canvas centre (200, 150).
    EXPECT_TRUE(testsupport::rgbNear(at(apply(K::fireworksBorder, clear, kCanvas, 0), {326, 150}), spark, 3));
    EXPECT_TRUE(testsupport::rgbNear(at(apply(K::fireworksBorder, clear, kCanvas, 2), {326, 150}), Qt::black, 3));
    // By frame 2 it has turned 0.3 rad, 0.15 a frame, so it is found at radius 126 and angle 0.3
    // instead.
    EXPECT_TRUE(testsupport::rgbNear(at(apply(K::fireworksBorder, clear, kCanvas, 2), {126 * std::cos(0.3) + 200, 126 * std::sin(0.3) + 150}), spark, 3));
}

TEST(GIFSceneChrome, SmallCanvasesKeepPointSizedParts) {
    // On a thumbnail the microwave's keypad keeps its 22-point keys and runs off the right edge.
    const QImage t = GIFSceneFrameCompositor::thumbnail(K::microwave, {72, 56});
    ASSERT_EQ(t.size(), QSize(72, 56));
    // The y probe is 11 points, half a 22-point key, above 0.35 of the 56-pixel height. At x = 70
    // a key is still present because keys keep their point size instead of shrinking with the
    // thumbnail.
    EXPECT_TRUE(testsupport::rgbNear(at(t, {70, 0.35 * 56 + 11}), QColor(85, 85, 85), 3));
    // The heart's point sits a quarter of its height above the bottom, its lobes reach above the top.
    const QPainterPath heart = GIFSceneChrome::heartPath({0, 0, 100, 80});
    // On an 80-high rectangle a quarter of the height is 20, so the tip lies between y = 18 and y
    // = 22.
    EXPECT_TRUE(heart.contains(QPointF(50, 22)));
    EXPECT_FALSE(heart.contains(QPointF(50, 18)));
    // The largest y is the top in these y-up coordinates, and it must poke above 80 by at most
    // about 4.
    EXPECT_GT(heart.boundingRect().bottom(), 80);
    EXPECT_LT(heart.boundingRect().bottom(), 84.1);
}

// A photo-like picture for looking at: sky, sun, hills.
QImage scenery(QSize size) {
    // The two hills are wider than the image and start below its bottom edge, so they fill the
    // lower corners without gaps.
    QImage img(size, QImage::Format_ARGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(70, 130, 210));
    sky.setColorAt(1, QColor(230, 200, 160));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.3), size.height() * 0.12, size.height() * 0.12);
    p.setBrush(QColor(60, 130, 60));
    p.drawEllipse(QRectF(-0.2 * size.width(), 0.6 * size.height(), 0.9 * size.width(), 0.8 * size.height()));
    p.setBrush(QColor(40, 100, 50));
    p.drawEllipse(QRectF(0.4 * size.width(), 0.65 * size.height(), 0.9 * size.width(), 0.7 * size.height()));
    return img;
}

QImage contactSheet(const std::vector<QImage>& cells, QSize cell, int columns) {
    // Rows round up, and each cell gets a 6-pixel gutter plus one more at the far edges. 63
    // thumbnails at 9 columns give 7 rows on a 708 × 440 sheet.
    const int rows = int((cells.size() + columns - 1) / columns);
    QImage sheet((cell.width() + 6) * columns + 6, (cell.height() + 6) * rows + 6, QImage::Format_ARGB32);
    sheet.fill(QColor(40, 40, 44));
    QPainter p(&sheet);
    for (size_t i = 0; i < cells.size(); ++i)
        p.drawImage(QPoint(6 + int(i % columns) * (cell.width() + 6), 6 + int(i / columns) * (cell.height() + 6)), cells[i]);
    return sheet;
}

TEST(GIFSceneChrome, ContactSheetOfEveryKind) {
    std::vector<QImage> thumbs, frames;
    const QImage picture = scenery({320, 240});
    for (K k : allCases<K>()) {
        // The scaled calls force the exact cell sizes so every image lines up in the sheet grid.
        thumbs.push_back(GIFSceneFrameCompositor::thumbnail(k, {72, 56}).scaled(72, 56));
        frames.push_back(GIFSceneFrameCompositor::apply(k, picture, {240, 180}, 2).scaled(240, 180));
    }
    // No two kinds draw the same thumbnail.
    for (size_t i = 1; i < thumbs.size(); ++i)
        for (size_t j = i + 1; j < thumbs.size(); ++j)
            EXPECT_NE(thumbs[i], thumbs[j]) << rawValue(allCases<K>()[i]).toStdString() << " / "
                                            << rawValue(allCases<K>()[j]).toStdString();
    // The images are only written for inspection. Their content is not compared against stored
    // files, only that saving succeeds.
    const QString dir = TestPaths::buildDir() + "/screenshots";
    QDir().mkpath(dir);
    const QImage sheet = contactSheet(thumbs, {72, 56}, 9);
    EXPECT_TRUE(sheet.save(dir + "/gif-scene-frames-thumbnails.png"));
    EXPECT_TRUE(contactSheet(frames, {240, 180}, 7).save(dir + "/gif-scene-frames-240.png"));
    for (K k : {K::retroTV, K::vhsTape, K::binoculars, K::newspaper, K::wantedPoster, K::castleGate, K::valentineHeart,
                K::securityCamera, K::arcadeCabinet})
        EXPECT_TRUE(GIFSceneFrameCompositor::apply(k, scenery({640, 480}), {640, 480}, 0)
                        .save(dir + "/gif-scene-frame-" + rawValue(k) + ".png"));
}

}  // namespace
