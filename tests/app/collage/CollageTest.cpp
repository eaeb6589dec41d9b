// Collage layouts, the renderer's cells, borders and photo assignment, and
// the collage screen's state and messages.
#include "app/collage/model/CollageLayout.h"
#include "app/collage/ops/CollageModel.h"
#include "app/collage/ops/CollageRenderer.h"
#include "app/collage/view/CollageModuleView.h"
#include "app/core/ShellRequests.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "app/editor/session/RAWImportManager.h"
#include "../../TestPaths.h"
#include "../editor/session/CompositePhotoFixtures.h"
#include "support/RecordingShell.h"
#include "support/SolidImage.h"

#include <QFile>

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

}  // namespace

// Each row pairs a layout with its raw string, display title, grid columns and rows, and cell
// count. The four uneven layouts report 0 columns and 0 rows yet still have 3 or 5 cells, so cell
// frames, not the grid size, describe them. The table is in the order of `allCases`, which the
// loop checks index by index.
TEST(CollageLayout, TableOfLayouts) {
    struct Row {
        CollageLayout layout;
        const char* raw;
        const char* title;
        int columns, rows, cellCount;
    } rows[] = {
        {CollageLayout::row1x2, "row1x2", "1\u00d72", 2, 1, 2},      {CollageLayout::col2x1, "col2x1", "2\u00d71", 1, 2, 2},
        {CollageLayout::grid2x2, "grid2x2", "2\u00d72", 2, 2, 4},    {CollageLayout::row3x1, "row3x1", "3\u00d71", 3, 1, 3},
        {CollageLayout::col1x3, "col1x3", "1\u00d73", 1, 3, 3},      {CollageLayout::grid2x3, "grid2x3", "2\u00d73", 2, 3, 6},
        {CollageLayout::grid3x2, "grid3x2", "3\u00d72", 3, 2, 6},    {CollageLayout::grid3x3, "grid3x3", "3\u00d73", 3, 3, 9},
        {CollageLayout::unevenLeftBig, "unevenLeftBig", "Left Big", 0, 0, 3},
        {CollageLayout::unevenTopBig, "unevenTopBig", "Top Big", 0, 0, 3},
        {CollageLayout::unevenLShape, "unevenLShape", "L Shape", 0, 0, 3},
        {CollageLayout::unevenQuads, "unevenQuads", "Quads+", 0, 0, 5},
    };
    // Checked first, as an assertion, so indexing `allCases` with the table's index cannot run
    // past its end.
    ASSERT_EQ(allCases<CollageLayout>().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(allCases<CollageLayout>()[i], r.layout);
        EXPECT_EQ(rawValue(r.layout), QString::fromLatin1(r.raw));
        EXPECT_EQ(title(r.layout), QString::fromUtf8(r.title));
        EXPECT_EQ(CollageLayouts::columns(r.layout), r.columns);
        EXPECT_EQ(CollageLayouts::rows(r.layout), r.rows);
        EXPECT_EQ(CollageLayouts::slotCount(r.layout), r.cellCount);
        const auto cells = CollageLayouts::cellFrames(r.layout);
        EXPECT_EQ(int(cells.size()), r.cellCount) << r.raw;
        // Frames are in a unit square. Each must lie within 0 and 1 across, and their areas must
        // add up to 1, as for the 2×2 grid's four cells of 0.5 × 0.5.
        double area = 0;
        for (const imaging::Rect& c : cells) {
            EXPECT_GE(c.minX(), 0);
            EXPECT_LE(c.maxX(), 1 + 1e-9);
            area += c.width * c.height;
        }
        EXPECT_NEAR(area, 1.0, 1e-9) << r.raw;  // the cells tile the square
    }
    // Parsing takes only the exact raw string. A capitalised raw string and the title "2×2" both
    // give nothing.
    EXPECT_EQ(fromRaw<CollageLayout>("grid2x2"), CollageLayout::grid2x2);
    EXPECT_FALSE(fromRaw<CollageLayout>("Grid2x2"));
    EXPECT_FALSE(fromRaw<CollageLayout>(QStringLiteral("2\u00d72")));
    // Frames count y upward. The first cell of the 2-column, 3-row grid is the top left one at y
    // 2/3, and the last is the bottom right one at x 0.5, y 0. So cells are numbered left to right
    // from the top row down.
    const auto g23 = CollageLayouts::cellFrames(CollageLayout::grid2x3);
    EXPECT_EQ(g23.front(), imaging::Rect(0, 2.0 / 3, 0.5, 1.0 / 3));
    EXPECT_EQ(g23.back(), imaging::Rect(0.5, 0, 0.5, 1.0 / 3));
    const auto quads = CollageLayouts::cellFrames(CollageLayout::unevenQuads);
    // The uneven quads use decimal fractions rather than thirds, and `EXPECT_EQ` makes the 0.33
    // and 0.34 exact.
    EXPECT_EQ(quads[3], imaging::Rect(0.33, 0, 0.34, 0.5));
}

