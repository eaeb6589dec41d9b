#include "app/automation/audit/AuditFileChecks.h"
#include "app/automation/audit/AuditModuleChecks.h"
#include "app/automation/audit/AuditSceneChecks.h"
#include "app/collage/ops/CollageRenderer.h"
#include "app/combine/ops/CombineBlender.h"
#include "app/editor/session/RAWImportManager.h"
#include "app/formats/ops/FormatConversionHub.h"
#include "app/gif/ops/GIFExporter.h"
#include "app/gif/ops/GIFFrameEdits.h"
#include "../formats/FormatFixtures.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace UIAuditRunner;

namespace {

QImage sample(int w = 160, int h = 120) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(60 + x * 150 / w, 90 + y * 100 / h, 150));
    return img;
}

void writeJunk(const QString& path, QByteArray bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

imaging::Image decoded(const QTemporaryDir& dir, const QImage& picture) {
    const QString path = dir.filePath(QStringLiteral("sample.png"));
    picture.save(path);
    return *RAWImportManager().loadImage(QUrl::fromLocalFile(path));
}

}  // namespace

// Every kind the formats hub writes reads back as its kind; the same names
// filled with junk, left empty or (kinds with an end) cut short do not.
TEST(AuditFileChecks, EveryWrittenKindReadsBackAndJunkDoesNot) {
    QTemporaryDir dir;
    VectorDocument design;
    design.objects.emplace_back(VectorShapeKind::rectangle, 10, 20, 30, 40);
    design.objects.emplace_back(VectorShapeKind::ellipse, 50, 20, 30, 30);
    const FormatInputs inputs{FormatFixtures::defaultTrayScene(), design, FormatFixtures::photo(40, 30), {}};
    for (StudioFormatKind kind : allCases<StudioFormatKind>()) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        const QString path = dir.filePath(QStringLiteral("az.") + StudioFormats::fileExtension(kind));
        FormatConversionHub::write(kind, inputs, path, PrintDimensionMode::d3FDM);
        const auto [pass, detail] = readBackCheck(path);
        EXPECT_TRUE(pass) << detail.toStdString();
        const QByteArray written = FormatFixtures::readAll(path);

        writeJunk(path, QByteArray(4096, 'x'));
        EXPECT_FALSE(readBackCheck(path).first) << readBackCheck(path).second.toStdString();
        // Line-by-line text kinds have no end to miss; the others do.
        using K = StudioFormatKind;
        const bool hasAnEnd = kind != K::obj && kind != K::ply && kind != K::gcode && kind != K::txt &&
                              kind != K::csvCuts && kind != K::eps;
        writeJunk(path, written.left(written.size() / 3));
        if (hasAnEnd) EXPECT_FALSE(readBackCheck(path).first) << "cut short: " << readBackCheck(path).second.toStdString();
        writeJunk(path, {});
        EXPECT_FALSE(readBackCheck(path).first);
    }
    EXPECT_FALSE(readBackCheck(dir.filePath(QStringLiteral("none.png"))).first);
}

// Collage: the canvas at its size with the photos in their cells; a canvas
// left white or of another size fails.
TEST(AuditModuleChecks, CollageCellsHoldThePhotos) {
    QTemporaryDir dir;
    const imaging::Image photo = decoded(dir, sample());
    const std::vector<imaging::Image> four(4, photo);
    const imaging::Image white = imaging::Image::constantColor(imaging::Color(1, 1, 1, 1)).cropped(imaging::Rect(0, 0, 600, 600));
    for (CollageLayout layout : allCases<CollageLayout>()) {
        SCOPED_TRACE(rawValue(layout).toStdString());
        const auto good = collageCheck(layout, CollageRenderer::render(four, layout, 600, 600, 8, 8, 0), 4, QSize(600, 600), 8, 8);
        EXPECT_TRUE(good.first) << good.second.toStdString();
        EXPECT_FALSE(collageCheck(layout, white, 4, QSize(600, 600), 8, 8).first);
        EXPECT_FALSE(collageCheck(layout, CollageRenderer::render(four, layout, 500, 600, 8, 8, 0), 4, QSize(600, 600), 8, 8).first);
        EXPECT_FALSE(collageCheck(layout, std::nullopt, 4, QSize(600, 600), 8, 8).first);
    }
}

