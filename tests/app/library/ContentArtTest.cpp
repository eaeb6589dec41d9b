/*
 * Tests the generated art behind library items: base colours derived from a seed and an item
 * index, the choice among six sticker badges, the label font size, and the preview images drawn
 * for the pattern pack and a sticker pack. The helpers `pack` and `itemOf` pick catalogue entries
 * by position. `at` samples pixels in bottom-left coordinates so the checks read like the
 * drawing's geometry. `over` predicts the colour of a translucent fill blended onto an opaque
 * ground. Several tests also save PNGs to the build folder for viewing; those files play no part
 * in any assertion.
 */
#include "app/library/ContentArt.h"
#include "app/library/ContentLibrary.h"

#include "TestPaths.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Rows follow the catalogue's fixed order; the tests rely on row 0 being the pearl patterns and
// row 2 the seal stickers, as ContentLibraryTest checks.
const ContentPack& pack(int row) { return ContentLibraryCatalog::packs()[std::size_t(row)]; }

// Builds the pack's whole item list on each call and takes one entry, so `index` must be below the
// pack's item count.
ContentItem itemOf(const ContentPack& p, qint64 index) { return ContentAssetFactory::items(p)[std::size_t(index)]; }

// The pixel under the point (x, y) measured from the bottom left.
QColor at(const QImage& image, double x, double y) {
    // x is truncated, and y is flipped to an image row and clamped so the bottom edge stays
    // inside: with height 240, y = 0 gives row 240, clamped to 239, and y = 3 gives row 237.
    return image.pixelColor(int(x), std::clamp(int(image.height() - y), 0, image.height() - 1));
}

// Un-premultiplied colours within a few steps of each other.
bool nearWithAlpha(QColor a, QColor b, int tolerance = 4) {
    // Alpha is compared along with the colour channels, so a transparent pixel never matches an
    // opaque expectation; the default tolerance of 4 absorbs antialiasing and float-to-int
    // rounding.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// The expected colour of `top` drawn at `alpha` over an opaque `ground`; the result is always
// opaque.
QColor over(const QColor& top, double alpha, const QColor& ground) {
    // Per channel, for example top 200 and ground 100 at alpha 0.35 give 200·0.35 + 100·0.65 =
    // 135.
    auto mix = [alpha](int t, int g) { return int(std::lround(t * alpha + g * (1 - alpha))); };
    return QColor(mix(top.red(), ground.red()), mix(top.green(), ground.green()), mix(top.blue(), ground.blue()));
}

}  // namespace

// The cases fit hue = (seed + 37·index) mod 360, taken after unsigned 64-bit wrap-around: 17 + 37
// = 54, 17 + 12·37 = 461 → 101, and 396 → 36. Saturation and value are the same for every item.
TEST(ContentArt, BaseHueFollowsSeedAndIndexWithWrapAround) {
    const struct {
        quint64 seed;
        qint64 index;
        int hueDegrees;
    } cases[] = {
        {17, 0, 17}, {17, 1, 54}, {396, 0, 36}, {17, 12, 101},
        // (2^64 − 1) + 37 wraps to 36.
        {std::numeric_limits<quint64>::max(), 1, 36},
    };
    for (const auto& c : cases) {
        const QColor color = ContentArt::baseColor(c.seed, c.index);
        EXPECT_NEAR(color.hsvHueF() * 360, c.hueDegrees, 0.01) << c.seed << " " << c.index;
        EXPECT_NEAR(color.hsvSaturationF(), 0.62, 0.001);
        EXPECT_NEAR(color.valueF(), 0.94, 0.001);
    }
    // lighter moves each channel toward 1 (0.4 + 0.25·0.6 = 0.55), and darker scales it toward 0
    // (0.8·0.65 = 0.52).
    const QColor c = QColor::fromRgbF(0.4f, 0.2f, 0.8f);
    EXPECT_NEAR(ContentArt::lighter(c, 0.25).redF(), 0.55, 1e-4);
    EXPECT_NEAR(ContentArt::darker(c, 0.35).blueF(), 0.52, 1e-4);
}

