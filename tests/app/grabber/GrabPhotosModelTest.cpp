/*
 * Tests GrabPhotosModel end to end against a loopback HTTP server: discover() lists a page's
 * images and their thumbnails, grab() saves the ticked ones to a temporary folder, and each test
 * then reads the model's status, count, progress and log texts. Results of a run reach the model
 * as queued events, so each discover() or grab() is followed by settle() before anything is
 * checked. The remaining tests exercise the labels, the 400-line log cap, page URL resolution, the
 * candidate cap, thumbnail decoding within a memory budget and cancelling a discovery under way.
 */
#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/grabber/ops/WebGalleryGrabber.h"
#include "platform/codecs/ImageEncoder.h"
#include "app/core/AppSettings.h"
#include "app/core/MemoryBudget.h"
#include "platform/system/Folders.h"
#include "platform/tasks/WorkExecutor.h"
#include "support/LoopbackHttpServer.h"
#include "support/PictureBomb.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every byte of the RGBA buffer gets a value that changes from byte to byte, so the encoded JPEG
// keeps detail and its file stays above the junk threshold noted at the routes below.
QByteArray jpeg(int w, int h) {
    PixelBuffer p = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (size_t i = 0; i < p.data.size(); ++i) p.data[i] = std::uint8_t((i * 2654435761u) >> 24);
    const auto bytes = codecs::encodeImage(p, codecs::ImageFormat::JPEG);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Lets the run's queued events arrive.
void settle(GrabPhotosModel& model) {
    // Waits up to 60 s for the run to end; a fatal assertion inside this void helper returns only
    // from settle itself, so on a timeout the test is marked failed but the caller carries on.
    ASSERT_TRUE(QTest::qWaitFor([&model] { return !model.isBusy(); }, 60000));
    QCoreApplication::processEvents();
}

}  // namespace

TEST(GrabPhotosModel, DiscoverAndGrabTwoImagesGiveTheirTextsInOrder) {
    LoopbackHttpServer server;
    server.route("/g", 200, R"(<img src="/one.jpg" width="640" height="480"><img src="/two.jpg">)");
    // Both above the model's 4096-byte junk threshold.
    server.route("/one.jpg", 200, jpeg(160, 120));
    server.route("/two.jpg", 200, jpeg(160, 120));
    QTemporaryDir out;
    QString editorStatus;
    GrabPhotosModel model([&editorStatus](const QString& t) { editorStatus = t; });
    model.useChosenFolder(QUrl::fromLocalFile(out.path()));
    // The URL text has leading spaces and a trailing newline; the discovery still succeeds, so the
    // model trims it before parsing.
    model.pageURLText = "  " + server.url("/g") + "\n";
    model.discover();
    settle(model);
    EXPECT_EQ(model.status(), QStringLiteral("Found 2 image(s)"));
    EXPECT_EQ(model.selectionText(), QStringLiteral("Selected 2 of 2"));
    EXPECT_EQ(model.countText(), QStringLiteral("2/2"));
    // After a discovery of two images the bar stands at 0.2; only the grab below takes it to 1.0.
    EXPECT_DOUBLE_EQ(model.progress(), 0.2);
    EXPECT_EQ(model.thumbnails->size(), 2);
    // The 160×120 source comes back as a 72×72 thumbnail, so thumbnails are square whatever the
    // picture's aspect.
    EXPECT_EQ(model.thumbnails->begin()->size(), QSize(72, 72));
    // Discovery ticks every row, so Select All has nothing to do and is disabled; Select None then
    // disables Grab and itself.
    EXPECT_FALSE(model.canSelectAll());
    model.selectNone();
    EXPECT_FALSE(model.canGrab());
    EXPECT_FALSE(model.canSelectNone());
    model.selectAll();

    // The discovery's lines stay in the log; slicing from this count compares only what the grab
    // adds.
    const qsizetype before = model.logLines->size();
    model.grab();
    settle(model);
    const QStringList added = model.logLines->mid(before);
    // The grab logs its own page fetch and folder, then one Downloading/Saved pair per image in
    // page order, then the summary.
    EXPECT_EQ(added, (QStringList{"Fetching page\u2026", "Saving to " + out.path(), "Downloading one.jpg\u2026",
                                  "Saved one.jpg", "Downloading two.jpg\u2026", "Saved two.jpg",
                                  "Done \u2014 saved 2, skipped 0"}));
    EXPECT_DOUBLE_EQ(model.progress(), 1.0);
    // The callback given to the constructor receives the summary, the same text as the last log
    // line.
    EXPECT_EQ(editorStatus, QStringLiteral("Done \u2014 saved 2, skipped 0"));
    EXPECT_FALSE(model.isBusy());
}

