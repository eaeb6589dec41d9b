// The combine blender's fits, strips, grids and blends, and the combine
// screen's state and messages.
#include "app/combine/ops/CombineBlender.h"
#include "app/combine/ops/CombineModel.h"
#include "app/combine/view/CombineModuleView.h"
#include "app/core/MemoryBudget.h"
#include "app/core/ShellRequests.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "app/editor/session/RAWImportManager.h"
#include "../../TestPaths.h"
#include "../editor/session/CompositePhotoFixtures.h"
#include "support/RecordingShell.h"
#include "support/SolidImage.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Px = std::array<std::uint8_t, 4>;

}  // namespace

TEST(CombineBlender, FitModesAndStripSizes) {
    // Red 1000 × 500, green 500 × 500 and blue 2000 × 1000. Sizes: fit-width scales all to 1000
    // wide, giving heights 500, 1000 and 500, total 2000. Vertical original takes the widest,
    // 2000, and sums the heights, 500 + 500 + 1000. Matching the first height of 500 gives widths
    // 1000, 500 and 1000. Horizontal original sums 3500 and takes the tallest, 1000.
    const std::vector<imaging::Image> three{testsupport::solidImage(1, 0, 0, 1000, 500), testsupport::solidImage(0, 1, 0, 500, 500), testsupport::solidImage(0, 0, 1, 2000, 1000)};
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
        // `stitchedExtent` must agree with the image `stitch` actually makes, so a size can be
        // known without building the image.
        EXPECT_EQ(*CombineBlender::stitchedExtent(three, c.mode, c.fit), out->extent());
    }
    // An empty list gives no image rather than an empty one.
    EXPECT_FALSE(CombineBlender::stitch({}, CombineMode::vertical, CombineFitMode::fitWidth));
    // A zero-wide image is scaled by the first width over 1, not by zero.
    const auto prepared = CombineBlender::prepare({testsupport::solidImage(1, 0, 0, 100, 50), imaging::Image()}, CombineFitMode::fitWidth);
    EXPECT_EQ(prepared.size(), 2u);

    // The first photo lands at the bottom of a vertical strip; narrow ones get white sides.
    const imaging::RenderContext ctx;
    // Original sizes in a 2000-wide strip. Red, first, spans y 0–500 and is centred at x 500–1500,
    // so x = 1000 is red and x = 100 is white. Blue, last, spans y 1000–2000.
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
        // With equal 100 × 80 photos at original size, the tile image is exactly the cell size
        // times the grid.
        std::vector<imaging::Image> images(g.n, testsupport::solidImage(0, 0, 1, 100, 80));
        EXPECT_EQ(CombineBlender::stitch(images, CombineMode::tile, CombineFitMode::original)->extent(),
                  imaging::Rect(0, 0, 100.0 * g.columns, 80.0 * g.rows));
    }
    const imaging::RenderContext ctx;
    std::vector<imaging::Image> five(5, testsupport::solidImage(0, 0, 1, 100, 80));
    const auto tiled = CombineBlender::stitch(five, CombineMode::tile, CombineFitMode::original);
    // Five photos in a 3 × 2 grid leave the sixth cell empty. At (250, 40), x falls in the third
    // column and y in the lower row, since y counts up, and it stays white.
    EXPECT_EQ(ctx.readPixel8(*tiled, {250, 40}), (Px{255, 255, 255, 255}));  // the sixth cell, lower right

    // A white 100 × 100 base and a mid-grey 300 × 200 overlay. The last argument of `blend` is the
    // amount: 0 leaves the base, and 1 gives white times grey, which is grey.
    const imaging::Image base = testsupport::solidImage(1, 1, 1, 100, 100), over = testsupport::solidImage(0.5f, 0.5f, 0.5f, 300, 200);
    EXPECT_EQ(ctx.readPixel8(CombineBlender::blend(base, over, CombineMode::multiply, 0), {50, 50}), (Px{255, 255, 255, 255}));
    const Px full = ctx.readPixel8(CombineBlender::blend(base, over, CombineMode::multiply, 1), {50, 50});
    EXPECT_EQ(full, ctx.readPixel8(over, {50, 50}));  // white times grey is grey
    // The blend keeps the base's extent even though the overlay is larger.
    EXPECT_EQ(CombineBlender::blend(base, over, CombineMode::multiply, 1).extent(), base.extent());
    // Four photos with multiply blend only the first two, half way.
    std::vector<imaging::Image> four{base, over, testsupport::solidImage(1, 0, 0, 10, 10), testsupport::solidImage(0, 1, 0, 10, 10)};
    // `stitch` in a blend mode uses an amount of 0.5. It matches a direct half blend of the first
    // two, so the red and green photos change nothing.
    const Px half = ctx.readPixel8(*CombineBlender::stitch(four, CombineMode::multiply, CombineFitMode::original), {50, 50});
    EXPECT_EQ(half, ctx.readPixel8(CombineBlender::blend(base, over, CombineMode::multiply, 0.5), {50, 50}));
    // A stitch mode in blend sets the pair side by side at the base's width.
    EXPECT_EQ(CombineBlender::blend(base, over, CombineMode::tile, 0.3).extent(), imaging::Rect(0, 0, 200, 100));
}

