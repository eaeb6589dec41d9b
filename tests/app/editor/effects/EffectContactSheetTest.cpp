// Every name of the catalogue on one photo, one labelled tile each, saved for a look.
#include "app/editor/effects/EffectCatalogue.h"
#include "app/editor/geometry/ResizeDialog.h"
#include "app/editor/output/FileHandlingManager.h"

#include "EffectsTestSupport.h"
#include "TestPaths.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/geometry/GeometryOperations.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <cstring>

using namespace EffectsTestSupport;

namespace {

// A small landscape: sky, sun, hills, a house and some foliage texture.
imaging::Image landscape(int w, int h) {
    QImage picture(w, h, QImage::Format_RGBA8888);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor(70, 130, 210));
    sky.setColorAt(1, QColor(200, 225, 245));
    p.fillRect(picture.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 214, 90));
    p.drawEllipse(QPointF(w * 0.78, h * 0.22), h * 0.1, h * 0.1);
    QPainterPath hills;
    hills.moveTo(0, h * 0.62);
    hills.cubicTo(w * 0.3, h * 0.45, w * 0.55, h * 0.75, w, h * 0.55);
    hills.lineTo(w, h);
    hills.lineTo(0, h);
    p.setBrush(QColor(70, 140, 60));
    p.drawPath(hills);
    for (int i = 0; i < 160; ++i) {
        const int x = (i * 37) % w, y = int(h * 0.7) + (i * 53) % int(h * 0.3);
        p.setBrush(QColor(40 + (i * 7) % 50, 100 + (i * 11) % 60, 40));
        p.drawEllipse(QPointF(x, y), 4, 3);
    }
    p.setBrush(QColor(190, 60, 50));
    p.drawRect(QRectF(w * 0.2, h * 0.5, w * 0.16, h * 0.14));
    p.setBrush(QColor(110, 50, 40));
    p.drawPolygon(QPolygonF({QPointF(w * 0.18, h * 0.5), QPointF(w * 0.28, h * 0.4), QPointF(w * 0.38, h * 0.5)}));
    p.end();
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < h; ++y) std::memcpy(b.data.data() + std::size_t(y) * w * 4, picture.constScanLine(y), std::size_t(w) * 4);
    return imaging::Image::fromPixels(std::move(b));
}

TEST(EffectContactSheet, EveryNameOnOnePhoto) {
    ResizeDialog::setRunner([](ResizeDialog&) { return int(QDialog::Rejected); });
    // "Replace Image" is handed a small picture of its own.
    QTemporaryDir dir;
    QImage badge(60, 40, QImage::Format_RGB32);
    badge.fill(QColor(240, 200, 40));
    QPainter(&badge).fillRect(QRect(10, 10, 40, 20), QColor(30, 60, 160));
    const QString badgeFile = dir.filePath(QStringLiteral("badge.png"));
    ASSERT_TRUE(badge.save(badgeFile));
    FileHandlingManager::setPanelRunner([badgeFile](QFileDialog&) -> std::optional<QList<QUrl>> {
        return QList<QUrl>{QUrl::fromLocalFile(badgeFile)};
    });
    ManualClock clock;
    ImageEditorViewModel editor(clock);
    constexpr int kW = 240, kH = 160, kCols = 10, kLabel = 30;
    const imaging::Image photo = landscape(kW, kH);
    const QStringList& names = EffectCatalogue::names();
    QImage sheet(kCols * kW, int((names.size() + kCols - 1) / kCols) * (kH + kLabel), QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 44));
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    const QImage original = editor.processor.makeCGImage(photo, kW);
    int changed = 0;
    for (int i = 0; i < names.size(); ++i) {
        editor.createBlankCanvas(kW, kH, true);
        editor.replaceWorkingImage(photo, false);
        editor.clearHistory();
        editor.statusText = QString();
        EffectOps::applyEditEffect(editor, names[i]);
        editor.waitUntilIdle();  // the cut-outs deliver later
        QCoreApplication::processEvents();
        const QString status = editor.statusText.get();
        GeometryOps::cancelTransformEdit(editor);
        const std::optional<imaging::Image> shown = editor.renderedCIImage();
        ASSERT_TRUE(shown);
        QImage tile = editor.processor.makeCGImage(*shown, kW);
        if (tile.width() > kW || tile.height() > kH) tile = tile.scaled(kW, kH, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const bool stepped = editor.history().imageUndoStack.size() == 1;
        if (stepped && tile.convertToFormat(QImage::Format_RGBA8888_Premultiplied) !=
                           original.convertToFormat(QImage::Format_RGBA8888_Premultiplied))
            ++changed;
        const int x = (i % kCols) * kW, y = (i / kCols) * (kH + kLabel);
        p.fillRect(QRect(x, y, kW, kH), QBrush(QColor(90, 90, 96), Qt::Dense4Pattern));
        p.drawImage(QPoint(x + (kW - tile.width()) / 2, y + (kH - tile.height()) / 2), tile);
        p.setPen(Qt::white);
        p.drawText(QRect(x + 4, y + kH, kW - 8, 14), Qt::AlignLeft | Qt::AlignVCenter, names[i]);
        p.setPen(stepped ? QColor(150, 220, 150) : QColor(240, 190, 110));
        p.drawText(QRect(x + 4, y + kH + 14, kW - 8, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(status, Qt::ElideRight, kW - 8));
    }
    p.end();
    ResizeDialog::setRunner({});
    FileHandlingManager::setPanelRunner({});
    const QString path = TestPaths::buildDir() + "/effects-contact-sheet.png";
    ASSERT_TRUE(sheet.save(path));
    // Every image effect but the channel mixer's identity changed the picture.
    EXPECT_GE(changed, 60);
}

}  // namespace
