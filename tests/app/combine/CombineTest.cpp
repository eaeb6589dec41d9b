// The combine blender's fits, strips, grids and blends, and the combine
// screen's state and messages.
#include "app/combine/ops/CombineBlender.h"
#include "app/combine/ops/CombineModel.h"
#include "app/combine/view/CombineModuleView.h"
#include "app/core/MemoryBudget.h"
#include "app/core/ShellRequests.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "../../TestPaths.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Px = std::array<std::uint8_t, 4>;

imaging::Image solid(float r, float g, float b, double w, double h) {
    return imaging::Image::constantColor(imaging::Color(r, g, b, 1)).cropped({0, 0, w, h});
}

struct RecordingShell : ShellRequests {
    AppModule shown = AppModule::combine;
    void openImage() override {}
    void openImage(const QUrl&) override {}
    AppModule currentModule() const override { return shown; }
    void showModule(AppModule m) override { shown = m; }
    void newDesignPage() override {}
    void leaveCurrentPhotoThen(std::function<void()> then) override { then(); }
};

}  // namespace

TEST(CombineBlender, FitModesAndStripSizes) {
    const std::vector<imaging::Image> three{solid(1, 0, 0, 1000, 500), solid(0, 1, 0, 500, 500), solid(0, 0, 1, 2000, 1000)};
    struct Case {
        CombineMode mode;
        CombineFitMode fit;
        double w, h;
    } cases[] = {
        {CombineMode::vertical, CombineFitMode::fitWidth, 1000, 500 + 1000 + 500},
        {CombineMode::vertical, CombineFitMode::original, 2000, 500 + 500 + 1000},
        {CombineMode::horizontal, CombineFitMode::matchFirstHeight, 1000 + 500 + 1000, 500},
        {CombineMode::horizontal, CombineFitMode::original, 3500, 1000},
    };
    for (const Case& c : cases) {
        const auto out = CombineBlender::stitch(three, c.mode, c.fit);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->extent(), imaging::Rect(0, 0, c.w, c.h)) << rawValue(c.mode).toStdString() << rawValue(c.fit).toStdString();
        EXPECT_EQ(*CombineBlender::stitchedExtent(three, c.mode, c.fit), out->extent());
    }
    EXPECT_FALSE(CombineBlender::stitch({}, CombineMode::vertical, CombineFitMode::fitWidth));
    // A zero-wide image is scaled by the first width over 1, not by zero.
    const auto prepared = CombineBlender::prepare({solid(1, 0, 0, 100, 50), imaging::Image()}, CombineFitMode::fitWidth);
    EXPECT_EQ(prepared.size(), 2u);

    // The first photo lands at the bottom of a vertical strip; narrow ones get white sides.
    const imaging::RenderContext ctx;
    const auto strip = CombineBlender::stitch(three, CombineMode::vertical, CombineFitMode::original);
    EXPECT_EQ(ctx.readPixel8(*strip, {1000, 100}), (Px{255, 0, 0, 255}));
    EXPECT_EQ(ctx.readPixel8(*strip, {100, 100}), (Px{255, 255, 255, 255}));
    EXPECT_EQ(ctx.readPixel8(*strip, {1000, 1500}), (Px{0, 0, 255, 255}));
}

