// What the screen is drawn from: renders straight into the format widgets
// paint, scaled images that cover whole pixels, and reduced levels that stay
// true to the tiles through commits.
#include "ImagingTestUtil.h"

#include "platform/imaging/TiledImage.h"
#include "platform/imaging/detail/PixelKernels.h"
#include "platform/imaging/detail/ThreadPool.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sched.h>

using namespace imaging;
using namespace imaging::testutil;

namespace {

// Busy, opaque pixels with a translucent strip along the left.
PixelBuffer busy(int w, int h) {
    return bitmap8(w, h, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 5 + y), std::uint8_t(y * 3), std::uint8_t((x * y) >> 3),
                                           std::uint8_t(x < 6 ? 40 * x : 255)};
    });
}

// RGBA32F pixel (x, y), rows counted from the bottom as levels pair them.
float* pxUp(PixelBuffer& b, int x, int yUp) { return const_cast<float*>(pxF(b, x, b.height - 1 - yUp)); }
const float* pxUp(const PixelBuffer& b, int x, int yUp) { return pxF(b, x, b.height - 1 - yUp); }

// The 2x2 box average of RGBA32F pixels, pairing rows from the bottom; an odd
// last column or row repeats the edge.
PixelBuffer halfAverage(const PixelBuffer& full) {
    PixelBuffer half = PixelBuffer::allocate((full.width + 1) / 2, (full.height + 1) / 2, PixelBuffer::Format::RGBA32F);
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x) {
            const int x0 = 2 * x, x1 = std::min(x0 + 1, full.width - 1);
            const int y0 = 2 * y, y1 = std::min(y0 + 1, full.height - 1);
            for (int c = 0; c < 4; ++c)
                pxUp(half, x, y)[c] = ((pxUp(full, x0, y0)[c] + pxUp(full, x1, y0)[c]) +
                                       (pxUp(full, x0, y1)[c] + pxUp(full, x1, y1)[c])) *
                                      0.25f;
        }
    return half;
}

float maxFloatDifference(const PixelBuffer& a, const PixelBuffer& b) {
    const auto* fa = reinterpret_cast<const float*>(a.data.data());
    const auto* fb = reinterpret_cast<const float*>(b.data.data());
    float worst = 0;
    for (std::size_t i = 0; i < a.data.size() / sizeof(float); ++i) worst = std::max(worst, std::fabs(fa[i] - fb[i]));
    return worst;
}

int minAlpha(const PixelBuffer& b) {
    int m = 255;
    for (std::size_t i = 3; i < b.data.size(); i += 4) m = std::min(m, int(b.data[i]));
    return m;
}

}  // namespace

