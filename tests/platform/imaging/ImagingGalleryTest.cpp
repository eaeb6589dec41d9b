/*
 * Draws a synthetic photo, runs it through a list of filter recipes, renders each over whole-pixel
 * bounds with a default RenderContext and saves each one as a PNG named after its case. The test
 * only checks that every file exists afterwards, not its pixels, so the pictures are there to be
 * looked at by eye. Blur and rotation grow the extent, so those two are cropped back to the
 * photo's extent e.
 */
#include "ImagingTestUtil.h"

#include "platform/imaging/TiledImage.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>

using namespace imaging;
using namespace imaging::testutil;

// Renders a few recipes into the build folder so they can be looked at.
TEST(ImagingGallery, WritesSamplePictures) {
    const RenderContext ctx;
    const int w = 360, h = 240;
    // A synthetic "photo": sky gradient, a warm disc, a grey ramp at the bottom.
    const Image photo = Image::fromPixels(bitmap8(w, h, [&](int x, int y) {
        // bitmap8 passes y counted from the top, so the disc of radius 50 is centred 240 pixels
        // across and 110 rows down.
        const double dx = x - 240, dy = y - 110;
        if (dx * dx + dy * dy < 50 * 50) return std::array<std::uint8_t, 4>{230, 150, 60, 255};
        // Rows 201 to 239, the bottom 39, hold the grey ramp; integer math maps x = 0 to 0 and x =
        // 359 to 255, so it stays inside a byte.
        if (y > 200) {
            const auto v = std::uint8_t(x * 255 / (w - 1));
            return std::array<std::uint8_t, 4>{v, v, v, 255};
        }
        // The sky runs from (80, 120, 220) at the top row to (146, 169, 220) at row 199, so no
        // channel overflows a byte.
        return std::array<std::uint8_t, 4>{std::uint8_t(80 + y / 3), std::uint8_t(120 + y / 4), 220, 255};
    }));
    const Rect e = photo.extent();
    // The tiles are built once and used only by the level-0.37 case, which reads them through
    // imageAtScale.
    const TiledImage tiles = TiledImage::materialize(photo);
    struct Case {
        const char* name;
        Image image;
    } cases[] = {
        {"photo", photo},
        {"blur10", gaussianBlur(photo, 10).cropped(e)},
        {"controls", colorControls(photo, 1.4, 0.02, 1.3)},
        {"warm", temperatureAndTint(photo, {6500, 0}, {8500, 0})},
        {"cool", temperatureAndTint(photo, {6500, 0}, {4500, 0})},
        {"vignette", vignette(photo, 0.85, 0.5 * std::max(e.width, e.height))},
        {"highlights-shadows", highlightShadowAdjust(photo, 0.3, 0.6)},
        {"vibrance", vibrance(photo, 0.8)},
        {"unsharp", unsharpMask(photo, 2.5, 1.5)},
        {"invert", colorInvert(photo)},
        {"flare", blend(BlendMode::screen,
                        radialGradient({e.midX() + 0.25 * e.width, e.maxY() - 0.15 * e.height}, 0.05 * h, 0.55 * h,
                                       Color(0.9f, 0.5f, 0.15f, 0.85f), Color(0.9f, 0.5f, 0.15f, 0))
                            .cropped(e),
                        photo)},
        {"star", blend(BlendMode::screen,
                       starShineGenerator({e.midX() + 0.2 * e.width, e.maxY() - 0.2 * e.height}, Color(1, 0.95f, 0.7f, 1),
                                          0.08 * h, 18, 0.3, 0.2)
                           .cropped(e),
                       photo)},
        {"grain", blend(BlendMode::softLight,
                        colorMatrix(colorControls(randomGenerator().cropped(e), 0, 0, 1.4), {1, 0, 0, 0}, {0, 1, 0, 0},
                                    {0, 0, 1, 0}, {0, 0, 0, 0.35 * 0.8}),
                        photo)},
        {"lanczos-half", lanczosScaleTransform(photo, 0.5)},
        {"rotated", photo.transformed(AffineTransform::rotation(0.3)).cropped(e)},
        {"level-0.37", colorControls(tiles.imageAtScale(0.37), 1.4, 0.02, 1.3)},
        {"whole-pixels-0.61", photo.scaledToWholePixels(0.61)},
    };
    for (const auto& c : cases) {
        const Rect r = c.image.extent().integral();
        const QString path = savePng(ctx.render(c.image, r), c.name);
        // Streaming the name makes a failure say which case had no file.
        EXPECT_TRUE(QFileInfo::exists(path)) << c.name;
    }
}