TEST(CombineBlender, TileGridsAndBlends) {
    struct Grid {
        int n, columns, rows;
    } grids[] = {{1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {5, 3, 2}, {10, 4, 3}};
    for (const Grid& g : grids) {
        EXPECT_EQ(tileGrid(g.n).columns, g.columns) << g.n;
        EXPECT_EQ(tileGrid(g.n).rows, g.rows) << g.n;
        std::vector<imaging::Image> images(g.n, solid(0, 0, 1, 100, 80));
        EXPECT_EQ(CombineBlender::stitch(images, CombineMode::tile, CombineFitMode::original)->extent(),
                  imaging::Rect(0, 0, 100.0 * g.columns, 80.0 * g.rows));
    }
    const imaging::RenderContext ctx;
    std::vector<imaging::Image> five(5, solid(0, 0, 1, 100, 80));
    const auto tiled = CombineBlender::stitch(five, CombineMode::tile, CombineFitMode::original);
    EXPECT_EQ(ctx.readPixel8(*tiled, {250, 40}), (Px{255, 255, 255, 255}));  // the sixth cell, lower right

    const imaging::Image base = solid(1, 1, 1, 100, 100), over = solid(0.5f, 0.5f, 0.5f, 300, 200);
    EXPECT_EQ(ctx.readPixel8(CombineBlender::blend(base, over, CombineMode::multiply, 0), {50, 50}), (Px{255, 255, 255, 255}));
    const Px full = ctx.readPixel8(CombineBlender::blend(base, over, CombineMode::multiply, 1), {50, 50});
    EXPECT_EQ(full, ctx.readPixel8(over, {50, 50}));  // white times grey is grey
    EXPECT_EQ(CombineBlender::blend(base, over, CombineMode::multiply, 1).extent(), base.extent());
    // Four photos with multiply blend only the first two, half way.
    std::vector<imaging::Image> four{base, over, solid(1, 0, 0, 10, 10), solid(0, 1, 0, 10, 10)};
    const Px half = ctx.readPixel8(*CombineBlender::stitch(four, CombineMode::multiply, CombineFitMode::original), {50, 50});
    EXPECT_EQ(half, ctx.readPixel8(CombineBlender::blend(base, over, CombineMode::multiply, 0.5), {50, 50}));
    // A stitch mode in blend sets the pair side by side at the base's width.
    EXPECT_EQ(CombineBlender::blend(base, over, CombineMode::tile, 0.3).extent(), imaging::Rect(0, 0, 200, 100));
}

TEST(CombineModel, MessagesMemoryCapAndSending) {
    QTemporaryDir dir;
    QList<QUrl> urls;
    for (int i = 0; i < 3; ++i) {
        QImage img(200 + 100 * i, 150, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 90, 200, 220));
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
        img.save(path);
        urls << QUrl::fromLocalFile(path);
    }
    ImageEditorViewModel editor;
    RecordingShell shell;
    CombineModel model(editor, shell);
    EXPECT_EQ(model.message.get(), QStringLiteral("Add photos, pick a stitch layout, then Combine."));
    model.choosePhotos({urls[0]});
    EXPECT_FALSE(model.canCombine());
    model.choosePhotos({urls[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.png")))});
    model.combine();
    EXPECT_EQ(model.message.get(), QStringLiteral("Need at least two photos."));

    model.choosePhotos(urls);
    model.combine();
    EXPECT_EQ(model.message.get(), QStringLiteral("Vertical \u00b7 Fit Width \u00b7 3 photos"));
    EXPECT_EQ(model.preview.get().image.width(), 200);
    model.choosePhotos({});  // a cancelled panel keeps the list
    EXPECT_EQ(model.urls.get().size(), 3);
    model.mode = CombineMode::tile;  // a picker change alone redoes nothing
    EXPECT_EQ(model.message.get(), QStringLiteral("Vertical \u00b7 Fit Width \u00b7 3 photos"));

    MemoryBudget::setBytesForTesting(1000);
    model.combine();
    MemoryBudget::setBytesForTesting(std::nullopt);
    EXPECT_TRUE(model.message.get().startsWith(QStringLiteral("Combine not made \u2014 400 \u00d7 300 pixels")))
        << model.message.get().toStdString();
    EXPECT_EQ(model.preview.get().image.width(), 200);  // the last good result stays

    QImage opened(64, 48, QImage::Format_RGB32);
    opened.fill(Qt::gray);
    const QString photo = dir.filePath(QStringLiteral("open.png"));
    opened.save(photo);
    editor.openImage(QUrl::fromLocalFile(photo));
    editor.waitUntilIdle();
    ASSERT_TRUE(editor.hasImage());
    EXPECT_FALSE(editor.canUndo.get());
    model.sendToEditor();
    EXPECT_EQ(shell.shown, AppModule::editor);
    EXPECT_EQ(editor.imagePixelSize(), QSizeF(200, 150 + 150 * 200.0 / 300 + 150 * 200.0 / 400));
    EXPECT_TRUE(editor.canUndo.get());
    editor.undo();
    EXPECT_EQ(editor.imagePixelSize(), QSizeF(64, 48));

    CombineModuleView view(model);
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();
    view.grab().save(TestPaths::buildDir() + QStringLiteral("/combine-screen.png"));
}