// The variant is (index + hash) mod 6, except that a negative non-zero remainder gives 5: for
// example 1 − 6 = −5 → 5 and 2 − 5 = −3 → 5, while −6 and −12 leave remainder 0 → 0.
TEST(ContentArt, StickerVariantsRunInTurnAndNegativeRemaindersTakeTheRing) {
    const qint64 max = std::numeric_limits<qint64>::max();
    const struct {
        qint64 index, hash;
        int variant;
    } cases[] = {
        {0, 0, 0}, {1, 0, 1}, {4, 0, 4}, {5, 0, 5}, {6, 0, 0}, {7, 6, 1},
        {0, -6, 0}, {1, -6, 5}, {5, -6, 5}, {6, -12, 0}, {2, -5, 5},
        // The sum wraps past the top of 64 bits to a large negative number (remainder −2).
        {1, max, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentArt::stickerVariant(c.index, c.hash), c.variant) << c.index << " + " << c.hash;
    // packHash must give the same value on every call, because the variant of each item depends on
    // it.
    EXPECT_EQ(ContentArt::packHash(QStringLiteral("seal-stickers")), ContentArt::packHash(QStringLiteral("seal-stickers")));
    EXPECT_NE(ContentArt::packHash(QStringLiteral("seal-stickers")), ContentArt::packHash(QStringLiteral("sushi-stickers")));
}

// The size is 0.11 of the side (128 → 14.08, 256 → 28.16) but never below 9; for 72 the fraction
// gives 7.92, so the floor applies.
TEST(ContentArt, NumberSizeIsAFractionOfTheSideWithAFloor) {
    EXPECT_DOUBLE_EQ(ContentArt::labelFontSize(128), 14.08);
    EXPECT_DOUBLE_EQ(ContentArt::labelFontSize(256), 28.16);
    EXPECT_DOUBLE_EQ(ContentArt::labelFontSize(72), 9);
}

TEST(ContentArt, PatternsGridTheirShapesOnAnOpaqueGround) {
    constexpr int S = 240;
    const ContentPack& pearls = pack(0);
    const QColor ground = ContentArt::patternGround();
    enum Shape { ellipse, rounded, triangle, square };
    const struct {
        qint64 index;
        int perSide;
        Shape shape;
    } cases[] = {{0, 4, ellipse}, {1, 5, rounded}, {2, 6, triangle}, {3, 4, square}, {12, 4, ellipse}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const QImage image = ContentAssetFactory::previewImage(itemOf(pearls, c.index), pearls, S);
        ASSERT_EQ(image.size(), QSize(S, S));
        image.save(TestPaths::buildDir() + QStringLiteral("/art-pattern-%1.png").arg(c.index));
        bool opaque = true;
        // Every third pixel in each direction is sampled; any see-through pixel would mean the
        // ground fails to cover the tile.
        for (int y = 0; y < S; y += 3)
            for (int x = 0; x < S; x += 3) opaque &= image.pixelColor(x, y).alpha() == 255;
        EXPECT_TRUE(opaque);

        const QColor full = ContentArt::baseColor(pearls.seed, c.index);
        // Each shape's box is the cell minus a 2-pixel strip; with 4 per side at 240, cell = 60, s
        // = 58 and mid = 29.
        const double cell = double(S) / c.perSide, s = cell - 2;
        // The bottom-left shape is full colour for an even index; its right neighbour is faint.
        const QColor first = c.index % 2 == 0 ? full : over(full, 0.35, ground);
        const QColor second = c.index % 2 == 0 ? over(full, 0.35, ground) : full;
        const double mid = s / 2;
        // A point at half height can fall outside a triangle narrowing toward the top, so a third
        // of the box height is used.
        const double centreY = c.shape == triangle ? s / 3 : mid;  // inside the triangle, off its apex
        EXPECT_TRUE(nearWithAlpha(at(image, mid, centreY), first)) << at(image, mid, centreY).name().toStdString();
        EXPECT_TRUE(nearWithAlpha(at(image, cell + mid, centreY), second));
        // One cell up and one right must repeat the bottom-left colour, which rules out stripes.
        EXPECT_TRUE(nearWithAlpha(at(image, cell + mid, cell + centreY), first)) << "a chessboard";
        // The free strip at the right and top of a cell shows the ground.
        EXPECT_TRUE(nearWithAlpha(at(image, cell - 1, mid), ground));

        // Near the box's corners each shape shows what it is.
        const QColor lowLeft = at(image, 3, 3), topLeft = at(image, 3, s - 3);
        // At (3, 3) an ellipse leaves its box corner empty, while a rounded rectangle and a square
        // still cover it. The triangle is instead probed on its bottom edge and near the top-left,
        // where a point-up triangle leaves the ground.
        switch (c.shape) {
        case ellipse: EXPECT_TRUE(nearWithAlpha(lowLeft, ground)); break;
        case rounded: EXPECT_TRUE(nearWithAlpha(lowLeft, first)); break;
        case triangle:
            EXPECT_TRUE(nearWithAlpha(at(image, 1, 0.5), first)) << "the base is at the bottom";
            EXPECT_TRUE(nearWithAlpha(topLeft, ground)) << "the point is at the top";
            break;
        case square:
            EXPECT_TRUE(nearWithAlpha(at(image, 1, 1), ground)) << "inset by 2";
            EXPECT_TRUE(nearWithAlpha(lowLeft, first));
            break;
        }
    }
}

TEST(ContentArt, StickersDrawTheirBadgeOnATransparentGroundWithTheirNumber) {
    constexpr int S = 256;
    const ContentPack& seals = pack(2);
    // Variants depend on the pack hash, so which badges appear among the first twelve items is
    // worked out here rather than fixed.
    const qint64 hash = ContentArt::packHash(seals.id);
    // One item of each badge the pack draws in this run.
    std::map<int, qint64> byVariant;
    // try_emplace keeps the first index met for each variant. With non-negative sums, six
    // consecutive indices cover all six variants; with negative sums only 0 and 5 can occur, which
    // is why only those two are required.
    for (qint64 i = 0; i < 12; ++i) byVariant.try_emplace(ContentArt::stickerVariant(i, hash), i);
    ASSERT_TRUE(byVariant.count(0) && byVariant.count(5)) << "every run draws the orb and the ring";

    // Offsets into the badge are scaled by w, the side less 12; the variant 4 probe at x = 6 + 2
    // sits just inside a 6-pixel border.
    const double mid = S / 2.0, w = S - 12;
    for (const auto& [variant, index] : byVariant) {
        SCOPED_TRACE(variant);
        const QImage image = ContentAssetFactory::previewImage(itemOf(seals, index), seals, S);
        image.save(TestPaths::buildDir() + QStringLiteral("/art-sticker-v%1.png").arg(variant));
        // These are image rows, not the bottom-left coordinates of `at`: top-left, top-right and
        // bottom-right corners.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(image.pixelColor(S - 1, 0).alpha(), 0) << "transparent outside the badge";
        EXPECT_EQ(image.pixelColor(S - 1, S - 1).alpha(), 0);

        const QColor c = ContentArt::baseColor(seals.seed, index);
        const QColor light = ContentArt::lighter(c, 0.25), dark = ContentArt::darker(c, 0.35);
        switch (variant) {
        case 0:
            EXPECT_TRUE(nearWithAlpha(at(image, mid, mid + 10), Qt::white)) << "a white star";
            EXPECT_TRUE(nearWithAlpha(at(image, mid + 0.25 * w, mid), dark));
            EXPECT_TRUE(nearWithAlpha(at(image, mid + 0.42 * w, mid), light));
            break;
        // Variant 2's centre is white at 90% over the base colour; tolerance 6 allows for the
        // extra rounding of the blend.
        case 2: EXPECT_TRUE(nearWithAlpha(at(image, mid, mid), over(Qt::white, 0.9, c), 6)); break;
        case 4:
            EXPECT_TRUE(nearWithAlpha(at(image, mid, mid), c)) << "a star in the base colour";
            EXPECT_TRUE(nearWithAlpha(at(image, 6 + 2, mid), dark));
            break;
        case 5:
            EXPECT_TRUE(nearWithAlpha(at(image, mid, mid), Qt::white)) << "the white dot";
            EXPECT_TRUE(nearWithAlpha(at(image, mid, mid + 10), light)) << "a star in the light colour";
            EXPECT_TRUE(nearWithAlpha(at(image, mid + 0.2 * w, mid + 0.2 * w), c));
            break;
        // Variants 1 and 3 are checked only for a mostly opaque centre.
        default: EXPECT_GT(at(image, mid, mid).alpha(), 200); break;
        }

        // The number sits in the bottom-left corner, white.
        int white = 0;
        // Scans image rows S − 36 to S − 7 and columns 8 to 47, the bottom-left corner, and counts
        // near-white pixels with a wide tolerance because text edges are antialiased; more than 40
        // shows that a number was drawn.
        for (int y = S - 6 - 30; y < S - 6; ++y)
            for (int x = 8; x < 8 + 40; ++x) white += nearWithAlpha(image.pixelColor(x, y), Qt::white, 30);
        EXPECT_GT(white, 40);
    }
}

TEST(ContentArt, AnyRequestedSideGivesASquare) {
    const ContentPack& seals = pack(2);
    // NaN fails the `side >= 1` test just as 0 and −5 do, so each of them yields a 1 × 1 image;
    // 72.0 yields 72 × 72.
    for (double side : {72.0, 1.0, 0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        const QImage image = ContentAssetFactory::previewImage(itemOf(seals, 0), seals, side);
        const int expected = side >= 1 ? int(side) : 1;
        EXPECT_EQ(image.size(), QSize(expected, expected)) << side;
    }
}

// Each item is compared with the next one, so every pack needs at least seven items.
TEST(ContentArt, EveryPackDrawsDistinctPicturesForItsFirstItems) {
    // A contact sheet of the first six items of every pack, saved to look at.
    constexpr int S = 96;
    const std::vector<ContentPack>& packs = ContentLibraryCatalog::packs();
    // One row per pack and six columns, laid on a dark grey backing so transparent sticker areas
    // stay visible in the saved sheet.
    QImage sheet(6 * S, int(packs.size()) * S, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(40, 40, 42));
    QPainter p(&sheet);
    for (std::size_t row = 0; row < packs.size(); ++row) {
        for (qint64 i = 0; i < 6; ++i) {
            const QImage picture = ContentAssetFactory::previewImage(itemOf(packs[row], i), packs[row], S);
            p.drawImage(int(i) * S, int(row) * S, picture);
            EXPECT_NE(picture, ContentAssetFactory::previewImage(itemOf(packs[row], i + 1), packs[row], S))
                << packs[row].id.toStdString() << " " << i;
        }
    }
    // The painter must be ended before saving so that every drawing reaches the image.
    p.end();
    sheet.save(TestPaths::buildDir() + QStringLiteral("/art-contact.png"));
}
