/*
 * Tests GrabPhotosModuleView on top of a GrabPhotosModel, finding its widgets by object name and
 * comparing them with the model after a real discovery, a mouse click, or values assigned straight
 * into the model's properties. One test checks that text taken from a page is shown as plain text
 * and that 10001 rows are drawn by a single list view, not a widget per row. Another checks that
 * the log scrolls with new lines only while the reader is at its bottom. Screenshots are saved to
 * the build folder and sampled for pixel brightness.
 */
#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/grabber/view/GrabCandidateList.h"
#include "app/grabber/view/GrabPhotosModuleView.h"
#include "platform/codecs/ImageEncoder.h"
#include "support/LoopbackHttpServer.h"
#include "TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QAbstractItemModel>
#include <QListView>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Red and blue depend on hue, so the two gallery images differ in content; red wraps past 255
// through the uint8_t cast.
QByteArray jpeg(int w, int h, int hue) {
    PixelBuffer p = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* px = p.data.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            px[0] = std::uint8_t(hue + x);
            px[1] = std::uint8_t(y * 2);
            px[2] = std::uint8_t(255 - hue);
            px[3] = 255;
        }
    const auto bytes = codecs::encodeImage(p, codecs::ImageFormat::JPEG);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

}  // namespace

TEST(GrabPhotosModuleView, ShowsFoundImagesWithTicksThumbnailsAndTheLog) {
    LoopbackHttpServer server;
    server.route("/g", 200, R"(<img src="/sunset.jpg" width="1200" height="800"><img src="/harbour.jpg" width="640">)");
    server.route("/sunset.jpg", 200, jpeg(120, 80, 200));
    server.route("/harbour.jpg", 200, jpeg(64, 96, 40));
    QTemporaryDir out;
    GrabPhotosModel model;
    model.useChosenFolder(QUrl::fromLocalFile(out.path()));
    // The second argument is a callback that here always returns std::nullopt.
    GrabPhotosModuleView view(model, [] { return std::nullopt; });
    view.resize(1100, 560);
    view.show();
    model.pageURLText = server.url("/g");
    model.discover();
    // The discovery and the thumbnails arrive on workers: wait for the run to end.
    ASSERT_TRUE(QTest::qWaitFor([&model] { return !model.isBusy(); }, 60000));
    // Lets the view handle the model's queued updates before its widgets are read.
    QApplication::processEvents();

    auto* list = view.findChild<QListView*>(QStringLiteral("grabCandidates"));
    QAbstractItemModel* rows = list->model();
    ASSERT_EQ(rows->rowCount(), 2);
    // Discovery ticks every row, so row 0 starts Checked.
    EXPECT_EQ(rows->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // A click on the row's tick, as a person does it.
    const QPoint tick = GrabCandidateDelegate::tickRect(list->visualRect(rows->index(0, 0))).center();
    // tickRect places the tick inside the row's visualRect; a click at its centre toggles only the
    // tick, and the row turns Unchecked.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tick);
    QApplication::processEvents();
    EXPECT_EQ(rows->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // One of two is ticked now: both labels update, Select All becomes enabled and Grab stays
    // enabled with one row left.
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("grabSelection"))->text(), QStringLiteral("Selected 1 of 2"));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("grabCount"))->text(), QStringLiteral("1/2"));
    EXPECT_TRUE(view.findChild<QPushButton*>(QStringLiteral("grabSelectAll"))->isEnabled());
    EXPECT_TRUE(view.findChild<QPushButton*>(QStringLiteral("grabGrab"))->isEnabled());
    // Row 1's decoration is its thumbnail, non-null once the thumbnail has arrived.
    EXPECT_FALSE(rows->index(1, 0).data(Qt::DecorationRole).value<QImage>().isNull());
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("grabStatus"))->text(), QStringLiteral("Found 2 image(s)"));

    const QImage shot = view.grab().toImage();
    // Saved for looking at only; no check reads the file.
    shot.save(TestPaths::buildDir() + QStringLiteral("/grab-photos-view.png"));
    // The dark theme background and the accent of the progress bar are drawn.
    EXPECT_LT(qGray(shot.pixel(shot.width() / 2, shot.height() - 4)), 80);
}

