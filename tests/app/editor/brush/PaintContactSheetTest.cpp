#include "app/editor/brush/PaintSwatchFactory.h"
#include "app/editor/brush/StudioBrushEngine.h"

#include "TestPaths.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

using namespace imaging;

namespace {

constexpr int kCell = 72, kPad = 4;

QImage toQImage(const Image& image, const Rect& rect) {
    static const RenderContext ctx;
    const PixelBuffer b = ctx.render(image, rect);
    return QImage(b.data.data(), b.width, b.height, int(b.bytesPerRow()), QImage::Format_RGBA8888_Premultiplied).copy();
}

// Stamps as the scatter brush draws them: in the middle 70 % of their bitmap.
QImage stampImage(ScatterStampShape shape, const QColor& color) {
    QImage img(64, 64, QImage::Format_RGBA8888_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, 64);
    p.scale(1, -1);
    p.setPen(color);
    p.setBrush(color);
    p.fillPath(StudioBrushEngine::drawScatterPath(shape, QRectF(0.15 * 64, 0.15 * 64, 0.7 * 64, 0.7 * 64), p), color);
    return img;
}

class Sheet {
public:
    explicit Sheet(int columns, int rows)
        : image_(columns * kCell + kPad, rows * kCell + kPad, QImage::Format_RGBA8888_Premultiplied) {
        image_.fill(QColor(40, 40, 44));
        painter_.begin(&image_);
    }
    // Places a picture in the next cell of the current row.
    void put(const QImage& picture) {
        painter_.drawImage(QPoint(kPad + column_ * kCell, kPad + row_ * kCell), picture);
        cells_.push_back(QRect(kPad + column_ * kCell, kPad + row_ * kCell, picture.width(), picture.height()));
        ++column_;
    }
    void nextRow() {
        ++row_;
        column_ = 0;
    }
    QImage finish() {
        painter_.end();
        return image_;
    }
    const std::vector<QRect>& cells() const { return cells_; }

private:
    QImage image_;
    QPainter painter_;
    int row_ = 0, column_ = 0;
    std::vector<QRect> cells_;
};

}  // namespace

// Every fill, swatch, stamp, tip and draw texture on one sheet in the build
// folder, to be looked at.
TEST(PaintContactSheet, DrawsEveryKindOfSwatchStampAndTip) {
    Sheet sheet(25, 7);
    // Patterns: eight families, light and dark.
    for (int index : {2, 12})
        for (int category = 0; category < 8; ++category) sheet.put(PaintSwatchFactory::patternSwatch(category, index, 64));
    sheet.nextRow();
    for (int i = 0; i < 25; ++i) sheet.put(PaintSwatchFactory::multicolorSwatch(i, 64));
    sheet.nextRow();
    // Gradients: swatches of each style, plain and reversed, then their fills.
    for (bool reverse : {false, true})
        for (PaintGradientStyle style : allCases<PaintGradientStyle>())
            sheet.put(PaintSwatchFactory::gradientSwatch({.style = style, .reverse = reverse, .rotate = 30}, 64));
    for (PaintGradientStyle style : allCases<PaintGradientStyle>())
        sheet.put(toQImage(PaintSwatchFactory::gradientCI({.style = style, .rotate = 30, .scale = 80}, Rect(0, 0, 64, 64)),
                           Rect(0, 0, 64, 64)));
    sheet.nextRow();
    for (ScatterStampShape s : allCases<ScatterStampShape>()) sheet.put(stampImage(s, QColor(255, 140, 60)));
    sheet.nextRow();
    // Tips: each shape at hardness 1, 0.6 and 0.1, then turned by 30°.
    const Rect cell(0, 0, 64, 64);
    const Image dark = Image::constantColor(Color(0.1f, 0.1f, 0.12f)).cropped(cell);
    for (PaintTipShape shape : allCases<PaintTipShape>())
        for (double hardness : {1.0, 0.6, 0.1}) {
            const Image mask = StudioBrushEngine::tipMask({32, 32}, 24, hardness, shape, 30, cell);
            sheet.put(toQImage(blendWithMask(Image::constantColor(Color::white()).cropped(cell), dark, mask), cell));
        }
    sheet.nextRow();
    // Draw textures in blue on paper.
    const Image paper = Image::constantColor(Color(0.96f, 0.95f, 0.9f)).cropped(cell);
    for (DrawTipTexture t : allCases<DrawTipTexture>())
        sheet.put(toQImage(StudioBrushEngine::paintDrawTip(paper, {32, 32}, 22, 0.5, {0.1, 0.3, 0.9, 1}, 0.9, t, 0, 20), cell));
    sheet.nextRow();
    // Tiled fills through a round dab: a pattern and a multicolour texture,
    // each plain, scaled and turned.
    for (int k = 0; k < 3; ++k) {
        const PaintPatternSettings pattern{.category = k * 2, .index = 3 + k * 6, .rotate = k * 20.0, .scale = 100.0 - 30 * k};
        const PaintMulticolorSettings multicolor{.index = k * 5 + 1, .scale = 50.0 + 25 * k};
        for (PaintFillKind kind : {PaintFillKind::pattern, PaintFillKind::multicolor}) {
            const Image fill = PaintSwatchFactory::fillCIImage(kind, {}, pattern, multicolor, {}, cell);
            const Image mask = StudioBrushEngine::tipMask({32, 32}, 30, 0.8, PaintTipShape::circle, 0, cell);
            sheet.put(toQImage(blendWithMask(fill, dark, mask), cell));
        }
    }
    const QImage out = sheet.finish();
    const QString path = TestPaths::buildDir() + QStringLiteral("/paint-contact-sheet.png");
    ASSERT_TRUE(out.save(path));
    EXPECT_TRUE(QFileInfo::exists(path));

    // Every cell drew something: its middle differs from the sheet's backdrop.
    for (const QRect& c : sheet.cells()) {
        int differing = 0;
        for (int y = c.top() + 16; y < c.top() + 48; y += 4)
            for (int x = c.left() + 16; x < c.left() + 48; x += 4) differing += out.pixelColor(x, y) != QColor(40, 40, 44);
        EXPECT_GT(differing, 0) << c.x() << "," << c.y();
    }
    // And no two multicolour swatches are the same picture.
    for (int i = 0; i < 25; ++i)
        for (int j = i + 1; j < 25; ++j)
            EXPECT_NE(PaintSwatchFactory::multicolorSwatch(i), PaintSwatchFactory::multicolorSwatch(j)) << i << " " << j;
}