TEST(GrabPhotosModel, FailuresSkipsAndTheSummary) {
    LoopbackHttpServer server;
    QByteArray page;
    for (int i = 0; i < 7; ++i) page += "<img src=\"/p" + QByteArray::number(i) + ".jpg\">";
    server.route("/g", 200, page);
    for (int i = 0; i < 5; ++i) server.route("/p" + QByteArray::number(i) + ".jpg", 200, jpeg(120, 120));
    server.route("/p5.jpg", 404, "");  // no length announced by HEAD, so the download is tried
    server.route("/p6.jpg", 404, "");
    server.route("/bad", 404, "");
    QTemporaryDir out;
    GrabPhotosModel model;
    model.useChosenFolder(QUrl::fromLocalFile(out.path()));

    // The failing page is tried first: its error is both the status and, prefixed with "Error: ",
    // the last log line.
    model.pageURLText = server.url("/bad");
    model.discover();
    settle(model);
    EXPECT_EQ(model.status(), QStringLiteral("Page fetch failed."));
    EXPECT_EQ(model.logLines->last(), QStringLiteral("Error: Page fetch failed."));
    // A failed page fetch leaves the progress at 0.05.
    EXPECT_DOUBLE_EQ(model.progress(), 0.05);

    model.pageURLText = server.url("/g");
    model.discover();
    settle(model);
    model.grab();
    settle(model);
    // Five of the seven images save; p5 and p6 each log "Skip: HTTP 404", which gives the 5 and 2
    // of the summary.
    EXPECT_EQ(model.status(), QStringLiteral("Done \u2014 saved 5, skipped 2"));
    EXPECT_EQ(model.logLines->count(QStringLiteral("Skip: HTTP 404")), 2);

    model.pageURLText = QStringLiteral("   ");
    // Whitespace alone counts as empty, so Discover is disabled.
    EXPECT_FALSE(model.canDiscover());
    model.pageURLText = QStringLiteral("http://exa mple.com/");
    // The space in the host makes the URL invalid; the status is read at once, without settle, so
    // it is set before any run could report.
    model.discover();
    EXPECT_EQ(model.status(), QStringLiteral("Invalid URL"));
}