// Combine: stitches double the width or height with both photos shown,
// blends keep the size; the base handed back unchanged fails every stitch.
TEST(AuditModuleChecks, CombineResultsHaveTheirGeometry) {
    QTemporaryDir dir;
    const imaging::Image photo = decoded(dir, sample());
    for (CombineMode mode : allCases<CombineMode>()) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        const auto good = combineCheck(mode, QSize(160, 120), CombineBlender::blend(photo, photo, mode, 0.55));
        EXPECT_TRUE(good.first) << good.second.toStdString();
        EXPECT_EQ(combineCheck(mode, QSize(160, 120), photo).first, !isStitch(mode));
    }
    const imaging::Image whiteStrip =
        imaging::Image::constantColor(imaging::Color(1, 1, 1, 1)).cropped(imaging::Rect(0, 0, 320, 120));
    EXPECT_FALSE(combineCheck(CombineMode::horizontal, QSize(160, 120), whiteStrip).first) << "the right size, no photos";
}

// Frame effects and the written GIF: sizes, turns and frame counts.
TEST(AuditModuleChecks, GIFEffectsAndFilesHaveTheirSizesAndFrames) {
    const QImage picture = sample();
    EXPECT_TRUE(frameEffectCheck(true, picture, GIFFrameEdits::rotated(picture, 90)).first);
    EXPECT_FALSE(frameEffectCheck(true, picture, picture).first) << "not turned";
    EXPECT_TRUE(frameEffectCheck(false, picture, GIFFrameEdits::inverted(picture)).first);
    EXPECT_FALSE(frameEffectCheck(false, picture, picture).first) << "unchanged";
    EXPECT_FALSE(frameEffectCheck(false, picture, picture.scaled(80, 60)).first) << "another size";
    EXPECT_FALSE(frameEffectCheck(false, picture, QImage()).first);

    QTemporaryDir dir;
    const QString two = dir.filePath(QStringLiteral("two.gif")), one = dir.filePath(QStringLiteral("one.gif"));
    GIFExporter().exportGIF({picture, picture.mirrored(true, false)}, two, 0.1);
    GIFExporter().exportGIF({picture}, one, 0.1);
    EXPECT_TRUE(gifFileCheck(two, 2, picture.size()).first) << gifFileCheck(two, 2, picture.size()).second.toStdString();
    EXPECT_FALSE(gifFileCheck(one, 2, picture.size()).first);
    EXPECT_FALSE(gifFileCheck(two, 2, QSize(80, 60)).first);
    writeJunk(one, QByteArray(500, 'x'));
    EXPECT_FALSE(gifFileCheck(one, 1, picture.size()).first);
}

// The 3D view's picture must show the objects where they are and the
// background where nothing stands: a view that drew only its background, one
// colour, or nothing, fails.
TEST(AuditSceneChecks, TheViewMustDrawTheScene) {
    const QRgb background = qRgb(235, 235, 235);
    QImage empty(400, 300, QImage::Format_RGB32);
    empty.fill(background);
    QImage drawn = empty.copy();
    {
        QPainter p(&drawn);
        p.fillRect(QRect(100, 100, 200, 100), QColor(120, 110, 100));
    }
    QImage black(400, 300, QImage::Format_RGB32);
    black.fill(Qt::black);
    const std::vector<DrawnObject> objects = {{{150, 150}, QUuid::createUuid()}, {{250, 120}, QUuid::createUuid()},
                                              {{200, 180}, QUuid::createUuid()}};
    const std::vector<QPointF> open = {{20, 20}, {380, 280}, {50, 250}};
    const QSizeF size(400, 300);
    EXPECT_TRUE(sceneDrawnCheck(drawn, size, objects, open, background).first);
    EXPECT_FALSE(sceneDrawnCheck(empty, size, objects, open, background).first) << "only the background";
    EXPECT_FALSE(sceneDrawnCheck(black, size, objects, open, background).first) << "one colour, not the scene";
    EXPECT_FALSE(sceneDrawnCheck(QImage(), size, objects, open, background).first);
    EXPECT_FALSE(sceneDrawnCheck(drawn, size, {}, open, background).first) << "no object in the view";
    // A picture at twice the points (a high-density screen) is read at the same places.
    EXPECT_TRUE(sceneDrawnCheck(drawn.scaled(800, 600), size, objects, open, background).first);
    EXPECT_EQ(shownIn(drawn, size, objects, background).size(), 3u);
    EXPECT_TRUE(shownIn(empty, size, objects, background).empty());
}