TEST(ScreenRender, Argb32IsTheRgbaRenderReorderedAndReusesItsBitmap) {
    const Image img = colorControls(Image::fromPixels(busy(300, 140)), 1.2, 0.01, 1.1);
    const Rect area(-3, 5, 290, 140);  // reaches outside the image: transparent there
    const PixelBuffer rgba = managedContext().render(img, area);
    QImage expected = QImage(rgba.data.data(), rgba.width, rgba.height, int(rgba.bytesPerRow()),
                             QImage::Format_RGBA8888_Premultiplied)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage target;
    ASSERT_TRUE(managedContext().renderToARGB32(img, area, target));
    ASSERT_EQ(target.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(target, expected);

    // The next step writes into the same memory...
    const uchar* bits = target.constBits();
    ASSERT_TRUE(managedContext().renderToARGB32(exposureAdjust(img, 0.3), area, target));
    EXPECT_EQ(target.constBits(), bits);
    // ...unless a frame handed out still holds it: that one stays as it was.
    const QImage shown = target;
    ASSERT_TRUE(managedContext().renderToARGB32(img, area, target));
    EXPECT_NE(target.constBits(), shown.constBits());
    EXPECT_EQ(target, expected);
    EXPECT_NE(shown, expected);
    // Another size gets another bitmap; a refused rect leaves no picture.
    ASSERT_TRUE(managedContext().renderToARGB32(img, Rect(0, 0, 10, 10), target));
    EXPECT_EQ(target.size(), QSize(10, 10));
    EXPECT_FALSE(managedContext().renderToARGB32(img, Rect::null(), target));
}

TEST(ScreenRender, FractionalScalesCoverWholePixelsWithoutATransparentEdge) {
    const PixelBuffer photo = bitmap8(1000, 667, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x), std::uint8_t(y), 90, 255};
    });
    const TiledImage tiles = TiledImage::materialize(Image::fromPixels(photo));
    for (double scale : {0.6061, 0.5, 0.3333, 0.2718, 0.1, 1.7}) {
        SCOPED_TRACE(scale);
        const Image viaImage = Image::fromPixels(photo).scaledToWholePixels(scale);
        const Rect e = viaImage.extent();
        EXPECT_EQ(e, Rect(0, 0, std::round(1000 * scale), std::round(667 * scale)));
        EXPECT_EQ(minAlpha(managedContext().render(viaImage, e)), 255);
        if (scale < 1) {
            const Image viaLevels = tiles.imageAtScale(scale);
            EXPECT_EQ(viaLevels.extent(), e);
            EXPECT_EQ(minAlpha(managedContext().render(viaLevels, e)), 255);
        }
    }
    // Never above 1:1: larger scales give the full-size pixels.
    EXPECT_EQ(tiles.imageAtScale(1.5).extent(), tiles.extent());
    EXPECT_TRUE(tiles.imageAtScale(0).isEmpty());
    EXPECT_TRUE(tiles.imageAtScale(std::nan("")).isEmpty());
}

TEST(ScreenRender, LevelsAreBoxAveragesAndScalesDrawFromTheNearestLevelAbove) {
    const TiledImage tiles = TiledImage::materialize(Image::fromPixels(busy(517, 301)));
    // 517 -> 259 -> 130 -> 65 -> 33: stops once the long edge is at most 64.
    ASSERT_EQ(tiles.levelCount(), 5);
    EXPECT_EQ(tiles.levelImage(1).extent(), Rect(0, 0, 259, 151));
    EXPECT_EQ(tiles.levelImage(4).extent(), Rect(0, 0, 33, 19));
    EXPECT_TRUE(tiles.levelImage(5).isEmpty());

    // Level 1 is the 2x2 average of the full image's working values, as
    // floats (the odd last column and row repeat the edge); level 2, kept
    // in 8-bit sRGB, is within a code of the average of level 1.
    const PixelBuffer full = managedContext().readArea(tiles.image(), tiles.extent());
    const PixelBuffer half = halfAverage(full);
    EXPECT_EQ(managedContext().readArea(tiles.levelImage(1), tiles.levelImage(1).extent()).data, half.data);
    const PixelBuffer quarter = halfAverage(half);
    const PixelBuffer level2 = managedContext().readArea(tiles.levelImage(2), tiles.levelImage(2).extent());
    ASSERT_EQ(level2.data.size(), quarter.data.size());
    EXPECT_LT(maxFloatDifference(level2, quarter), 0.01) << "8-bit sRGB levels are within a code of the average";

    struct Case {
        double scale;
        int level;
    };
    for (const Case c : {Case{1.0, 0}, Case{0.75, 0}, Case{0.5, 1}, Case{0.3, 1}, Case{0.25, 2}, Case{0.2, 2},
                         Case{0.01, 4}})
        EXPECT_EQ(tiles.levelForScale(c.scale), c.level) << c.scale;
    // Exactly half of even sides: level 1 pixel for pixel.
    const TiledImage even = TiledImage::materialize(Image::fromPixels(busy(512, 300)));
    const Rect halfSize(0, 0, 256, 150);
    EXPECT_EQ(even.imageAtScale(0.5).extent(), halfSize);
    EXPECT_EQ(managedContext().render(even.imageAtScale(0.5), halfSize).data, managedContext().render(even.levelImage(1), halfSize).data);
}