TEST(GrabPhotosModel, LabelsLogLimitAndAddresses) {
    GrabPhotosModel model;
    // 401 lines into a log that keeps 400: the oldest, "1", is dropped and "2" becomes the first.
    for (int i = 1; i <= 401; ++i) model.appendLog(QString::number(i));
    EXPECT_EQ(model.logLines->size(), 400);
    EXPECT_EQ(model.logLines->first(), QStringLiteral("2"));
    EXPECT_EQ(model.logLines->last(), QStringLiteral("401"));

    model.jpegQuality = 0.57;
    // 0.57 × 100 is 56.99… in binary floating point and the label shows 56, so the percentage is
    // truncated, not rounded.
    EXPECT_EQ(model.qualityLabel(), QStringLiteral("Quality 56%"));
    EXPECT_TRUE(model.showsQuality());
    model.format = GrabOutputFormat::png;
    // showsQuality turns false once the format is PNG.
    EXPECT_FALSE(model.showsQuality());
    EXPECT_EQ(model.maxLongEdgeLabel(), QStringLiteral("Max long edge: original"));
    model.maxLongEdge = 100;
    EXPECT_EQ(model.maxLongEdgeLabel(), QStringLiteral("Max long edge: 100px"));

    WebGalleryCandidate c;
    c.width = 1200;
    c.height = 800;
    // Both sides known give W×H, one side gives "w=" or "h=", neither gives "size unknown".
    EXPECT_EQ(GrabPhotosModel::dimLabel(c), QStringLiteral("1200\u00d7800"));
    c.height.reset();
    c.width = 640;
    EXPECT_EQ(GrabPhotosModel::dimLabel(c), QStringLiteral("w=640"));
    c.width.reset();
    c.height = 90;
    EXPECT_EQ(GrabPhotosModel::dimLabel(c), QStringLiteral("h=90"));
    c.height.reset();
    EXPECT_EQ(GrabPhotosModel::dimLabel(c), QStringLiteral("size unknown"));

    // The folder the settings name (earlier tests may have chosen one), shortened
    // with "~" only when it lies in the home folder.
    QString grabs = QDir::cleanPath(AppSettings::resolvedDefaultGrabFolder().toLocalFile());
    const QString home = QDir::cleanPath(Folders::home());
    // Example: home /home/u and folder /home/u/Pictures/Grabs give "~/Pictures/Grabs"; the '/'
    // after home keeps a sibling such as /home/u2 from being shortened.
    if (grabs.startsWith(home + QLatin1Char('/'))) grabs = QLatin1Char('~') + grabs.mid(home.size());
    EXPECT_EQ(GrabPhotosModel::defaultFolderHint(), QStringLiteral("Default: ") + grabs);
    model.pageURLText = QStringLiteral("  /home/me/Saved/gallery.html  ");
    // The surrounding spaces are trimmed and the absolute path becomes a file URL.
    EXPECT_EQ(model.resolvedPageURL(), QUrl::fromLocalFile(QStringLiteral("/home/me/Saved/gallery.html")));
    model.pageURLText = QStringLiteral("example.com/gallery");
    EXPECT_TRUE(model.resolvedPageURL().has_value());  // no scheme added; the grabber says what is wrong
}

TEST(GrabPhotosModel, ThumbnailsOfPictureBombsAreStreamedWithinTheBudget) {
    // Eight thumbnails decode at once; each bomb's whole decode alone is over
    // the budget, its rows streamed into the small size are not.
    MemoryBudget::setBytesForTesting(std::size_t(64) << 20);
    LoopbackHttpServer server;
    QByteArray page;
    for (int i = 0; i < 4; ++i) {
        page += "<img src=\"/bomb" + QByteArray::number(i) + ".png\"><img src=\"/fine" + QByteArray::number(i) + ".jpg\">";
        server.route("/bomb" + QByteArray::number(i) + ".png", 200, picturebomb::png(4000, 4000));
        server.route("/fine" + QByteArray::number(i) + ".jpg", 200, jpeg(640, 480));
    }
    server.route("/g", 200, page);
    GrabPhotosModel model;
    model.pageURLText = server.url("/g");
    model.discover();
    settle(model);
    // The real budget comes back only after the run has settled, so every thumbnail decode ran
    // under the 64 MiB (67,108,864-byte) limit.
    MemoryBudget::setBytesForTesting(std::nullopt);
    EXPECT_EQ(model.candidates->size(), 8u);
    QStringList made;
    // thumbnails is keyed by URL and filled as decodes finish, so the file names are sorted before
    // they are compared.
    for (auto it = model.thumbnails->begin(); it != model.thumbnails->end(); ++it) made << QUrl(it.key()).fileName();
    made.sort();
    EXPECT_EQ(made, (QStringList{"bomb0.png", "bomb1.png", "bomb2.png", "bomb3.png", "fine0.jpg", "fine1.jpg",
                                 "fine2.jpg", "fine3.jpg"}));
    // Every memory claim taken for the decodes has been given back once the run is over.
    EXPECT_EQ(MemoryBudget::Claim::held(), 0u);
}

