// The batch screen's state object and its screen: first state, the run
// button's rules, the outcome texts, and a run into a folder.
#include "app/batch/ops/BatchModel.h"
#include "app/batch/view/BatchModuleView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "../../TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixture gives each test a fresh editor view model and a BatchModel built on it. The editor
// is declared first, so it exists before the model is constructed. src receives the generated
// inputs and dest serves as an output folder.
struct BatchModelTest : ::testing::Test {
    ImageEditorViewModel editor;
    BatchModel model{editor};
    QTemporaryDir src, dest;

    // Writes a 48 by 32 solid-colour picture into src under the given name and returns its local
    // file URL.
    QUrl photo(const QString& name) {
        QImage img(48, 32, QImage::Format_RGB32);
        img.fill(QColor(200, 120, 60));
        const QString path = src.filePath(name);
        img.save(path);
        return QUrl::fromLocalFile(path);
    }
};

}  // namespace

TEST_F(BatchModelTest, StartsWithTheChecklistAndTheRunButtonRules) {
    EXPECT_EQ(model.longEdge.get(), 1920);
    EXPECT_EQ(model.prefix.get(), QStringLiteral("export_"));
    EXPECT_EQ(model.message.get(), QStringLiteral("Stack ops as a checklist \u2014 toggles + order applied per file."));
    // There are eight rows in a fixed order, and only resize and JPEG conversion start enabled.
    const std::vector<std::pair<BatchOperation, bool>> expected{
        {BatchOperation::resizeLongEdge, true}, {BatchOperation::convertJPEG, true}, {BatchOperation::renamePrefix, false},
        {BatchOperation::colorAdjust, false},   {BatchOperation::filmLook, false},    {BatchOperation::lightOverlay, false},
        {BatchOperation::curves, false},        {BatchOperation::frame, false}};
    ASSERT_EQ(model.stack.get().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(model.stack.get()[i].operation, expected[i].first);
        EXPECT_EQ(model.stack.get()[i].enabled, expected[i].second);
    }
    // canRun needs at least one file and at least one enabled row. The steps below switch each
    // condition off and then back on.
    EXPECT_FALSE(model.canRun());  // no files
    model.addImages({photo("a.png")});
    EXPECT_TRUE(model.canRun());
    model.setEnabled(0, false);
    model.setEnabled(1, false);
    EXPECT_FALSE(model.canRun());  // no row on
    model.setEnabled(1, true);
    EXPECT_TRUE(model.canRun());
    // Dragging "Frame" above "Resize".
    model.moveRow(7, 0);
    // Row 7 moved to index 0, which pushed the former first row, resize, down to index 1.
    EXPECT_EQ(model.stack.get()[0].operation, BatchOperation::frame);
    EXPECT_EQ(model.stack.get()[1].operation, BatchOperation::resizeLongEdge);
}

TEST_F(BatchModelTest, RunsReportTheirOutcome) {
    model.addImages({});  // a cancelled panel keeps the list
    model.addImages({photo("a.png"), photo("b.png")});
    model.addImages({});
    // The empty additions before and after leave exactly the two photos.
    EXPECT_EQ(model.items.get().size(), 2u);

    // Without a folder the run does not start: only the prompt message is set, and isRunning stays
    // false.
    model.runBatch(std::nullopt);
    EXPECT_EQ(model.message.get(), QStringLiteral("Choose an output folder to continue."));
    EXPECT_FALSE(model.isRunning.get());

    model.runBatch(QUrl::fromLocalFile(dest.path()));
    // Events are processed before the results are read, so updates delivered through the event
    // loop are seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.message.get(), QStringLiteral("Batch complete \u2014 2 files."));
    EXPECT_FALSE(model.isRunning.get());
    EXPECT_DOUBLE_EQ(model.progress.get(), 1.0);
    EXPECT_EQ(QDir(dest.path()).entryList(QDir::Files).size(), 2);

    // A second run into the same folder takes new names and says so.
    model.runBatch(QUrl::fromLocalFile(dest.path()));
    // Both names from the first run are already taken, so both outputs get new names and the
    // message counts 2 renamed.
    EXPECT_EQ(model.message.get(), QStringLiteral("Batch complete \u2014 2 files. 2 renamed so no file was written over."));

    // A zero long edge is refused with the same text the processor gives for edges that cannot
    // scale.
    model.longEdge = 0;
    model.runBatch(QUrl::fromLocalFile(dest.path()));
    EXPECT_EQ(model.message.get(), QStringLiteral("Long edge must be at least 1 pixel"));
}

