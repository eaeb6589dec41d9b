// The batch pipeline over real files: naming, resizing, format order,
// skipped files, cancellation, a failed write, and never writing over a file.
#include "app/batch/model/BatchOutputNames.h"
#include "app/batch/ops/BatchProcessor.h"
#include "app/editor/output/FileHandlingManager.h"
#include "platform/imaging/RenderContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Writes a solid-colour picture of w by h pixels at quality 90, with the format taken from the
// file extension, and returns its path. A failed save is reported, but the test carries on.
QString writePhoto(const QTemporaryDir& dir, const QString& name, int w, int h, QColor colour = QColor(90, 140, 200)) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(img.save(path, nullptr, 90)) << name.toStdString();
    return path;
}

// Wraps each path as a local file URL in a BatchJobItem, keeping the given order.
std::vector<BatchJobItem> itemsFor(const QStringList& paths) {
    std::vector<BatchJobItem> items;
    for (const QString& p : paths) items.emplace_back(QUrl::fromLocalFile(p));
    return items;
}

// Sorting by name makes the comparisons independent of directory listing order.
QStringList outputNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(BatchOutputNames, RuleNamesFollowRenameFlagPrefixAndFormat) {
    // With renamed on, the prefix goes in front; with it off, -batch goes after the base name. An
    // empty prefix with renamed on leaves the base as it is, and png picks the extension.
    struct Case {
        const char* base;
        bool renamed;
        const char* prefix;
        bool png;
        const char* expected;
    } cases[] = {
        {"IMG_0001", true, "export_", false, "export_IMG_0001.jpg"},
        {"IMG_0001", false, "export_", false, "IMG_0001-batch.jpg"},
        {"IMG_0001", true, "", false, "IMG_0001.jpg"},
        {"IMG_0001", false, "", true, "IMG_0001-batch.png"},
        {"IMG_0001", true, "../up/", false, ".._up_IMG_0001.jpg"},  // a typed prefix names no folder
    };
    // The last row shows that slashes in a prefix become underscores, so ../up/ turns into .._up_
    // in front of the base name.
    for (const Case& c : cases)
        EXPECT_EQ(BatchOutputNames::ruleName(c.base, c.renamed, c.prefix, c.png), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(BatchOutputNames, TakenNamesGetNumberedSuffixes) {
    // The lambda answers whether a path already exists, here from a set holding c-batch.jpg.
    QSet<QString> onDisk{QStringLiteral("/out/c-batch.jpg")};
    // /out/a.jpg is passed as a source path, so that name counts as taken too.
    BatchOutputNames names(QStringLiteral("/out"), {QStringLiteral("/out/a.jpg")},
                           [&](const QString& p) { return onDisk.contains(p); });
    // The first claim of a free name gets it unchanged and does not count as renamed.
    EXPECT_EQ(names.claim(QStringLiteral("a-batch.jpg")), QStringLiteral("/out/a-batch.jpg"));
    EXPECT_EQ(names.claim(QStringLiteral("a-batch.jpg")), QStringLiteral("/out/a-batch-2.jpg"));  // a.png and a.jpg
    EXPECT_EQ(names.claim(QStringLiteral("a-batch.jpg")), QStringLiteral("/out/a-batch-3.jpg"));
    EXPECT_EQ(names.claim(QStringLiteral("a.jpg")), QStringLiteral("/out/a-2.jpg"));              // the source itself
    EXPECT_EQ(names.claim(QStringLiteral("c-batch.jpg")), QStringLiteral("/out/c-batch-2.jpg"));  // on disk
    // Four claims needed a suffix: the two repeats of a-batch.jpg, the source name and the name on
    // disk. Suffixes start at -2.
    EXPECT_EQ(names.renamedCount(), 4);
}

TEST(BatchProcessor, ResizesNamesAndKeepsSmallPhotos) {
    QTemporaryDir src, out;
    const QString big = writePhoto(src, QStringLiteral("IMG_0001.jpg"), 6000, 4000);
    const QString small = writePhoto(src, QStringLiteral("small.png"), 1000, 800);
    // The processor uses long edge 1920 and prefix export_, and is reused for both cases.
    const BatchProcessor p(ColorAdjustments::defaultValue(), 1920, QStringLiteral("export_"));
    struct Case {
        bool rename;
        QStringList expected;
    } cases[] = {{false, {"IMG_0001-batch.jpg", "small-batch.jpg"}}, {true, {"export_IMG_0001.jpg", "export_small.jpg"}}};
    for (const Case& c : cases) {
        QTemporaryDir dest;
        // With the rename row on, names take the export_ prefix; with it off, they take the -batch
        // suffix. There is no format row, so the PNG source also comes out as JPEG.
        std::vector<BatchStackItem> stack{{BatchOperation::resizeLongEdge, true}, {BatchOperation::renamePrefix, c.rename}};
        const auto r = p.process(itemsFor({big, small}), stack, QUrl::fromLocalFile(dest.path()));
        EXPECT_EQ(r.ending, BatchProcessor::Ending::completed);
        EXPECT_EQ(r.written, 2);
        ASSERT_EQ(outputNames(dest.path()), c.expected);
        // 6000 by 4000 scaled to a 1920 long edge uses a factor of 1920 / 6000 = 0.32, and 4000 ×
        // 0.32 = 1280.
        EXPECT_EQ(QImageReader(dest.filePath(c.expected[0])).size(), QSize(1920, 1280));
        // At 1000 by 800, the long edge is already under 1920, so the picture keeps its size
        // instead of being enlarged.
        EXPECT_EQ(QImageReader(dest.filePath(c.expected[1])).size(), QSize(1000, 800));
        EXPECT_EQ(QImageReader(dest.filePath(c.expected[0])).format(), QByteArray("jpeg"));
    }
}

TEST(BatchProcessor, EachFileIsTheExportOfItsRecipe) {
    // The batch renders, lets the photo go and then encodes, on tiles of its
    // own size: the file is byte for byte what exporting the recipe writes.
    QTemporaryDir dir, out, reference;
    QImage photo(900, 700, QImage::Format_RGB32);
    // The pixel pattern varies across the picture, so JPEG encoding has detail to work on and any
    // difference in processing would show in the bytes.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    ASSERT_TRUE(photo.save(dir.filePath("p.jpg"), nullptr, 92));
    ColorAdjustments adjustments = ColorAdjustments::defaultValue();
    adjustments.exposure = 0.5;
    const std::vector<BatchOperation> ops = {BatchOperation::colorAdjust, BatchOperation::filmLook,
                                             BatchOperation::resizeLongEdge, BatchOperation::convertJPEG};
    std::vector<BatchStackItem> stack;
    for (BatchOperation op : ops) stack.emplace_back(op, true);
    // An empty prefix and no rename row give the output the name p-batch.jpg.
    const BatchProcessor processor(adjustments, 400, QString());
    ASSERT_EQ(processor.process(itemsFor({dir.filePath("p.jpg")}), stack, QUrl::fromLocalFile(out.path())).written, 1);

    // The reference decodes the same source, applies the same operations through apply, and
    // exports through the editor's export path into a separate folder.
    const auto decoded = FileHandlingManager::loadCIImage(QUrl::fromLocalFile(dir.filePath("p.jpg")));
    ASSERT_TRUE(decoded);
    bool png = false, renamed = false;
    const imaging::RenderContext context;
    FileHandlingManager::exportImage(processor.apply(*decoded, ops, png, renamed),
                                     QUrl::fromLocalFile(reference.filePath("p.jpg")), context);
    QFile a(out.filePath("p-batch.jpg")), b(reference.filePath("p.jpg"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Byte equality shows that the batch output and a single export agree on decoding, operations
    // and encoding.
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST(BatchProcessor, TheLaterFormatRowDecidesAndNoRowsStillWriteJPEG) {
    QTemporaryDir src;
    const QString a = writePhoto(src, QStringLiteral("a.png"), 64, 48);
    const BatchProcessor p(ColorAdjustments::defaultValue(), 1920, QString());
    using O = BatchOperation;
    // When both format rows are on, the one further down the stack decides. A disabled PNG row
    // leaves the JPEG default in place.
    struct Case {
        std::vector<BatchStackItem> stack;
        const char* name;
    } cases[] = {
        {{{O::convertPNG, true}, {O::convertJPEG, true}}, "a-batch.jpg"},
        {{{O::convertJPEG, true}, {O::convertPNG, true}}, "a-batch.png"},
        {{{O::convertPNG, false}}, "a-batch.jpg"},
        {batchStackFor({O::convertPNG, O::convertJPEG}), "a-batch.png"},  // the set runs in case order
    };
    for (const Case& c : cases) {
        QTemporaryDir dest;
        EXPECT_EQ(p.process(itemsFor({a}), c.stack, QUrl::fromLocalFile(dest.path())).written, 1);
        EXPECT_EQ(outputNames(dest.path()), QStringList{QString::fromLatin1(c.name)}) << c.name;
    }
}

TEST(BatchProcessor, ANonImageIsSkippedAndNamedAndTheBarStillEndsFull) {
    QTemporaryDir src, dest;
    const QString a = writePhoto(src, QStringLiteral("a.jpg"), 40, 30);
    // A .jpg name over text bytes, so the file is only found bad when it is decoded.
    QFile junk(src.filePath(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    const QString c = writePhoto(src, QStringLiteral("c.jpg"), 40, 30);
    std::vector<double> reports;
    const BatchProcessor p(ColorAdjustments::defaultValue(), 1920, QString());
    const auto r = p.process(itemsFor({a, junk.fileName(), c}), defaultBatchStack(), QUrl::fromLocalFile(dest.path()),
                             [&](double f) { reports.push_back(f); });
    EXPECT_EQ(r.written, 2);
    // Skipped entries are recorded as file names, not full paths.
    EXPECT_EQ(r.skipped, std::vector<QString>{QStringLiteral("notes.jpg")});
    // There are three reports for three inputs, the skipped one included, so the bar ends at 1.0
    // although only two files were written.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_DOUBLE_EQ(reports[0], 1.0 / 3);
    EXPECT_DOUBLE_EQ(reports[1], 2.0 / 3);
    EXPECT_DOUBLE_EQ(reports[2], 1.0);
    // An empty job writes nothing and never calls the progress callback; FAIL inside the lambda
    // would mark the test failed if it were called.
    EXPECT_EQ(p.process({}, defaultBatchStack(), QUrl::fromLocalFile(dest.path()), [&](double) { FAIL(); }).written, 0);
}

TEST(BatchProcessor, CancelBetweenFilesKeepsWhatWasWritten) {
    QTemporaryDir src, dest;
    QStringList paths;
    for (int i = 0; i < 5; ++i) paths << writePhoto(src, QStringLiteral("p%1.jpg").arg(i), 32, 24);
    // The processor reads this flag, which is passed as a pointer after the progress callback.
    std::atomic<bool> cancel{false};
    int calls = 0;
    const BatchProcessor p(ColorAdjustments::defaultValue(), 1920, QString());
    const auto r = p.process(itemsFor(paths), defaultBatchStack(), QUrl::fromLocalFile(dest.path()),
                             [&](double) {
                                 if (++calls == 3) cancel = true;  // asked while the third file was under way
                             },
                             &cancel);
    EXPECT_EQ(r.ending, BatchProcessor::Ending::cancelled);
    // Cancelling while the third file was under way still lets that file finish. Three files are
    // written, the last two are never started, and the ending is cancelled, not completed.
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(outputNames(dest.path()).size(), 3);
}

TEST(BatchProcessor, AFailedWriteStopsTheRunAndKeepsEarlierFiles) {
    QTemporaryDir src, root;
    const QString a = writePhoto(src, QStringLiteral("a.jpg"), 32, 24);
    const QString b = writePhoto(src, QStringLiteral("b.jpg"), 32, 24);
    const QString c = writePhoto(src, QStringLiteral("c.jpg"), 32, 24);
    // Output goes into a subfolder so it can be renamed away during the run.
    const QString dest = root.filePath(QStringLiteral("out"));
    const QString kept = root.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(dest));
    const BatchProcessor p(ColorAdjustments::defaultValue(), 1920, QString());
    // After the first file the folder goes away and a plain file takes its
    // name, so the next write fails (also for root).
    const auto r = p.process(itemsFor({a, b, c}), defaultBatchStack(), QUrl::fromLocalFile(dest), [&](double) {
        // The isDir check keeps the swap from repeating on later callbacks, once dest is already
        // the blocking file.
        if (QFileInfo(dest).isDir()) {
            ASSERT_TRUE(QDir().rename(dest, kept));
            QFile blocker(dest);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
    });
    EXPECT_EQ(r.ending, BatchProcessor::Ending::failed);
    // Only a counts as written, and its output survives in the renamed folder.
    EXPECT_EQ(r.written, 1);
    // The failure text begins with the name of the output that could not be written.
    EXPECT_TRUE(r.failure.startsWith(QStringLiteral("Could not write b-batch.jpg"))) << r.failure.toStdString();
    EXPECT_EQ(outputNames(kept), QStringList{QStringLiteral("a-batch.jpg")});
}

TEST(BatchProcessor, SourcesAndEarlierOutputsAreNeverWrittenOver) {
    QTemporaryDir src;
    // Red and green sources share the base name a, so both outputs aim for the same name.
    const QString a = writePhoto(src, QStringLiteral("a.jpg"), 40, 30, Qt::red);
    const QString aPng = writePhoto(src, QStringLiteral("a.png"), 40, 30, Qt::green);
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // An empty prefix into the source folder names the output after its source.
    const BatchProcessor p(ColorAdjustments::defaultValue(), 1920, QString());
    using O = BatchOperation;
    // The rename row is on with an empty prefix, which keeps the base name, and there is no format
    // row. Both outputs therefore want a.jpg in the source folder.
    const auto r = p.process(itemsFor({a, aPng}), std::vector<BatchStackItem>{{O::renamePrefix, true}},
                             QUrl::fromLocalFile(src.path()));
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(r.renamed, 2);
    // The output from a.jpg collides with the source and becomes a-2.jpg. The one from a.png
    // collides with the source and with a-2.jpg, so it becomes a-3.jpg.
    EXPECT_EQ(outputNames(src.path()), (QStringList{"a-2.jpg", "a-3.jpg", "a.jpg", "a.png"}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The source bytes read back unchanged after the run.
    EXPECT_EQ(f.readAll(), before);
}

TEST(BatchProcessor, ALongEdgeThatCannotScaleIsRefused) {
    QTemporaryDir src, dest;
    const QString a = writePhoto(src, QStringLiteral("a.jpg"), 40, 30);
    // Zero, negative, NaN and infinite edges all fail before any file is written, with one
    // message.
    for (double edge : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const BatchProcessor p(ColorAdjustments::defaultValue(), edge, QString());
        const auto r = p.process(itemsFor({a}), defaultBatchStack(), QUrl::fromLocalFile(dest.path()));
        EXPECT_EQ(r.ending, BatchProcessor::Ending::failed) << edge;
        EXPECT_EQ(r.failure, QStringLiteral("Long edge must be at least 1 pixel"));
        EXPECT_TRUE(outputNames(dest.path()).isEmpty());
    }
}

TEST(BatchProcessor, FilmLookAndFrameDefaults) {
    // A 100 by 80 crop of an unbounded constant colour gives a finite test picture.
    const imaging::Image photo = imaging::Image::constantColor(imaging::Color(0.4f, 0.3f, 0.2f, 1)).cropped({0, 0, 100, 80});
    bool png = false, renamed = false;
    // Frame "none" draws the rounded soft frame, which enlarges the canvas.
    const BatchProcessor none(ColorAdjustments::defaultValue(), 1920, QString(), PhotoFrameStyle::none);
    const imaging::Image framed = none.apply(photo, {BatchOperation::frame}, png, renamed);
    EXPECT_GT(framed.extent().width, 100);
    const BatchProcessor soft(ColorAdjustments::defaultValue(), 1920, QString(), PhotoFrameStyle::roundedSoft);
    // The rounded soft style gives the same extent that the none style produced.
    EXPECT_EQ(soft.apply(photo, {BatchOperation::frame}, png, renamed).extent(), framed.extent());
    // "None" as the look key still gives a look: the picture changes.
    const imaging::Image looked = none.apply(photo, {BatchOperation::filmLook}, png, renamed);
    EXPECT_FALSE(looked.isSameRecipe(photo));
    // Neither the frame nor the look operation touches the format or rename flags.
    EXPECT_FALSE(png);
    EXPECT_FALSE(renamed);
}
