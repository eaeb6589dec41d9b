#include "platform/ui/SymbolIcons.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {
int opaquePixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 128) ++n;
    return n;
}
}  // namespace

TEST(SymbolIcons, EveryTableEntryLoadsFromTheShippedResources) {
    const QStringList names = SymbolIcons::knownSymbols();
    ASSERT_GT(names.size(), 50);
    for (const QString& n : names) {
        EXPECT_TRUE(SymbolIcons::resolves(n)) << n.toStdString();
        EXPECT_TRUE(SymbolIcons::resourcePath(n).startsWith(":/symbols/")) << n.toStdString();
    }
}

TEST(SymbolIcons, PixmapIsTintedAndUnknownNamesDrawTheFallback) {
    const QImage gear = SymbolIcons::pixmap("gearshape", 32, QColor(255, 0, 0), 1.0).toImage();
    ASSERT_EQ(gear.size(), QSize(32, 32));
    EXPECT_GT(opaquePixels(gear), 60);
    bool allRed = true;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = gear.pixel(x, y);
            if (qAlpha(p) > 200 && (qGreen(p) > 10 || qBlue(p) > 10)) allRed = false;
        }
    EXPECT_TRUE(allRed);

    EXPECT_FALSE(SymbolIcons::resolves("no.such.symbol"));
    const QImage fb = SymbolIcons::pixmap("no.such.symbol", 32, Qt::white, 1.0).toImage();
    EXPECT_GT(opaquePixels(fb), 20) << "an unknown symbol still draws something";

    const QPixmap hi = SymbolIcons::pixmap("gearshape", 16, Qt::white, 2.0);
    EXPECT_EQ(hi.size(), QSize(32, 32));
    EXPECT_DOUBLE_EQ(hi.devicePixelRatio(), 2.0);
}