TEST_F(BatchModelTest, UnreadableFilesAreNamedAndTheBarEndsFull) {
    // Writes bytes that are not a picture under a picture extension, so only decoding can tell the
    // file apart.
    const auto junk = [this](const QString& name, const QByteArray& bytes) {
        QFile f(src.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return QUrl::fromLocalFile(f.fileName());
    };
    // The cases cover 1, 2 and 5 unreadable files. They test singular and plural wording, and a
    // list that names at most three files and counts the rest: 5 files give bad1, bad2, bad3 and 2
    // more.
    const struct {
        int unreadable;
        QString tail;
    } cases[] = {
        {1, QStringLiteral(" 1 file could not be read and was skipped: bad1.jpg.")},
        {2, QStringLiteral(" 2 files could not be read and were skipped: bad1.jpg, bad2.png.")},
        {5, QStringLiteral(" 5 files could not be read and were skipped: bad1.jpg, bad2.png, bad3.jpg and 2 more.")},
    };
    for (const auto& c : cases) {
        QTemporaryDir out;
        // The list is emptied between cases so earlier bad files do not pile up, and each case
        // writes into its own fresh folder.
        model.clear();
        model.addImages({photo("a.png")});
        for (int i = 1; i <= c.unreadable; ++i)
            model.addImages({junk(QStringLiteral("bad%1.%2").arg(i).arg(i % 2 ? "jpg" : "png"), "not a picture")});
        model.addImages({photo("b.png")});
        model.runBatch(QUrl::fromLocalFile(out.path()));
        QCoreApplication::processEvents();
        // Only the two real photos count as written, and the skipped names follow in the order
        // they were added.
        EXPECT_EQ(model.message.get(), QStringLiteral("Batch complete \u2014 2 files.") + c.tail);
        // The bar still reaches 1.0 even though files were skipped.
        EXPECT_DOUBLE_EQ(model.progress.get(), 1.0);
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 2);
    }
}

TEST_F(BatchModelTest, TheScreenShowsTheModel) {
    model.addImages({photo("a.png"), photo("b.png")});
    // The view is built over a model that already holds two files, so its labels must show them
    // right away.
    BatchModuleView view(model);
    view.resize(760, 620);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("batchFileCount"))->text(), QStringLiteral("2 files"));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("longEdgeValue"))->text(), QStringLiteral("1920"));
    auto* list = view.findChild<QListWidget*>(QStringLiteral("batchStack"));
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(list->item(7)->text(), QStringLiteral("Frame"));
    EXPECT_TRUE(view.findChild<QPushButton*>(QStringLiteral("runBatch"))->isEnabled());
    // Rows 0 and 1 are the only ones enabled. Unchecking them in the list writes through to the
    // model's stack, which leaves no row on and disables the run button.
    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Unchecked);
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.stack.get()[0].enabled);
    EXPECT_FALSE(view.findChild<QPushButton*>(QStringLiteral("runBatch"))->isEnabled());
    const QImage shot = view.grab().toImage();
    // The grab is scaled by the device pixel ratio, so the widget size times that ratio is the
    // expected size on any screen density.
    EXPECT_EQ(shot.size(), view.size() * shot.devicePixelRatio());
    // Saves the screenshot into the build directory for viewing. Nothing compares it.
    shot.save(TestPaths::buildDir() + QStringLiteral("/batch-screen.png"));
}
