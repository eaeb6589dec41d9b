/*
 * Checks the DemoArtFactory pictures: requested sizes cut to whole pixels, null images for sizes
 * that cannot be drawn, and expected colours at probe points counted from the lower-left corner.
 * It also checks that the seascape is fully opaque and that equal arguments give equal images.
 * savePNG must write a readable PNG and replace an existing file. It must throw DemoArtError with
 * one kind for an encode failure and another for a write failure.
 */
#include "app/automation/art/DemoArtFactory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace DemoArtFactory;

namespace {

// The pixel at (x, y) counted from the lower-left corner, as the pictures are drawn.
QColor up(const QImage& image, int x, int y) { return image.pixelColor(x, image.height() - 1 - y); }

::testing::AssertionResult near(const QColor& c, int r, int g, int b, int tolerance = 3) {
    // Each channel may be off by the tolerance, 3 by default, but alpha must be exactly 255, so
    // any translucency fails the probe.
    if (std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance && std::abs(c.blue() - b) <= tolerance &&
        c.alpha() == 255)
        return ::testing::AssertionSuccess();
    // The message prints the actual RGBA next to the wanted RGB, so a colour drift can be read
    // straight from the log.
    return ::testing::AssertionFailure() << "got (" << c.red() << ", " << c.green() << ", " << c.blue() << ", "
                                         << c.alpha() << "), want (" << r << ", " << g << ", " << b << ")";
}

struct Probe {
    int x, y, r, g, b;
    const char* what;
};

}  // namespace

TEST(DemoArtFactory, PicturesHaveTheRequestedSizesAndFractionsAreCutOff) {
    EXPECT_EQ(boatOnOceanPainting(QSizeF(1600, 1000)).size(), QSize(1600, 1000));
    // 99.5 × 49.5 becomes 99 × 49: fractions are cut, not rounded.
    EXPECT_EQ(boatOnOceanPainting(QSizeF(99.5, 49.5)).size(), QSize(99, 49));
    EXPECT_EQ(subjectOnSolidBackground(QSizeF(900, 1100)).size(), QSize(900, 1100));
    EXPECT_EQ(streetBackground(QSizeF(640, 360)).size(), QSize(640, 360));
    EXPECT_EQ(cartoonMouse(40, QSizeF(640, 360), 0).size(), QSize(640, 360));
    EXPECT_EQ(solidSwatch(QSizeF(160, 120), 0.5).size(), QSize(160, 120));
    // Sizes that cannot be drawn give no picture rather than a crash.
    EXPECT_TRUE(boatOnOceanPainting(QSizeF(-1, 10)).isNull());
    EXPECT_TRUE(boatOnOceanPainting(QSizeF(std::numeric_limits<double>::infinity(), 10)).isNull());
    // 1e300 on each side cannot be drawn, so the swatch must come back null.
    EXPECT_TRUE(solidSwatch(QSizeF(1e300, 1e300), 0).isNull());
    EXPECT_TRUE(boatOnOceanPainting(QSizeF(0, 0)).isNull());
}

TEST(DemoArtFactory, EachPictureShowsItsPartsWhereTheyBelong) {
    const QImage boat = boatOnOceanPainting(QSizeF(1600, 1000));
    const QImage subject = subjectOnSolidBackground(QSizeF(900, 1100));
    const QImage street = streetBackground(QSizeF(640, 360));
    const QImage mouse = cartoonMouse(40, QSizeF(640, 360), 0);
    // A lift of 10 moves the left shoe from y 45 to y 55, and the road shows where the shoe stood.
    const QImage lifted = cartoonMouse(40, QSizeF(640, 360), 10);
    const QImage red = solidSwatch(QSizeF(160, 120), 0);
    // The second argument acts as a hue: 0 gives red and 0.5 gives cyan.
    const QImage cyan = solidSwatch(QSizeF(160, 120), 0.5);
    const struct {
        const QImage& image;
        std::vector<Probe> probes;
    } cases[] = {
        {boat,
         {{800, 998, 255, 199, 115, "warm top of the sky"},
          {100, 440, 93, 160, 235, "deep blue above the horizon"},
          {1248, 776, 255, 235, 89, "the sun's centre"},
          {5, 3, 41, 143, 204, "the nearest, lightest sea band"},
          {672, 230, 107, 56, 31, "the hull"},
          {672, 380, 31, 31, 31, "the mast"},
          {712, 330, 250, 250, 240, "the main sail"},
          {632, 330, 235, 71, 56, "the fore sail"}}},
        {subject,
         {{5, 5, 31, 184, 97, "green background"},
          {450, 462, 38, 89, 217, "the shirt"},
          {410, 680, 245, 199, 158, "the face"},
          {450, 780, 64, 31, 13, "the hair"},
          {431, 717, 0, 0, 0, "the left pupil"}}},
        {street,
         {{5, 5, 56, 56, 56, "the road"},
          {5, 150, 140, 140, 140, "the kerb"},
          {30, 76, 255, 255, 0, "a lane mark"},
          {103, 300, 140, 191, 242, "the sky between two buildings"},
          {233, 355, 130, 130, 130, "the third building, clipped at the top"}}},
        {mouse,
         {{55, 113, 0, 0, 0, "the head"},
          {43, 45, 255, 255, 0, "the left shoe on the road"},
          {55, 58, 217, 31, 38, "the shorts"},
          {600, 5, 56, 56, 56, "the road away from the mouse"}}},
        {lifted, {{43, 45, 56, 56, 56, "road where the shoe was"}, {43, 55, 255, 255, 0, "the lifted shoe"}}},
        {red, {{4, 10, 217, 54, 54, "hue 0 is red"}, {80, 60, 255, 255, 255, "the white line"}, {4, 60, 217, 54, 54, "8 units free at the end"}}},
        {cyan, {{4, 10, 54, 217, 217, "hue 0.5 is cyan"}}},
    };
    for (const auto& c : cases) {
        // up() flips y, so the boat's y 998 is the second row from the top of the 1000-row image.
        for (const Probe& p : c.probes) EXPECT_TRUE(near(up(c.image, p.x, p.y), p.r, p.g, p.b)) << p.what;
    }
}

