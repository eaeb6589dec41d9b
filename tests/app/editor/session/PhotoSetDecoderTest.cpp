// The photos of a composite, decoded no larger than asked, in file order.
#include "app/editor/session/PhotoSetDecoder.h"
#include "CompositePhotoFixtures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <atomic>

namespace {
// Turns a rect into an array so EXPECT_EQ compares, and prints, all four fields at once. The
// second overload is a rect at the origin.
std::array<double, 4> box(const imaging::Rect& r) { return {r.x, r.y, r.width, r.height}; }
std::array<double, 4> box(double w, double h) { return {0, 0, w, h}; }
}  // namespace

TEST(PhotoSetDecoder, EachPhotoAtTheScaleAskedAndInOrder) {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("big.jpg")), png = dir.filePath(QStringLiteral("small.png")),
                  broken = dir.filePath(QStringLiteral("broken.jpg"));
    // The 1600 × 1200 JPEG is the photo whose decode size depends on the scale asked for.
    ASSERT_TRUE(compositefixtures::writeJpeg(jpeg, 1600, 1200, 200, 60, 40));
    QImage small(400, 300, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(png));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Gives a .jpg file whose content is not a decodable image. It is found out only when a decode
    // is tried, which is why readable is not checked for it.
    f.write(QByteArray("\xFF\xD8\xFF\xE0 not really a JPEG", 23));
    f.close();
    // Index 1 names a file that is never written.
    const QList<QUrl> files{QUrl::fromLocalFile(jpeg), QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.jpg"))),
                            QUrl::fromLocalFile(png), QUrl::fromLocalFile(broken)};

    const PhotoSetDecoder photos(files);
    ASSERT_EQ(photos.count(), 4);
    EXPECT_TRUE(photos.readable(0));
    EXPECT_FALSE(photos.readable(1));
    // headerSize reads the size from the file header; for the missing file it returns an empty
    // optional.
    EXPECT_EQ(box(photos.headerSize(0).value_or(imaging::Rect())), box(1600, 1200));
    EXPECT_EQ(box(photos.headerSize(2).value_or(imaging::Rect())), box(400, 300));
    EXPECT_FALSE(photos.headerSize(1));

    struct Case {
        double scale;
        imaging::Rect jpegExtent;  // the JPEG's decoded size; the PNG is always whole
    };
    // The JPEG decodes at the smallest fraction among 1/8, 1/4, 1/2 and 1 that still reaches scale
    // × 1600. At 0.2 that needs 320 pixels, so 1/4 gives 400. At 0.3 it needs 480, so 1/2 gives
    // 800. At 0.12 it needs 192, so 1/8 gives 200. Scales of 1 or more give the full 1600, never
    // larger.
    for (const Case& c : {Case{0.2, {0, 0, 400, 300}},  // 1/4 is the least DCT scale with 320 pixels
                          Case{0.3, {0, 0, 800, 600}}, Case{0.12, {0, 0, 200, 150}}, Case{1, {0, 0, 1600, 1200}},
                          Case{2.5, {0, 0, 1600, 1200}}}) {
        SCOPED_TRACE(c.scale);
        std::atomic<int> asked{0};
        // The callback gets each photo's index and header rect and returns the scale it needs. The
        // count is kept in an atomic in case decode calls it from several threads.
        const auto got = photos.decode({0, 1, 2, 3}, [&](int, const imaging::Rect&) {
            ++asked;
            return c.scale;
        });
        ASSERT_EQ(got.size(), 4u);
        ASSERT_TRUE(got[0]);
        EXPECT_EQ(box(got[0]->image.extent()), box(c.jpegExtent));
        // fullSize keeps the header size even when the image was decoded smaller.
        EXPECT_EQ(box(got[0]->fullSize), box(1600, 1200));
        EXPECT_TRUE(got[0]->covers(c.scale));
        // Results keep the order of the indices asked for. The missing and the broken file leave
        // empty entries instead of shifting the others.
        EXPECT_FALSE(got[1]);  // missing
        ASSERT_TRUE(got[2]);
        EXPECT_EQ(box(got[2]->image.extent()), box(400, 300));
        EXPECT_TRUE(got[2]->covers(c.scale));
        EXPECT_FALSE(got[3]);  // broken
        EXPECT_GE(asked.load(), 1);
    }
    // Only the photos asked for, in the order asked.
    const auto two = photos.decode({2, 0}, [](int, const imaging::Rect&) { return 1.0; });
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(box(two[0]->image.extent()), box(400, 300));
    EXPECT_EQ(box(two[1]->image.extent()), box(1600, 1200));
    // A photo decoded at 1600 wide that claims a full width of 3200 covers exactly scale 0.5 (1600
    // / 3200). Scale 0.6 would need 1920 pixels.
    const PhotoSetDecoder::Photo half{two[1]->image, imaging::Rect(0, 0, 3200, 2400)};
    EXPECT_TRUE(half.covers(0.5));
    EXPECT_FALSE(half.covers(0.6));
}

TEST(PhotoSetDecoder, ForEachRunsEveryItemOnce) {
    std::vector<std::atomic<int>> hits(37);
    // Each index from 0 to 36 is counted in its own atomic, in case items run concurrently. The
    // exception thrown for item 5 does not leave forEach, or the test would end there.
    PhotoSetDecoder::forEach(37, [&](int i) {
        ++hits[std::size_t(i)];
        if (i == 5) throw std::runtime_error("one item fails");  // the others still run
    });
    for (const auto& h : hits) EXPECT_EQ(h.load(), 1);
}