TEST(ScreenRender, LevelsStayTrueAfterARegionCommitAndTheOldVersionKeepsItsOwn) {
    const TiledImage base = TiledImage::materialize(Image::fromPixels(busy(700, 450)));
    std::vector<PixelBuffer> before;
    for (int n = 0; n < base.levelCount(); ++n)
        before.push_back(managedContext().render(base.levelImage(n), base.levelImage(n).extent()));

    // A dab across a tile corner and the image's right edge.
    const Rect region(600, 100, 100, 70);
    const Image dab = radialGradient({650, 130}, 5, 60, Color(1, 0.2f, 0.1f), Color::clear()).cropped(region);
    const TiledImage edited = base.replacingRegion(dab.composited(base.image()), region);
    // The levels equal those built afresh from the edited pixels.
    const TiledImage fresh = TiledImage::materialize(edited.image());
    ASSERT_EQ(edited.levelCount(), fresh.levelCount());
    bool someLevelChanged = false;
    for (int n = 0; n < edited.levelCount(); ++n) {
        SCOPED_TRACE(n);
        const Rect e = edited.levelImage(n).extent();
        const PixelBuffer got = managedContext().render(edited.levelImage(n), e);
        EXPECT_EQ(got.data, managedContext().render(fresh.levelImage(n), e).data);
        someLevelChanged = someLevelChanged || got.data != before[std::size_t(n)].data;
        // Undo keeps the version it had, levels included.
        EXPECT_EQ(managedContext().render(base.levelImage(n), e).data, before[std::size_t(n)].data);
    }
    EXPECT_TRUE(someLevelChanged);
}

// Level 1 keeps no tiles: only the levels below it hold bytes, before and
// after a commit.
TEST(ScreenRender, OnlyLevelsBelowHalfSizeHoldBytes) {
    constexpr int T = TiledImage::kTileSize;
    const PixelBuffer photo = bitmap8(4 * T + 9, 2 * T + 3, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 5 + y), std::uint8_t(y * 3), std::uint8_t(x ^ y), 255};
    });
    const TiledImage base = TiledImage::materialize(Image::fromPixels(photo));
    ASSERT_EQ(base.levelCount(), 5);
    // Opaque: the colours alone, three bytes a pixel, levels 2...4 only.
    std::size_t below = 0;
    for (int n = 2; n < base.levelCount(); ++n) {
        const Rect e = base.levelImage(n).extent();
        below += std::size_t(e.width) * std::size_t(e.height) * 3;
    }
    EXPECT_EQ(base.levelByteSize(), below);
    const TiledImage edited = base.replacingRegion(exposureAdjust(base.image(), 1), Rect(T - 10, 20, 40, 30));
    EXPECT_EQ(edited.levelByteSize(), below);
    EXPECT_EQ(TiledImage().levelByteSize(), 0u);
}

