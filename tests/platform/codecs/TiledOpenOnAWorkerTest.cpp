// A photo opening on a pool worker while the screen keeps drawing the photo
// already shown, with real threads: what the editor does when a photo opens
// and the window is painted meanwhile. Run under ThreadSanitizer too.
#include "CodecFixtures.h"

#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/tiles/TiledDecode.h"
#include "platform/imaging/RenderContext.h"
#include "platform/tasks/WorkExecutor.h"

#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace imaging;

namespace {

// Red rises across the columns and green down the rows, and blue follows a pattern of 7 × 5
// blocks. The seed shifts red and blue, and the uint8_t cast wraps them past 255: with w 1100 and
// seed 40, column 1099 gives 254 + 40 = 294, stored as 38. Seeds 0 and 40 therefore give two
// different pictures.
PixelBuffer busyPicture(int w, int h, int seed) {
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* d = b.data.data() + (std::size_t(y) * w + x) * 4;
            d[0] = std::uint8_t(x * 255 / w + seed);
            d[1] = std::uint8_t(y * 255 / h);
            d[2] = std::uint8_t(((x / 7) ^ (y / 5)) * 29 + seed);
            d[3] = 255;
        }
    return b;
}

// Renders the tiles at the given scale over the whole scaled extent into ARGB32. A failed render
// is recorded by EXPECT_TRUE, but the QImage is still returned and may be null. The test compares
// whole frames with QImage equality, so any pixel difference fails it.
QImage frame(const RenderContext& screen, const TiledImage& tiles, double scale) {
    const Image view = tiles.imageAtScale(scale);
    QImage target;
    EXPECT_TRUE(screen.renderToARGB32(view, view.extent(), target));
    return target;
}

}  // namespace

TEST(TiledOpenOnAWorker, TheScreenKeepsDrawingTheShownPhotoWhileTheNextDecodesIntoTiles) {
    // As a static local, the job's lambda can use it without capturing it.
    static const RenderContext decodeContext;  // outlives every job the pool may still hold
    const RenderContext screen(RenderOptions{true, true, 0, true});
    // The shown photo sits off the origin, as after a crop.
    const TiledImage shown = TiledImage::materialize(
        Image::fromPixels(busyPicture(700, 500, 0)).transformed(AffineTransform::translation(180, 120)), screen);
    // The reference frame is taken before any worker starts. The check after each case compares
    // against it, to show that the background decode left the shown photo's tiles unchanged.
    const QImage shownFrame = frame(screen, shown, 0.6);

    struct Case {
        const char* name;
        fixtures::Bytes bytes;
    };
    const PixelBuffer next = busyPicture(1100, 700, 40);
    const Case cases[] = {{"jpeg, strips into tiles", codecs::encodeImage(next, codecs::ImageFormat::JPEG, {})},
                          {"png, whole then tiled", codecs::encodeImage(next, codecs::ImageFormat::PNG, {})}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same bytes are decoded on this thread to give the expected tiles. The worker's
        // result must render to identical frames.
        const codecs::TiledDecodeResult onMain = codecs::decodeImageTiled(c.bytes.data(), c.bytes.size(), screen);
        ASSERT_TRUE(onMain.ok());

        // The owner is handed to run with the job. It lives until this iteration ends, which comes
        // after the loop below has seen the delivery.
        QObject owner;
        // The job captures a shared copy of the bytes, so its input does not depend on the case
        // array or on this iteration's locals.
        auto bytes = std::make_shared<const fixtures::Bytes>(c.bytes);
        std::optional<TiledImage> opened;
        // The worker only decodes. The returned Delivery closure is what writes opened. The loop
        // below reaches it only by pumping events, so opened is set on this thread, never from the
        // pool thread.
        WorkExecutor::threadPool().run(&owner, [bytes, &opened]() -> WorkExecutor::Delivery {
            codecs::TiledDecodeResult r = codecs::decodeImageTiled(bytes->data(), bytes->size(), decodeContext);
            return [&opened, tiles = std::move(r.tiles)] { opened = tiles; };
        });
        int frames = 0;
        // The shown photo keeps being drawn at scales 0.60 to 0.64 until the delivery lands. At
        // least three frames are drawn even if the decode finishes first, so drawing and decoding
        // really overlap.
        while (!opened || frames < 3) {
            EXPECT_EQ(frame(screen, shown, 0.6 + 0.01 * (frames % 5)).isNull(), false);
            ++frames;
            QCoreApplication::processEvents();
        }
        ASSERT_FALSE(opened->isEmpty());
        // The scales 0.45 and 1.0 test both a reduced read of the tiles and a read at full size.
        EXPECT_EQ(frame(screen, *opened, 0.45), frame(screen, onMain.tiles, 0.45));
        EXPECT_EQ(frame(screen, *opened, 1.0), frame(screen, onMain.tiles, 1.0));
        EXPECT_EQ(frame(screen, shown, 0.6), shownFrame);
    }
    // Any job still held by the pool must finish before the test returns.
    QThreadPool::globalInstance()->waitForDone();
}
