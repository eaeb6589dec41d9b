/*
 * Pins down three small delivery helpers. pixelFingerprint gives empty text for a null image,
 * changes with the image size and with pixels at its sample points, and repeats for an unchanged
 * image. fileSize reports 0 for a missing file and the byte count otherwise. label names the
 * summary areas in a fixed order.
 */
#include "app/automation/delivery/DeliveryRun.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

using namespace DeliveryDemoRunner;

TEST(DeliveryFingerprint, SizeAndSampledPixelsDecideTheText) {
    EXPECT_EQ(pixelFingerprint(QImage()), QString());
    QImage one(1, 1, QImage::Format_ARGB32);
    one.fill(Qt::blue);
    EXPECT_FALSE(pixelFingerprint(one).isEmpty()) << "every grid point reads pixel (0, 0)";

    QImage a(40, 30, QImage::Format_ARGB32), b(41, 30, QImage::Format_ARGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    EXPECT_NE(pixelFingerprint(a), pixelFingerprint(b)) << "the size enters the final mix";
    const QString before = pixelFingerprint(a);
    EXPECT_EQ(pixelFingerprint(a), before);
    // int(0.30 × 40) = 12 and int(0.45 × 30) = 13, so pixel (12, 13) must be sampled; recolouring
    // it has to change the text.
    a.setPixel(int(0.30 * 40), int(0.45 * 30), qRgb(10, 20, 30));  // a probe point
    EXPECT_NE(pixelFingerprint(a), before);
}

TEST(DeliveryFingerprint, FileSizeIsZeroForAMissingFile) {
    QTemporaryDir dir;
    EXPECT_EQ(fileSize(dir.filePath("missing")), 0);
    QFile f(dir.filePath("f"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(200, 'x'));
    f.close();
    EXPECT_EQ(fileSize(dir.filePath("f")), 200);
}

TEST(DeliveryFingerprint, TheSummaryLabelsComeInTheirFixedOrder) {
    EXPECT_STREQ(label(Area::colorMenu), "colorMenuOK");
    EXPECT_STREQ(label(Area::removeBg), "removeBgOK");
    EXPECT_STREQ(label(Area::project), "projectOK");
    EXPECT_EQ(int(Area::count), 21);
}