TEST(GrabPhotosModel, ThumbnailSourcesAreFetchedOnlyUpToTheirCapAndCancelStopsTheirDecodes) {
    LoopbackHttpServer server;
    // A JPEG padded past the cap: readers stop at its end marker, the fetch never gets there.
    QByteArray padded = jpeg(160, 120);
    // Zero bytes as long as the whole cap are appended, so the file is necessarily longer than the
    // cap.
    padded += QByteArray(qsizetype(WebGalleryGrabber::maxThumbnailSourceBytes), '\0');
    server.route("/g", 200, R"(<img src="/padded.jpg"><img src="/plain.jpg">)");
    server.route("/padded.jpg", 200, padded);
    server.route("/plain.jpg", 200, jpeg(160, 120));
    GrabPhotosModel model;
    model.pageURLText = server.url("/g");
    model.discover();
    settle(model);
    QStringList made;
    for (auto it = model.thumbnails->begin(); it != model.thumbnails->end(); ++it) made << QUrl(it.key()).fileName();
    // padded.jpg gets no thumbnail at all, while plain.jpg, the same picture without padding,
    // does.
    EXPECT_EQ(made, (QStringList{"plain.jpg"}));

    // A decode under way stops at its next row once the run is cancelled.
    const QByteArray bomb = picturebomb::png(3000, 3000);
    // Without a stop callback the 3000×3000 bomb still yields a thumbnail.
    EXPECT_FALSE(GrabPhotosModel::thumbnailOf(bomb).isNull());
    int rows = 0;
    // The callback returns true on its sixth call (++rows makes 6 > 5), so the decode stops, the
    // result is null and rows ends at 6.
    EXPECT_TRUE(GrabPhotosModel::thumbnailOf(bomb, [&rows] { return ++rows > 5; }).isNull());
    EXPECT_EQ(rows, 6);
}

TEST(GrabPhotosModel, TheListArrivesCappedWithBothCountsAndLogLinesDropFormatMarks) {
    LoopbackHttpServer server;
    QByteArray page;
    // maxCandidates + 5 tags, that is 2005, since the status below shows the cap is 2000.
    for (std::size_t i = 0; i < WebGalleryGrabber::maxCandidates + 5; ++i)
        page += "<img src=\"/p" + QByteArray::number(qulonglong(i)) + ".jpg\">";
    server.route("/g", 200, page);
    GrabPhotosModel model;
    model.pageURLText = server.url("/g");
    model.discover();
    settle(model);
    EXPECT_EQ(model.status(), QStringLiteral("Found 2005 image(s), kept the first 2000"));
    EXPECT_EQ(model.candidates->size(), WebGalleryGrabber::maxCandidates);
    // Every kept candidate is ticked, so the selection counts 2000 of 2000, not of 2005.
    EXPECT_EQ(model.selectionText(), QStringLiteral("Selected 2000 of 2000"));

    // U+202E (right-to-left override) and U+200F (right-to-left mark) would make the line display
    // in another order than its characters; appendLog removes both.
    model.appendLog(QStringLiteral("Saved a\u202Egnp.exe\u200F"));
    EXPECT_EQ(model.logLines->last(), QStringLiteral("Saved agnp.exe"));
}

TEST(GrabPhotosModel, ADiscoveryUnderWayCanBeCancelled) {
    LoopbackHttpServer server;
    // A page that arrives one byte every 20 ms: its fetch is under way when Cancel comes.
    server.route("/slow", LoopbackHttpServer::Reply{200, QByteArray(400, 'x'), {}, 20});
    // On real workers, so Cancel arrives while the run is under way.
    GrabPhotosModel model({}, &WorkExecutor::threadPool());
    // At 20 ms a byte the 400-byte page needs about 8 s, so after the 100 ms wait below only a few
    // bytes have come and the fetch is still under way.
    model.pageURLText = server.url("/slow");
    model.discover();
    // isBusy is already true when discover() returns, before the event loop has run.
    EXPECT_TRUE(model.isBusy());
    QTest::qWait(100);
    model.cancel();
    settle(model);
    EXPECT_EQ(model.status(), QStringLiteral("Discovery cancelled."));
    EXPECT_EQ(model.logLines->last(), QStringLiteral("Error: Discovery cancelled."));
    // A cancelled discovery leaves no candidates behind.
    EXPECT_TRUE(model.candidates->empty());
    // Idle, Cancel does nothing.
    model.cancel();
    EXPECT_FALSE(model.isBusy());
}