TEST(CombineBlender, TransparentPhotosLieOnWhiteWhetherSetInOrComposited) {
    const imaging::RenderContext ctx;
    // A half-transparent red 100 × 50 photo. Composited on opaque white it gives an opaque pink,
    // which is the colour the stitch must show where this photo lies.
    const imaging::Image half = imaging::Image::constantColor(imaging::Color(1, 0, 0, 0.5f)).cropped({0, 0, 100, 50});
    const Px onWhite = ctx.readPixel8(half.composited(imaging::Image::constantColor(imaging::Color(1, 1, 1, 1))), {50, 25});
    EXPECT_EQ(onWhite[3], 255);
    EXPECT_GT(onWhite[1], 100);  // pink
    for (double w : {60.0, 61.0}) {  // places in whole pixels, and one half a pixel off
        SCOPED_TRACE(w);
        const std::vector<imaging::Image> three{testsupport::solidImage(0, 0, 1, 100, 50), half, testsupport::solidImage(0, 1, 0, w, 30)};
        // The flag list marks the second photo differently from the other two. In either case its
        // area must read as the pink on white, not as a half-transparent pixel.
        const auto v =
            CombineBlender::stitch(three, CombineMode::vertical, CombineFitMode::original, {}, {true, false, true});
        ASSERT_TRUE(v);
        // Bottom up: blue at y 0–50, the transparent photo at 50–100, then green at 100–130. The
        // narrower green photo leaves white at x = 5.
        EXPECT_EQ(ctx.readPixel8(*v, {50, 25}), (Px{0, 0, 255, 255}));
        EXPECT_EQ(ctx.readPixel8(*v, {50, 75}), onWhite);
        EXPECT_EQ(ctx.readPixel8(*v, {50, 115}), (Px{0, 255, 0, 255}));
        EXPECT_EQ(ctx.readPixel8(*v, {5, 115}), (Px{255, 255, 255, 255}));
    }
}

