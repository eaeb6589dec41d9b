// The cut-out engine: its cascade with fake mask sources, the floods, masks and fills.
#include "VisionTestSupport.h"
#include "app/editor/vision/CutOutManager.h"

#include <stdexcept>

using namespace VisionTestSupport;

namespace {

// The photo is the ground colour with a red square over its middle half: for 100 × 80 the square
// spans x 25…75 and y 20…60.
QImage photo(int w, int h, QColor ground = Qt::white) {
    QImage img(w, h, QImage::Format_RGBA8888_Premultiplied);
    img.fill(ground);
    QPainter(&img).fillRect(QRect(w / 4, h / 4, w / 2, h / 2), QColor(200, 40, 40));
    return img;
}

// Alpha of the result's pixel (x, y) from the top-left corner.
int alphaAt(const imaging::Image& image, int x, int y) {
    // Sampling at the pixel centre (+0.5) avoids reading across pixel borders; the y flip turns a
    // top-left row into the image's bottom-left space, e.g. extent 0…80 and y 5 give 74.5.
    imaging::RenderContext context;
    const imaging::Rect e = image.extent();
    return context.readPixel8(image, imaging::Point{e.x + x + 0.5, e.maxY() - y - 0.5})[3];
}

struct Calls {
    int instance = 0, person = 0, attention = 0, objectness = 0;
};

}  // namespace

TEST(CutOutManager, CascadeHandsOverStageByStage) {
    const QImage p = photo(100, 80);
    // The 50 × 40 mask is half the photo's size; scaled up, its box covers x 20…80 and y 20…60.
    const QImage subject = boxMask(50, 40, QRect(10, 10, 30, 20));  // a quarter of the picture
    const QImage sliver = boxMask(50, 40, QRect(0, 0, 2, 2));       // under 2 % visible
    // `mask` always returns its fixed image, `none` reports no result, and `fails` throws, so each
    // stage's outcome is set by hand.
    auto mask = [](QImage m) { return [m](const QImage&) -> std::optional<QImage> { return m; }; };
    auto none = [](const QImage&) -> std::optional<QImage> { return std::nullopt; };
    auto fails = [](const QImage&) -> std::optional<QImage> { throw std::runtime_error("request failed"); };
    // The sources are listed in the order instance, person, attention, objectness, the order the
    // case names hand over in.
    struct Case {
        const char* name;
        CutOutManager::MaskSources sources;
        bool edgeFlood;  // the result came from the border flood
    } cases[] = {
        {"an instance ends the cascade", {mask(subject), fails, fails, fails}, false},
        {"no instance hands over to the person", {none, mask(subject), fails, fails}, false},
        {"a failing instance request hands over too", {fails, mask(subject), fails, fails}, false},
        {"a person under 2 % hands over to saliency", {none, mask(sliver), mask(subject), fails}, false},
        {"no attention map uses the objectness map", {none, none, none, mask(subject)}, false},
        {"failing saliency hands over to the border flood", {none, fails, fails, fails}, true},
        {"a saliency mask under 2 % fails its stage", {none, none, mask(sliver), none}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const imaging::Image out = CutOutManager(c.sources).cutOutSubject(p);
        EXPECT_EQ(out.extent(), imaging::Rect(0, 0, 100, 80));
        EXPECT_EQ(alphaAt(out, 50, 40), 255) << "the subject stays";
        // The fake masks keep (20…80, 20…60); the flood keeps the red square (25…75, 20…60).
        EXPECT_EQ(alphaAt(out, 22, 40), c.edgeFlood ? 0 : 255);
        // (5, 5) lies outside both the fake mask and the red square, so every path clears it.
        EXPECT_EQ(alphaAt(out, 5, 5), 0);
    }
}

TEST(CutOutManager, MagicEraseSkipsSaliencyAndClampsItsTolerance) {
    int saliencyCalls = 0;
    auto none = [](const QImage&) -> std::optional<QImage> { return std::nullopt; };
    // Both saliency stages count their calls, so the test can prove magicErase never reaches them.
    auto counted = [&saliencyCalls](const QImage&) -> std::optional<QImage> {
        ++saliencyCalls;
        return std::nullopt;
    };
    const CutOutManager cutOut({none, none, counted, counted});
    // A ramp of steps of 1: tolerance 0 acts as 1 and still crosses it.
    QImage ramp(120, 40, QImage::Format_RGBA8888_Premultiplied);
    // Each grey column differs from the next by 1, and a blue rectangle spans x 50…70 and y 10…30.
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 40; ++y) ramp.setPixelColor(x, y, x >= 50 && x < 70 && y >= 10 && y < 30 ? QColor(0, 0, 255) : QColor(x, x, x));
    // Tolerance 0 is raised to 1, so the border flood still walks along the ramp: grey (100, 20)
    // is erased and the blue (60, 20) stays.
    const imaging::Image out = cutOut.magicErase(ramp, 0);
    EXPECT_EQ(saliencyCalls, 0);
    EXPECT_EQ(alphaAt(out, 100, 20), 0);
    EXPECT_EQ(alphaAt(out, 60, 20), 255);
    // 500 acts as 180: the blue, over 200 away from the greys in its blue byte, stays;
    // the edge removal called directly takes 255 as it is and floods it too.
    EXPECT_EQ(alphaAt(cutOut.magicErase(ramp, 500), 60, 20), 255);
    // Without magicErase's clamp, tolerance 255 also floods the blue, nothing is left and the call
    // throws.
    EXPECT_THROW(cutOut.edgeBackgroundRemoval(ramp, 255), CutOutManager::Failure);
}