// A view between a quarter and half size draws from level 1, made when read:
// bilinear between the exact half averages, edges of odd sides included (also
// where level 1 is the last level).
TEST(ScreenRender, ViewsDownToAQuarterSampleTheExactHalfAverage) {
    struct Case {
        int w, h;
        double scale;
    };
    for (const Case c : {Case{517, 301, 0.37}, Case{517, 301, 0.5}, Case{517, 301, 0.26}, Case{101, 63, 0.3}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.scale);
        const TiledImage tiles = TiledImage::materialize(Image::fromPixels(busy(c.w, c.h)));
        ASSERT_EQ(tiles.levelForScale(c.scale), 1);
        const PixelBuffer half = halfAverage(managedContext().readArea(tiles.image(), tiles.extent()));
        const Image view = tiles.imageAtScale(c.scale);
        const Rect e = view.extent();
        ASSERT_EQ(e, Rect(0, 0, std::lround(c.w * c.scale), std::lround(c.h * c.scale)));
        const PixelBuffer got = managedContext().readArea(view, e);
        // Output pixel centres map linearly onto level 1, edges repeated.
        struct Tap {
            int i0, i1;
            double t;
        };
        auto tap = [](int i, double f, int size) {
            const double u = std::clamp((i + 0.5) * f - 0.5, 0.0, double(size - 1));
            const int i0 = int(u);
            return Tap{i0, std::min(i0 + 1, size - 1), u - i0};
        };
        const double fx = c.w * 0.5 / e.width, fy = c.h * 0.5 / e.height;
        double worst = 0, worstAtEdge = 0;
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x) {
                const Tap tx = tap(x, fx, half.width), ty = tap(y, fy, half.height);
                for (int ch = 0; ch < 4; ++ch) {
                    auto at = [&](int i, int j) { return double(pxUp(half, i, j)[ch]); };
                    const double top = at(tx.i0, ty.i0) * (1 - tx.t) + at(tx.i1, ty.i0) * tx.t;
                    const double bottom = at(tx.i0, ty.i1) * (1 - tx.t) + at(tx.i1, ty.i1) * tx.t;
                    const double d = std::fabs(top * (1 - ty.t) + bottom * ty.t - pxUp(got, x, y)[ch]);
                    worst = std::max(worst, d);
                    if (x == got.width - 1 || y == got.height - 1) worstAtEdge = std::max(worstAtEdge, d);
                }
            }
        EXPECT_LE(worst, 1.0 / 255);
        EXPECT_LE(worstAtEdge, 1.0 / 255) << "the odd last column and row repeat the edge";
    }
}

TEST(ScreenRender, UntouchedTilesStayEightBitAndACommitPromotesOnlyWhatItWrites) {
    constexpr int T = TiledImage::kTileSize;
    const PixelBuffer photo = bitmap8(4 * T, 2 * T, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 5 + y), std::uint8_t(y * 3), std::uint8_t(x ^ y), 255};
    });
    const TiledImage base = TiledImage::materialize(Image::fromPixels(photo));
    // Opaque: the colours alone, three bytes a pixel.
    EXPECT_EQ(base.byteSize(), std::size_t(4 * T) * 2 * T * 3);
    // Reading the bytes gives the bitmap's own (8-bit) pixels.
    EXPECT_EQ(managedContext().render(base.image(), base.extent()).data, managedContext().render(Image::fromPixels(photo), base.extent()).data);
    const Rect inOneTile(10, 10, 20, 20);
    const TiledImage edited = base.replacingRegion(exposureAdjust(base.image(), 1), inOneTile);
    EXPECT_EQ(edited.sharedTileCount(base), base.tileCount() - 1);
    // One tile now holds half floats: eight bytes a pixel instead of three.
    EXPECT_EQ(edited.byteSize(), base.byteSize() + std::size_t(T) * T * 5);
    EXPECT_EQ(edited.byteSizeNotSharedWith(base), std::size_t(T) * T * 8);
    EXPECT_EQ(base.byteSizeNotSharedWith(edited), std::size_t(T) * T * 3);
    // Its other pixels came over unchanged.
    const Rect rest(40, 40, T - 40, T - 40);
    EXPECT_EQ(managedContext().render(edited.image(), rest).data, managedContext().render(base.image(), rest).data);
}

