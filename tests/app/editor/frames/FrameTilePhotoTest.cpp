/*
 * Checks that FrameTilePhoto keeps a downscaled copy of the preview and makes it again only when
 * the preview changes. A small preview is kept as it is, nullptr counts as a change, and a null
 * image counts as no preview.
 */
#include "app/editor/frames/FrameTilePhoto.h"

#include <gtest/gtest.h>

TEST(FrameTilePhoto, ScalesDownOncePerPreview) {
    FrameTilePhoto copy(100);
    QImage big(800, 400, QImage::Format_RGB32);
    big.fill(Qt::red);
    EXPECT_TRUE(copy.update(&big));
    // With 800 × 400 and a limit of 100, the short side shrinks by a factor of 4, giving 200 ×
    // 100.
    EXPECT_EQ(copy.image().size(), QSize(200, 100)) << "the short side brought to 100, the shape kept";
    const qint64 made = copy.image().cacheKey();
    EXPECT_FALSE(copy.update(&big)) << "the same preview is not scaled again";
    EXPECT_EQ(copy.image().cacheKey(), made);

    QImage small(60, 40, QImage::Format_RGB32);
    small.fill(Qt::blue);
    EXPECT_TRUE(copy.update(&small));
    EXPECT_EQ(copy.image().cacheKey(), small.cacheKey()) << "a small preview is used as it is";

    EXPECT_TRUE(copy.update(nullptr));
    EXPECT_TRUE(copy.image().isNull());
    const QImage null;
    EXPECT_FALSE(copy.update(&null)) << "a null preview is no preview";
}