TEST(CutOutManager, FloodEraseEdgeCases) {
    const CutOutManager cutOut(noMasks());
    QImage quarters(40, 40, QImage::Format_RGBA8888_Premultiplied);
    quarters.fill(Qt::white);
    QPainter(&quarters).fillRect(QRect(20, 20, 20, 20), Qt::black);
    // White fills three quarters of the image and black the bottom-right quarter; the flood from
    // (0, 0) takes the white and leaves the black.
    const imaging::Image topLeft = cutOut.floodErase(quarters, QPointF(0, 0), 10);
    EXPECT_EQ(alphaAt(topLeft, 0, 0), 0);
    EXPECT_EQ(alphaAt(topLeft, 39, 39), 255);
    const imaging::Image bottomRight = cutOut.floodErase(quarters, QPointF(1, 1), 10);
    EXPECT_EQ(alphaAt(bottomRight, 39, 39), 0) << "seed (1, 1) is the bottom-right pixel";
    EXPECT_EQ(alphaAt(bottomRight, 0, 0), 255);

    // Returns the error carried by a thrown Failure, or an empty optional when the call does not
    // throw.
    auto failure = [&](auto call) {
        try {
            call();
        } catch (const CutOutManager::Failure& f) {
            return std::optional<CutOutManager::CutOutError>(f.error);
        }
        return std::optional<CutOutManager::CutOutError>();
    };
    using E = CutOutManager::CutOutError;
    // Images 2 pixels wide or tall are refused as renderFailed by both the seeded and the edge
    // erase.
    EXPECT_EQ(failure([&] { cutOut.floodErase(photo(2, 30), QPointF(0, 0), 10); }), E::renderFailed);
    EXPECT_EQ(failure([&] { cutOut.edgeBackgroundRemoval(photo(30, 2), 10); }), E::renderFailed);
    // At tolerance 255 the dark red square is flooded along with the red ground, so no subject is
    // left.
    EXPECT_EQ(failure([&] { cutOut.edgeBackgroundRemoval(photo(30, 30, Qt::red).scaled(30, 30), 255); }), E::noSubject);
    // 60 pixels remain: enough for the seeded erase (over 50), not for the edge removal (over 100).
    QImage small(40, 40, QImage::Format_RGBA8888_Premultiplied);
    small.fill(Qt::white);
    QPainter(&small).fillRect(QRect(10, 10, 10, 6), Qt::black);
    EXPECT_NO_THROW(cutOut.floodErase(small, QPointF(0, 0), 10));
    EXPECT_EQ(failure([&] { cutOut.edgeBackgroundRemoval(small, 10); }), E::noSubject);
    EXPECT_EQ(CutOutManager::errorDescription(E::noSubject), QStringLiteral("No subject detected."));
    EXPECT_EQ(CutOutManager::errorDescription(E::renderFailed), QStringLiteral("Could not render cut-out mask."));
}

TEST(CutOutManager, BackgroundFillsAndCoverage) {
    // A 20 × 20 box on a 40 × 40 mask keeps a quarter of the picture.
    auto subject = [](const QImage&) -> std::optional<QImage> { return boxMask(40, 40, QRect(10, 10, 20, 20)); };
    auto none = [](const QImage&) -> std::optional<QImage> { return std::nullopt; };
    const CutOutManager cutOut({subject, none, none, none});
    const QImage p = photo(40, 40);
    const imaging::Image solid = cutOut.removeBackground(p, CutOutManager::BackgroundFill::solidColor({0, 0.85, 0.35, 0.2}));
    // The fill colour's 0.2 alpha does not make the background see-through.
    EXPECT_EQ(alphaAt(solid, 2, 2), 255) << "an opaque fill, whatever the colour's alpha";
    imaging::RenderContext context;
    // The point is given directly in image space: (2.5, 2.5) is a corner pixel's centre, which is
    // background either way.
    const auto green = context.readPixel8(solid, imaging::Point{2.5, 2.5});
    EXPECT_EQ(green[0], 0);
    EXPECT_GT(green[1], 200);
    const imaging::Image clear = cutOut.removeBackground(p, CutOutManager::BackgroundFill::transparent());
    EXPECT_EQ(alphaAt(clear, 2, 2), 0);
    EXPECT_EQ(alphaAt(clear, 20, 20), 255);
    // 400 of 1600 pixels stay opaque, 0.25, with room for the soft mask edge.
    EXPECT_NEAR(cutOut.alphaCoverage(clear), 0.25, 0.03);
    // An image 1 pixel wide reports zero coverage.
    EXPECT_EQ(cutOut.alphaCoverage(VisionBitmaps::imageFromBitmap(photo(1, 30))), 0) << "1 pixel wide";
    // A mask at another size is scaled onto the image, also off the origin.
    const imaging::Image moved =
        VisionBitmaps::imageFromBitmap(photo(80, 80)).transformed(imaging::AffineTransform::translation(100, 50));
    const imaging::Image masked =
        CutOutManager::applyMask(VisionBitmaps::maskFromGrey(boxMask(8, 8, QRect(0, 0, 4, 8))), moved);
    EXPECT_EQ(masked.extent(), moved.extent());
    EXPECT_EQ(alphaAt(masked, 10, 40), 255);
    EXPECT_EQ(alphaAt(masked, 70, 40), 0);
}