// A preview-sized copy is kept in 8 bits without levels: a quarter of the
// working values' memory, within one code of them in an 8-bit render, and a
// region commit keeps it so.
TEST(ScreenRender, AnEightBitCopyHoldsAQuarterAndRendersWithinOneCode) {
    const Image scaled = Image::fromPixels(busy(300, 140)).transformed(AffineTransform::scale(0.61, 0.61));
    const Rect region(20, 10, 60, 40);
    auto maxDifference = [](const PixelBuffer& a, const PixelBuffer& b) {
        int d = a.data.size() == b.data.size() ? 0 : 256;
        for (std::size_t i = 0; d < 256 && i < a.data.size(); ++i) d = std::max(d, std::abs(a.data[i] - b.data[i]));
        return d;
    };
    for (const bool managed : {true, false}) {
        SCOPED_TRACE(managed);
        const RenderContext c(RenderOptions{false, managed, 0});
        const TiledImage working = TiledImage::materialize(scaled, c);
        const TiledImage copy = TiledImage::materialize(scaled, c, TiledImage::Keep::eightBitCopy);
        ASSERT_EQ(copy.extent(), working.extent());
        EXPECT_EQ(copy.levelCount(), 1);
        EXPECT_LE(copy.byteSize() * 2, working.byteSize());
        const Rect e = working.extent();
        EXPECT_LE(maxDifference(c.render(copy.image(), e), c.render(working.image(), e)), 1);

        const TiledImage editedCopy = copy.replacingRegion(exposureAdjust(copy.image(), 0.7), region, c);
        const TiledImage editedWorking = working.replacingRegion(exposureAdjust(working.image(), 0.7), region, c);
        EXPECT_EQ(editedCopy.byteSize(), copy.byteSize());
        EXPECT_LE(maxDifference(c.render(editedCopy.image(), e), c.render(editedWorking.image(), e)), 1);
        EXPECT_NE(c.render(editedCopy.image(), region).data, c.render(copy.image(), region).data);
    }
}

// A decoder's rows go into tiles as colours only while they are opaque; a
// translucent pixel arriving later, and the rows a cut-short file never
// sent (transparent), give their tiles RGBA bytes again. Either way the
// tiles read as the bitmap they were given.
TEST(ScreenRender, RowWriterKeepsColoursOnlyWhileRowsAreOpaque) {
    constexpr int W = 300, H = 140, Sent = 120;
    PixelBuffer rows = bitmap8(W, H, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 5 + y), std::uint8_t(y * 3), std::uint8_t(x ^ y), 255};
    });
    rows.data[(std::size_t(100) * W + 200) * 4 + 3] = 90;  // one translucent pixel, row 100
    struct Case {
        int orientation;
        int w, h;
    };
    for (const Case c : {Case{1, W, H}, Case{6, H, W}}) {
        SCOPED_TRACE(c.orientation);
        // The upright picture with the rows never sent cleared.
        PixelBuffer expected = PixelBuffer::allocate(c.w, c.h, PixelBuffer::Format::RGBA8);
        for (int sy = 0; sy < Sent; ++sy)
            for (int sx = 0; sx < W; ++sx) {
                const int x = c.orientation == 6 ? H - 1 - sy : sx, y = c.orientation == 6 ? sx : sy;
                std::memcpy(&expected.data[(std::size_t(y) * c.w + x) * 4], &rows.data[(std::size_t(sy) * W + sx) * 4], 4);
            }
        TiledImage::RowWriter writer(W, H, PixelBuffer::Encoding::SRGB, false, c.orientation);
        writer.addRows(rows.data.data(), Sent, rows.bytesPerRow());
        const TiledImage tiles = writer.finish(managedContext());
        const Rect e(0, 0, c.w, c.h);
        ASSERT_EQ(tiles.extent(), e);
        EXPECT_EQ(managedContext().render(tiles.image(), e).data, managedContext().render(Image::fromPixels(expected), e).data);
        EXPECT_LT(tiles.byteSize(), std::size_t(W) * H * 4);
        if (c.orientation == 1) {
            // The bottom tile row (rows 12...139 from the top) holds the
            // translucent pixel and the missing rows; the top one is opaque.
            EXPECT_EQ(tiles.byteSize(), std::size_t(W) * 128 * 4 + std::size_t(W) * 12 * 3);
        }
    }
}

TEST(ScreenRender, ThePoolHasOneThreadPerUsableCpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(detail::ThreadPool::shared().threadCount(), CPU_COUNT(&set));
}