// Wave troughs leave no transparent slivers between the sea bands: the
// painting is opaque everywhere, so text recognition reads its caption.
TEST(DemoArtFactory, TheSeascapeIsOpaqueEverywhere) {
    // Converting to ARGB32 gives every pixel an alpha to test; any value below 255 counts as a
    // sliver.
    const QImage boat = boatOnOceanPainting(QSizeF(1600, 1000)).convertToFormat(QImage::Format_ARGB32);
    qint64 transparent = 0;
    for (int y = 0; y < boat.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(boat.constScanLine(y));
        for (int x = 0; x < boat.width(); ++x) transparent += qAlpha(row[x]) < 255;
    }
    EXPECT_EQ(transparent, 0);
}

TEST(DemoArtFactory, TheSameArgumentsGiveTheSamePicture) {
    // The test expects no variation between calls with equal arguments, while mouse positions 40
    // and 41 must give different frames.
    EXPECT_EQ(boatOnOceanPainting(QSizeF(800, 500)), boatOnOceanPainting(QSizeF(800, 500)));
    EXPECT_EQ(cartoonMouse(123.5, QSizeF(640, 360), 4), cartoonMouse(123.5, QSizeF(640, 360), 4));
    EXPECT_EQ(subjectOnSolidBackground(QSizeF(300, 400)), subjectOnSolidBackground(QSizeF(300, 400)));
    EXPECT_EQ(solidSwatch(QSizeF(64, 48), 0.3), solidSwatch(QSizeF(64, 48), 0.3));
    EXPECT_NE(cartoonMouse(40, QSizeF(640, 360), 0), cartoonMouse(41, QSizeF(640, 360), 0));
}

TEST(DemoArtFactory, SavePNGWritesAReadablePictureAndReportsWhyItCouldNot) {
    QTemporaryDir dir;
    const QString path = dir.filePath("swatch.png");
    const QImage swatch = solidSwatch(QSizeF(200, 140), 0.12);
    savePNG(swatch, path);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.read().convertToFormat(QImage::Format_ARGB32), swatch.convertToFormat(QImage::Format_ARGB32));
    savePNG(solidSwatch(QSizeF(20, 10), 0), path);  // an existing file is replaced
    EXPECT_EQ(QImage(path).size(), QSize(20, 10));

    // A null image fails at encoding; the error carries domain DemoArt and code 1, and no file is
    // left behind.
    try {
        savePNG(QImage(), dir.filePath("none.png"));
        ADD_FAILURE() << "a null picture has nothing to encode";
    } catch (const DemoArtError& error) {
        EXPECT_STREQ(error.what(), "PNG encode failed");
        EXPECT_EQ(error.domain(), "DemoArt");
        EXPECT_EQ(error.code(), 1);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("none.png")));

    try {
        // A missing folder fails at writing instead, with kind write and a message other than the
        // encode one.
        savePNG(swatch, dir.filePath("missing/folder/x.png"));
        ADD_FAILURE() << "the folder does not exist";
    } catch (const DemoArtError& error) {
        EXPECT_EQ(error.kind, DemoArtError::Kind::write);
        EXPECT_STRNE(error.what(), "PNG encode failed");
    }
}