TEST(CombineModel, MessagesMemoryCapAndSending) {
    QTemporaryDir dir;
    QList<QUrl> urls;
    for (int i = 0; i < 3; ++i) {
        // Widths 200, 300 and 400, all 150 tall, so fit-width gives different heights: 150, 100
        // and 75.
        QImage img(200 + 100 * i, 150, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 90, 200, 220));
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
        img.save(path);
        urls << QUrl::fromLocalFile(path);
    }
    ImageEditorViewModel editor;
    testsupport::RecordingShell shell{AppModule::combine};
    CombineModel model(editor, shell);
    EXPECT_EQ(model.message.get(), QStringLiteral("Add photos, pick a stitch layout, then Combine."));
    model.choosePhotos({urls[0]});
    EXPECT_FALSE(model.canCombine());
    // The missing file is not counted, so one usable photo is still too few.
    model.choosePhotos({urls[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.png")))});
    model.combine();
    EXPECT_EQ(model.message.get(), QStringLiteral("Need at least two photos."));

    model.choosePhotos(urls);
    model.combine();
    EXPECT_EQ(model.message.get(), QStringLiteral("Vertical \u00b7 Fit Width \u00b7 3 photos"));
    // Fit-width scales every photo to the first one's 200-pixel width.
    EXPECT_EQ(model.preview.get().image.width(), 200);
    model.choosePhotos({});  // a cancelled panel keeps the list
    EXPECT_EQ(model.urls.get().size(), 3);
    // Setting the mode does not regenerate. The message stays until `combine` runs.
    model.mode = CombineMode::tile;  // a picker change alone redoes nothing
    EXPECT_EQ(model.message.get(), QStringLiteral("Vertical \u00b7 Fit Width \u00b7 3 photos"));

    // With the budget at 1000 bytes, the tile combine is refused. Its size, 400 × 300, is a 2 × 2
    // grid of cells 200 wide and 150 tall, the fit-width photos' largest. The budget is restored
    // straight away so later code runs without the cap.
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
    // `openImage` completes asynchronously, so the test waits before checking that the editor
    // holds the photo.
    editor.openImage(QUrl::fromLocalFile(photo));
    editor.waitUntilIdle();
    ASSERT_TRUE(editor.hasImage());
    EXPECT_FALSE(editor.canUndo.get());
    EXPECT_EQ(editor.statusText(), QStringLiteral("Opened open.png"));
    model.sendToEditor();
    EXPECT_EQ(shell.shown, AppModule::editor);
    EXPECT_EQ(editor.statusText(), QStringLiteral("Combined image sent to Editor")) << "not a line about open.png";
    // The size sent is the last good preview, the vertical fit-width strip 200 wide and 150 + 100
    // + 75 tall, not the refused tile.
    EXPECT_EQ(editor.imagePixelSize(), QSizeF(200, 150 + 150 * 200.0 / 300 + 150 * 200.0 / 400));
    EXPECT_FALSE(editor.canUndo.get()) << "a new untitled photo, not a step over open.png";
    EXPECT_EQ(editor.fileName(), QStringLiteral("Untitled"));

    CombineModuleView view(model);
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();
    // Saved only for manual inspection of the screen layout.
    view.grab().save(TestPaths::buildDir() + QStringLiteral("/combine-screen.png"));
}

TEST(CombineBlender, TheScaleEachPhotoIsNeededAt) {
    // Scales are relative to each photo's own size. Fit-width to the first width of 600 gives 1,
    // 0.25 and 0.5. Matching the first height of 450 gives 1, 0.25 and 450/1600. Original sizes
    // are all 1.
    const std::vector<imaging::Rect> sizes{{0, 0, 600, 450}, {0, 0, 2400, 1800}, {0, 0, 1200, 1600}};
    struct Case {
        CombineMode mode;
        CombineFitMode fit;
        std::vector<double> scales;
    };
    for (const Case& c : {Case{CombineMode::vertical, CombineFitMode::fitWidth, {1, 0.25, 0.5}},
                          Case{CombineMode::tile, CombineFitMode::matchFirstHeight, {1, 0.25, 450.0 / 1600}},
                          Case{CombineMode::horizontal, CombineFitMode::original, {1, 1, 1}},
                          // The overlay covers the base; a third photo is left out of a blend.
                          Case{CombineMode::multiply, CombineFitMode::fitWidth, {1, 0.25, 1.0 / 64}},
                          Case{CombineMode::screen, CombineFitMode::original, {1, 0.25, 1.0 / 64}}}) {
        SCOPED_TRACE(int(c.mode));
        // One scale per photo, so a decoder can load each photo reduced by that factor.
        const std::vector<double> got = CombineBlender::neededScales(sizes, c.mode, c.fit);
        ASSERT_EQ(got.size(), c.scales.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.scales[i], 1e-9);
    }
    const std::vector<imaging::Rect> oneTall{{0, 0, 600, 450}, {0, 0, 300, 900}};
    // Covering 600 x 450 with a 1 x 3 photo takes its full width of 600: a scale of 2.
    EXPECT_NEAR(CombineBlender::neededScales(oneTall, CombineMode::overlay, CombineFitMode::fitWidth)[1], 2, 1e-9);
}

TEST(CombineModel, PhotosDecodedSmallGiveTheFullDecodesResultInOrder) {
    QTemporaryDir dir;
    struct Photo {
        const char* name;
        int w, h, r, g, b;
    };
    // Sizes chosen so fit-width and first-height need the larger photos at a quarter or less, as
    // in the scale test above.
    const Photo photos[] = {{"red.jpg", 600, 450, 230, 50, 40},
                            {"green.jpg", 2400, 1800, 40, 210, 60},
                            {"blue.jpg", 1200, 1600, 50, 70, 235}};
    QList<QUrl> urls;
    for (const Photo& p : photos) {
        const QString path = dir.filePath(QString::fromLatin1(p.name));
        ASSERT_TRUE(compositefixtures::writeJpeg(path, p.w, p.h, p.r, p.g, p.b));
        urls << QUrl::fromLocalFile(path);
    }
    std::vector<imaging::Image> full;
    // Full decodes give the reference that the model's reduced decodes must match.
    for (const QUrl& u : urls) full.push_back(*RAWImportManager().loadImage(u));

    ImageEditorViewModel editor;
    testsupport::RecordingShell shell{AppModule::combine};
    CombineModel model(editor, shell);
    model.choosePhotos(urls);
    const imaging::RenderContext ctx;
    struct Case {
        CombineMode mode;
        CombineFitMode fit;
    };
    for (const Case& c : {Case{CombineMode::vertical, CombineFitMode::fitWidth}, Case{CombineMode::tile, CombineFitMode::fitWidth},
                          Case{CombineMode::horizontal, CombineFitMode::matchFirstHeight},
                          Case{CombineMode::multiply, CombineFitMode::fitWidth}}) {
        SCOPED_TRACE(int(c.mode));
        // Mode and fit are set as plain values, and `combine` is called explicitly each time,
        // since a picker change alone does not regenerate.
        model.mode = c.mode;
        model.fitMode = c.fit;
        model.combine();
        const RenderedPicture got = model.preview.get();
        ASSERT_FALSE(got.isNull()) << model.message.get().toStdString();
        const auto expected = CombineBlender::stitch(full, c.mode, c.fit);
        ASSERT_TRUE(expected);
        const PixelBuffer want = ctx.render(*expected, expected->extent().integral());
        ASSERT_EQ(got.pixels->width, want.width);
        ASSERT_EQ(got.pixels->height, want.height);
        const compositefixtures::Difference d = compositefixtures::compare(*got.pixels, want);
        // The limits allow for resampling between reduced and full decodes but not for a wrong
        // order or size.
        EXPECT_LT(d.mean, 0.25);
        EXPECT_LT(d.largest, 40);
        if (c.mode == CombineMode::vertical) {
            // The first photo at the bottom, the last on top.
            const QColor bottom = got.image.pixelColor(300, got.image.height() - 40), top = got.image.pixelColor(300, 40);
            EXPECT_GT(bottom.red(), 150);
            EXPECT_LT(bottom.blue(), 100);
            EXPECT_GT(top.blue(), 150);
            EXPECT_LT(top.red(), 100);
        }
    }
}