// Opaque 8-bit tiles are copied into 8-bit renders rather than decoded and
// encoded again: the bytes must be those the full evaluation writes, for
// translucent pixels, promoted tiles, a level made when read and pixels off
// the image too.
TEST(ScreenRender, EightBitRendersOfTilesAreTheEncodedValues) {
    constexpr int T = TiledImage::kTileSize;
    const TiledImage base = TiledImage::materialize(Image::fromPixels(busy(3 * T + 17, 2 * T + 5)));
    const TiledImage edited = base.replacingRegion(exposureAdjust(base.image(), 0.5), Rect(T + 3, 7, 30, 40));
    const Rect area(-2, -3, 3 * T + 21, 2 * T + 6);
    for (const bool managed : {true, false}) {
        const RenderContext c(RenderOptions{false, managed, 0});
        for (const Image& image : {base.image(), edited.image(), edited.levelImage(1)}) {
            const PixelBuffer f = c.render(image, area, PixelBuffer::Format::RGBA32F, true);
            ASSERT_FALSE(f.isNull());
            for (const bool premultiplied : {true, false}) {
                std::vector<std::uint8_t> want(std::size_t(f.width) * f.height * 4);
                for (int y = 0; y < f.height; ++y)
                    detail::encodeRow8(reinterpret_cast<const float*>(f.data.data() + std::size_t(y) * f.bytesPerRow()),
                                       want.data() + std::size_t(y) * f.width * 4, f.width, managed, premultiplied);
                EXPECT_EQ(c.render(image, area, PixelBuffer::Format::RGBA8, premultiplied).data, want)
                    << "managed " << managed << ", premultiplied " << premultiplied;
                if (!premultiplied) continue;
                std::vector<std::uint8_t> bgra(want.size());
                for (int y = 0; y < f.height; ++y)
                    detail::encodeRow8(reinterpret_cast<const float*>(f.data.data() + std::size_t(y) * f.bytesPerRow()),
                                       bgra.data() + std::size_t(y) * f.width * 4, f.width, managed, true,
                                       detail::ByteOrder::BGRA);
                QImage target;
                ASSERT_TRUE(c.renderToARGB32(image, area, target));
                for (int y = 0; y < f.height; ++y)
                    ASSERT_EQ(std::memcmp(target.constScanLine(y), bgra.data() + std::size_t(y) * f.width * 4,
                                          std::size_t(f.width) * 4),
                              0)
                        << "managed " << managed << ", row " << y;
            }
        }
    }
}

// A photo whose pixels do not start at the origin (a perspective correction
// or a straighten leaves one so), shown between half and full size: drawn
// from the full-size tiles in their own coordinates, the same pixels as the
// full image scaled, never read from past the tiles.
TEST(ScreenRender, ScalesOfAPhotoOffTheOriginReadItsOwnTiles) {
    const PixelBuffer photo = bitmap8(600, 400, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y), 255};
    });
    struct Case {
        double x, y, scale;
    };
    for (const Case c : {Case{300, 200, 0.75}, Case{-170, 230, 0.6}, Case{45, -333, 0.9}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " at " << c.scale);
        const Image placed = Image::fromPixels(photo).transformed(AffineTransform::translation(c.x, c.y));
        for (const TiledImage& tiles : {TiledImage::materialize(placed), TiledImage::materialize(colorControls(placed, 1.1, 0, 1))}) {
            ASSERT_EQ(tiles.extent(), Rect(c.x, c.y, 600, 400));
            const Image viaLevels = tiles.imageAtScale(c.scale);
            const Image viaImage = tiles.image().scaledToWholePixels(c.scale);
            ASSERT_EQ(viaLevels.extent(), viaImage.extent());
            const PixelBuffer a = managedContext().render(viaLevels, viaImage.extent());
            const PixelBuffer b = managedContext().render(viaImage, viaImage.extent());
            ASSERT_EQ(a.data.size(), b.data.size());
            int worst = 0;
            for (std::size_t i = 0; i < a.data.size(); ++i)
                worst = std::max(worst, std::abs(int(a.data[i]) - int(b.data[i])));
            EXPECT_LE(worst, 1);
        }
    }
}