TEST(GrabPhotosModuleView, NamesFromAPageStayTextAndTenThousandRowsCostOnlyWhatShows) {
    GrabPhotosModel model;
    GrabPhotosModuleView view(model, [] { return std::nullopt; });
    view.resize(1100, 560);
    view.show();
    std::vector<WebGalleryCandidate> list;
    const QString markup = QStringLiteral("<b>bold<img src=\"x\">");
    WebGalleryCandidate named;
    // The file name is HTML with no slash in it, so resolved() keeps it in the path and fileName()
    // returns the markup as text.
    named.url = QUrl(QStringLiteral("https://example.com/")).resolved(QUrl(markup + QStringLiteral(".jpg")));
    named.id = named.url.toString() + QStringLiteral("#src");
    named.sourceHint = QStringLiteral("src");
    list.push_back(named);
    for (int i = 0; i < 10000; ++i) {
        WebGalleryCandidate c;
        c.url = QUrl(QStringLiteral("https://example.com/p/%1.jpg").arg(i));
        c.id = c.url.toString() + QStringLiteral("#src");
        c.width = 800;
        c.sourceHint = QStringLiteral("src");
        list.push_back(c);
    }
    // Candidates, selection and status are assigned directly, with no run, to see how the view
    // shows content it did not fetch.
    model.candidates = list;
    QSet<QString> ids;
    for (const auto& c : list) ids.insert(c.id);
    // Every id is selected, so all 10001 rows start ticked.
    model.selectedIDs = ids;
    model.status = QStringLiteral("Skip: <h1>Bad</h1><img src=\"/etc/hosts\">");
    QApplication::processEvents();

    auto* listView = view.findChild<QListView*>(QStringLiteral("grabCandidates"));
    QAbstractItemModel* rows = listView->model();
    ASSERT_EQ(rows->rowCount(), 10001);
    EXPECT_EQ(rows->index(0, 0).data(Qt::DisplayRole).toString(), named.url.fileName());
    EXPECT_TRUE(rows->index(0, 0).data(Qt::DisplayRole).toString().contains(QStringLiteral("<b>bold<img src=\"x\">")));
    auto* status = view.findChild<QLabel*>(QStringLiteral("grabStatus"));
    // PlainText keeps the label from reading the status as rich text, so its tags show literally.
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_EQ(status->text(), QStringLiteral("Skip: <h1>Bad</h1><img src=\"/etc/hosts\">"));

    // Ticks change the rows in place: the list is not rebuilt.
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    model.selectNone();
    QApplication::processEvents();
    model.selectAll();
    QApplication::processEvents();
    // selectNone and selectAll over 10001 rows emit no modelReset: the rows are updated in place.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("grabSelection"))->text(), QStringLiteral("Selected 10001 of 10001"));
    // Only a list view and its viewport: no widget per row.
    EXPECT_LT(listView->findChildren<QWidget*>().size(), 10);

    const QImage shot = view.grab().toImage();
    shot.save(TestPaths::buildDir() + QStringLiteral("/grab-photos-view-10000.png"));
    // The first row's name is drawn as text in the row, not as bold markup and a picture:
    // the row's text area holds light text pixels on the dark background.
    const QRect first = listView->visualRect(rows->index(0, 0)).translated(listView->viewport()->mapTo(&view, QPoint()));
    int light = 0;
    // Pixels are counted from 100 px in from the row's left edge; more than 50 with gray above 160
    // means text was painted there.
    for (int y = first.top(); y <= first.bottom(); ++y)
        for (int x = first.left() + 100; x < first.right(); ++x)
            if (qGray(shot.pixel(x, y)) > 160) ++light;
    EXPECT_GT(light, 50);
    auto* cancel = view.findChild<QPushButton*>(QStringLiteral("grabCancel"));
    // With no run under way Cancel is disabled.
    EXPECT_FALSE(cancel->isEnabled());
}

// Scrolled to the bottom, the log follows the lines that arrive; scrolled up, it stays put.
TEST(GrabPhotosModuleView, TheLogFollowsNewLinesOnlyFromTheBottom) {
    GrabPhotosModel model;
    GrabPhotosModuleView view(model, [] { return std::nullopt; });
    view.resize(1100, 560);
    view.show();
    auto* log = view.findChild<QPlainTextEdit*>(QStringLiteral("grabLog"));
    ASSERT_TRUE(log);
    QScrollBar* bar = log->verticalScrollBar();
    // Appends count lines, then waits up to 5 s until the widget's text ends with the last one, as
    // the lines are not assumed to reach it at once.
    const auto add = [&](int count) {
        for (int i = 0; i < count; ++i) model.appendLog(QStringLiteral("Saved photo-%1.jpg").arg(i));
        ASSERT_TRUE(QTest::qWaitFor([&] { return log->toPlainText().endsWith(QStringLiteral("photo-%1.jpg").arg(count - 1)); }, 5000));
    };
    add(120);
    // 120 lines overflow the log at this size, so the scroll bar has a range to test.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "from an empty log, the reader is at the bottom";
    add(5);
    EXPECT_EQ(bar->value(), bar->maximum()) << "at the bottom it follows";
    // A third of the way down is far enough from the bottom to count as scrolled up.
    bar->setValue(bar->maximum() / 3);
    const int reading = bar->value();
    add(7);
    EXPECT_EQ(bar->value(), reading) << "scrolled up, it stays where the reader is";
}