TEST(CollageRenderer, CellsBordersAndAssignment) {
    // An 1800-pixel square split into two side by side. The expected rects leave 24 pixels at each
    // edge and 16 between the cells: 24 + 868 + 16 + 868 + 24 = 1800 across, and 1800 − 2 × 24 =
    // 1752 down.
    const auto cells = CollageRenderer::cellRects(CollageLayout::row1x2, 1800, 1800, 16, 16);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(*cells[0], imaging::Rect(24, 24, 868, 1752));
    EXPECT_EQ(*cells[1], imaging::Rect(908, 24, 868, 1752));

    struct Border {
        double w, h, k, expected;
    } borders[] = {{868, 1752, 0.5, 0}, {868, 1752, 1, 0.15}, {868, 1752, 40, 6}, {868, 1752, 100, 8}, {20, 40, 40, 1.5}};
    for (const Border& b : borders) EXPECT_NEAR(CollageRenderer::borderWidth(b.w, b.h, b.k), b.expected, 1e-12) << b.k;

    // Too small a cell stays white and its photo goes nowhere else.
    const auto tiny = CollageRenderer::cellRects(CollageLayout::row3x1, 40, 40, 8, 8);
    // A missing cell is an empty optional rather than a zero-sized rect, and callers must test it
    // before dereferencing.
    EXPECT_FALSE(tiny[0].has_value());
    // By contrast, a cell only 7 pixels wide still exists, so only cells with no room at all are
    // dropped.
    EXPECT_EQ(CollageRenderer::cellRects(CollageLayout::row1x2, 48, 40, 16, 1)[0]->width, 7);

    // With no photos there is no image for any layout, using the default size and spacing
    // arguments.
    for (CollageLayout l : allCases<CollageLayout>()) EXPECT_FALSE(CollageRenderer::render({}, l).has_value());

    // Pixels are read back as 8-bit RGBA through one render context shared by the checks below.
    const imaging::RenderContext ctx;
    // One photo in 2x2: only the top-left cell is coloured.
    const auto one = CollageRenderer::render({testsupport::solidImage(1, 0, 0, 400, 300)}, CollageLayout::grid2x2, 200, 200, 0, 0, 0);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->extent(), imaging::Rect(0, 0, 200, 200));
    EXPECT_EQ(ctx.readPixel8(*one, {50, 150}), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(ctx.readPixel8(*one, {150, 50}), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    // Ten photos into nine cells: the ninth fills the last cell, the tenth nowhere.
    std::vector<imaging::Image> ten;
    // Nine blue photos and then a green tenth. The point (250, 50) is in the ninth, bottom right
    // cell, and it shows blue, so the green photo is dropped rather than replacing the last one.
    for (int i = 0; i < 9; ++i) ten.push_back(testsupport::solidImage(0, 0, 1, 400, 300));
    ten.push_back(testsupport::solidImage(0, 1, 0, 400, 300));
    const auto nine = CollageRenderer::render(ten, CollageLayout::grid3x3, 300, 300, 0, 0, 0);
    EXPECT_EQ(ctx.readPixel8(*nine, {250, 50}), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    // A border of 6 pixels in a 100-pixel cell with roundness 40.
    const auto framed = CollageRenderer::render({testsupport::solidImage(1, 0, 0, 400, 300)}, CollageLayout::row1x2, 200, 100, 0, 0, 40);
    EXPECT_EQ(ctx.readPixel8(*framed, {2, 50}), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(ctx.readPixel8(*framed, {10, 50}), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
}

TEST(CollageModel, MessagesKeptPhotosAndSendingToTheEditor) {
    // Five 300 × 200 PNGs, each in a different hue, written to a temporary folder that is removed
    // when the test ends.
    QTemporaryDir dir;
    QList<QUrl> urls;
    for (int i = 0; i < 5; ++i) {
        QImage img(300, 200, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 60, 200, 220));
        const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
        img.save(path);
        urls << QUrl::fromLocalFile(path);
    }
    ImageEditorViewModel editor;
    testsupport::RecordingShell shell{AppModule::collage};
    CollageModel model(editor, shell);
    EXPECT_EQ(model.message.get(), QStringLiteral("Select photos and generate a collage."));
    // Changing the layout with no photos leaves the prompt, since there is nothing to render.
    model.chooseLayout(CollageLayout::row1x2);  // nothing to render yet
    EXPECT_EQ(model.message.get(), QStringLiteral("Select photos and generate a collage."));

    model.choosePhotos(urls);
    // The cell count in the message is the number of cells actually filled. It is 2 here for five
    // photos in a two-cell layout, and 2 below for two photos in nine cells.
    EXPECT_EQ(model.message.get(), QStringLiteral("1\u00d72 \u00b7 2 cells"));
    ASSERT_FALSE(model.preview.get().isNull());
    // The collage is rendered as an 1800-pixel square whatever the photos' sizes.
    EXPECT_EQ(model.preview.get().image.size(), QSize(1800, 1800));
    model.choosePhotos({});  // a cancelled panel keeps the photos and the collage
    EXPECT_EQ(model.urls.get().size(), 5);
    // The photo list is set directly. The message checked next comes from the `chooseLayout` call
    // that follows.
    model.urls = urls.mid(0, 2);
    model.chooseLayout(CollageLayout::grid3x3);
    EXPECT_EQ(model.message.get(), QStringLiteral("3\u00d73 \u00b7 2 cells"));
    // A file that does not exist leaves nothing to render.
    model.urls = {QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png")))};
    model.regenerate();
    EXPECT_EQ(model.message.get(), QStringLiteral("Could not render collage."));
    EXPECT_FALSE(model.preview.get().isNull());  // the last good one stays

    // The editor is empty here, so the shell is asked to show the editor and the collage opens
    // there at full 1800 size.
    model.sendToEditor();  // no photo open: the collage becomes the photo
    EXPECT_EQ(shell.shown, AppModule::editor);
    ASSERT_TRUE(editor.hasImage());
    EXPECT_EQ(editor.imagePixelSize(), QSizeF(1800, 1800));
    EXPECT_EQ(editor.statusText(), QStringLiteral("Collage sent to Editor"));
    // Simulates a photo having been opened, to check that a second send replaces the status. The
    // check of `canUndo` and the "Untitled" name shows the collage arrives as a fresh photo and
    // not as an undoable step.
    editor.statusText = QStringLiteral("Opened subject.png");
    model.sendToEditor();  // again a new untitled photo, never a step over the one open
    EXPECT_EQ(editor.statusText(), QStringLiteral("Collage sent to Editor")) << "no line about the photo it replaced";
    EXPECT_FALSE(editor.canUndo.get());
    EXPECT_EQ(editor.fileName(), QStringLiteral("Untitled"));

    CollageModuleView view(model);
    view.resize(1100, 800);
    view.show();
    QCoreApplication::processEvents();
    // The send button is enabled because the model still holds a preview.
    EXPECT_TRUE(view.findChild<QPushButton*>(QStringLiteral("sendCollage"))->isEnabled());
    const QImage shot = view.grab().toImage();
    // The screenshot is saved in the build folder for manual inspection. The check only needs the
    // grabbed image.
    shot.save(TestPaths::buildDir() + QStringLiteral("/collage-screen.png"));
    // The preview sits in the middle: a coloured pixel of the collage.
    const QColor mid = shot.pixelColor(shot.width() / 2, shot.height() * 2 / 3);
    EXPECT_NE(mid, QColor(Qt::black));
}

TEST(CollageModel, PhotosDecodedSmallGiveTheFullDecodesCollageInOrder) {
    QTemporaryDir dir;
    struct Photo {
        const char* name;
        int w, h, r, g, b;
    };
    // About 580-pixel cells: photos of 2400 pixels decode at a half or a quarter.
    const Photo photos[] = {{"red.jpg", 2400, 1800, 230, 50, 40},
                            {"broken.jpg", 0, 0, 0, 0, 0},
                            {"green.jpg", 1800, 2400, 40, 210, 60},
                            {"blue.jpg", 2400, 1800, 50, 70, 235}};
    QList<QUrl> urls, decodable;
    for (const Photo& p : photos) {
        const QString path = dir.filePath(QString::fromLatin1(p.name));
        if (p.w) {
            ASSERT_TRUE(compositefixtures::writeJpeg(path, p.w, p.h, p.r, p.g, p.b));
            decodable << QUrl::fromLocalFile(path);
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("\xFF\xD8 not a photo");
        }
        urls << QUrl::fromLocalFile(path);
    }
    const auto rects = CollageRenderer::cellRects(CollageLayout::grid3x3, 1800, 1800, 16, 16);
    // The first cell of the 3×3 grid at 1800 with spacing 16 and 16 needs a 2400 × 1800 photo at a
    // half or less. So the model may decode these photos reduced, and the rest of the test checks
    // that this changes little.
    EXPECT_LE(CollageRenderer::neededScale({0, 0, 2400, 1800}, *rects[0]), 0.5);

    ImageEditorViewModel editor;
    testsupport::RecordingShell shell{AppModule::collage};
    CollageModel model(editor, shell);
    // Layout and roundness are set as plain values before `choosePhotos`, so the one render it
    // triggers already uses them.
    model.layout = CollageLayout::grid3x3;
    model.roundness = 30;
    model.choosePhotos(urls);
    // Four files but three cells, because the broken photo fills no cell.
    EXPECT_EQ(model.message.get(), QStringLiteral("3\u00d73 \u00b7 3 cells"));
    const RenderedPicture got = model.preview.get();
    ASSERT_FALSE(got.isNull());

    // The same collage from full decodes of the photos that decode.
    std::vector<imaging::Image> full;
    // The reference comes from full-size decodes of only the photos that decode. It is rendered
    // with the size, spacing and roundness the model is expected to use, so any difference comes
    // from the reduced decode.
    for (const QUrl& u : decodable) full.push_back(*RAWImportManager().loadImage(u));
    const auto expected = CollageRenderer::render(full, CollageLayout::grid3x3, 1800, 1800, 16, 16, 30);
    ASSERT_TRUE(expected);
    const imaging::RenderContext ctx;
    const PixelBuffer want = ctx.render(*expected, expected->extent().integral());
    ASSERT_EQ(got.pixels->width, want.width);
    ASSERT_EQ(got.pixels->height, want.height);
    const compositefixtures::Difference d = compositefixtures::compare(*got.pixels, want);
    // The mean and worst-pixel limits allow for resampling differences between a reduced decode
    // and a full one, but not for a misplaced or missing photo.
    EXPECT_LT(d.mean, 0.25);
    EXPECT_LT(d.largest, 40);

    // Cells in the order of the photos; the broken one gives its cell to the next.
    auto centre = [&](std::size_t cell) {
        const imaging::Rect r = *rects[cell];
        return got.image.pixelColor(int(r.midX()), got.image.height() - 1 - int(r.midY()));
    };
    EXPECT_GT(centre(0).red(), 150);
    EXPECT_LT(centre(0).green(), 100);
    // Cell 1 is green, not left for the broken second file. The blue photo moves to cell 2, and
    // cell 3 stays white.
    EXPECT_GT(centre(1).green(), 150);
    EXPECT_LT(centre(1).red(), 100);
    EXPECT_GT(centre(2).blue(), 150);
    EXPECT_LT(centre(2).red(), 100);
    EXPECT_EQ(centre(3), QColor(Qt::white));
}
