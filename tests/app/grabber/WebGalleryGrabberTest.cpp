/*
 * Tests WebGalleryGrabber directly against a loopback HTTP server. The grab() helper makes one
 * grabber.grab() call, collects its Progress, Status, Saved and Finished events into a GrabRun and
 * turns a thrown exception into the run's error text, so each test inspects the record afterwards.
 * The tests cover file naming and name clashes, the HEAD and size gates that skip small or
 * unreadable files, page failures, cancelling, the image and candidate caps, and the memory and
 * megapixel limits that refuse a picture by its header. The server's request counts show which
 * requests a run did and did not make.
 */
#include "app/core/AppSettings.h"
#include "app/core/MemoryBudget.h"
#include "app/grabber/ops/WebGalleryGrabber.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/system/Folders.h"
#include "support/LoopbackHttpServer.h"
#include "support/PictureBomb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// A JPEG of the given size with enough detail to pass the 4 KB size gate.
QByteArray jpegOf(int w, int h) {
    PixelBuffer p = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* px = p.data.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            px[0] = std::uint8_t((x * 7 + y * 3) & 255);
            px[1] = std::uint8_t((x * y) & 255);
            px[2] = std::uint8_t((x ^ y) & 255);
            px[3] = 255;
        }
    const auto bytes = codecs::encodeImage(p, codecs::ImageFormat::JPEG);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QSize sizeOfFile(const QUrl& url) {
    // Decodes the saved file from disk; a file that fails to decode gives an invalid QSize, which
    // matches no expected size.
    const auto r = codecs::decodeImageFile(url.toLocalFile());
    return r.ok() ? QSize(r.pixels.width, r.pixels.height) : QSize();
}

// One grab's record: progress values and status texts in order, saved file names, and the
// saved/skipped pair from Finished, which stays empty when the run ends early.
struct GrabRun {
    std::vector<double> progress;
    QStringList statuses;
    QStringList savedNames;
    std::optional<std::pair<int, int>> finished;
    QString error;
};

// picks is passed on as given; every test here leaves it nullopt. also sees each event before it
// is recorded, so a test can react to it, for example by stopping the run.
GrabRun grab(WebGalleryGrabber& grabber, const QUrl& page, const std::optional<QUrl>& folder,
         const WebGalleryGrabOptions& options, std::optional<std::vector<WebGalleryCandidate>> picks = std::nullopt,
         std::function<void(const WebGalleryGrabEvent&)> also = {}) {
    GrabRun run;
    try {
        grabber.grab(page, picks, folder, options, [&](const WebGalleryGrabEvent& e) {
            if (also) also(e);
            if (auto* p = std::get_if<WebGalleryGrabEvent::Progress>(&e.value)) run.progress.push_back(p->value);
            if (auto* s = std::get_if<WebGalleryGrabEvent::Status>(&e.value)) run.statuses << s->text;
            if (auto* s = std::get_if<WebGalleryGrabEvent::Saved>(&e.value))
                run.savedNames << QFileInfo(s->url.toLocalFile()).fileName();
            if (auto* f = std::get_if<WebGalleryGrabEvent::Finished>(&e.value)) run.finished = {{f->saved, f->skipped}};
        });
    } catch (const std::exception& e) {
        run.error = QString::fromUtf8(e.what());
    }
    return run;
}

class WebGalleryGrabberTest : public ::testing::Test {
protected:
    LoopbackHttpServer server;
    QTemporaryDir out;
    // A nested folder that does not exist yet, so a grab must create both levels before it can
    // save.
    QUrl folder() const { return QUrl::fromLocalFile(out.filePath(QStringLiteral("grabs/new"))); }
};

}  // namespace

TEST_F(WebGalleryGrabberTest, FourImagesReportProgressNamesAndSizes) {
    server.route("/gallery", 200,
                 R"(<img src="/a/photo.jpeg"><img src="/b/photo.jpeg"><img src="/c/big.jpg"><img src="/d/small:one.jpg">)");
    const QByteArray big = jpegOf(4000, 3000), small = jpegOf(800, 600);
    server.route("/a/photo.jpeg", 200, small);
    server.route("/b/photo.jpeg", 200, small);
    server.route("/c/big.jpg", 200, big);
    server.route("/d/small:one.jpg", 200, small);

    WebGalleryGrabber grabber;
    WebGalleryGrabOptions options;
    options.outputFormat = GrabOutputFormat::png;
    // With a 1000 px long edge, 4000×3000 scales to 1000×750 and 800×600 stays as it is.
    options.maxLongEdge = 1000;
    const GrabRun run = grab(grabber, QUrl(server.url("/gallery")), folder(), options);
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    // From 0.05 to 0.725 the steps are 0.225 each, that is 0.9 split over four images; the last
    // value is 1.0.
    const std::vector<double> expected{0.02, 0.05, 0.275, 0.5, 0.725, 1.0};
    ASSERT_EQ(run.progress.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(run.progress[i], expected[i], 1e-12) << i;
    EXPECT_EQ(run.finished, (std::pair<int, int>{4, 0}));
    EXPECT_EQ(run.statuses.value(0), QStringLiteral("Fetching page\u2026"));
    EXPECT_EQ(run.statuses.value(1), QStringLiteral("Saving to ") + out.filePath(QStringLiteral("grabs/new")));
    EXPECT_EQ(run.statuses.value(2), QStringLiteral("Downloading photo.jpeg\u2026"));
    // Two images of one run with one name never overwrite each other.
    EXPECT_EQ(run.savedNames, (QStringList{"photo.png", "photo-2.png", "big.png", "small-one.png"}));
    // small:one.jpg was saved as small-one.png: the colon becomes a dash.
    const QDir dir(out.filePath(QStringLiteral("grabs/new")));
    EXPECT_EQ(sizeOfFile(QUrl::fromLocalFile(dir.filePath("big.png"))), QSize(1000, 750));
    EXPECT_EQ(sizeOfFile(QUrl::fromLocalFile(dir.filePath("photo.png"))), QSize(800, 600));
    // The first request, the page's, carries userAgent().
    EXPECT_EQ(server.requests().front().headers.value("user-agent"),
              WebGalleryGrabber::userAgent().toUtf8());
    // Image requests carry no agent of ours.
    EXPECT_FALSE(server.requests().back().headers.contains("user-agent"));

    // Again with skipExisting: the files of the first run are left alone.
    const GrabRun again = grab(grabber, QUrl(server.url("/gallery")), folder(), options);
    // Same folder and options: all four files exist, so all four are skipped and none is saved.
    EXPECT_EQ(again.finished, (std::pair<int, int>{0, 4}));
}

TEST_F(WebGalleryGrabberTest, SingleFailuresAreSkippedWithTheirTextAndTheRunGoesOn) {
    server.route("/gallery", 200,
                 R"(<img src="/missing.jpg"><img src="/junk.jpg"><img src="/tiny.jpg"><img src="/nolength.jpg"><img src="/good.jpg">)");
    // An error page too long for the HEAD gate: the download is tried and fails.
    server.route("/missing.jpg", 404, QByteArray(5000, 'g'));
    // 5000 bytes of 'z' pass the size gate but fail to decode.
    server.route("/junk.jpg", 200, QByteArray(5000, 'z'));
    // A HEAD answered with an error but a small length skips silently: its status is not looked at.
    server.route("/tiny.jpg", 404, QByteArray(150, 'x'));
    // An empty Content-Length header gives no length, which the HEAD gate cannot judge, so the
    // file is downloaded.
    server.route("/nolength.jpg", LoopbackHttpServer::Reply{200, jpegOf(300, 200), {{"Content-Length", ""}}, 0});
    server.route("/good.jpg", 200, jpegOf(300, 200));

    WebGalleryGrabber grabber;
    const GrabRun run = grab(grabber, QUrl(server.url("/gallery")), folder(), {});
    EXPECT_TRUE(run.statuses.contains(QStringLiteral("Skip: HTTP 404")));
    EXPECT_TRUE(run.statuses.contains(QStringLiteral("Skip: Not a decodable image: junk.jpg")));
    // A HEAD without a length still leads to the download.
    EXPECT_EQ(run.savedNames, (QStringList{"good.jpg", "nolength.jpg"}));
    // Saved: good and nolength. Skipped: missing (404), junk (not decodable) and tiny (under the
    // size gate), hence 2 and 3.
    EXPECT_EQ(run.finished, (std::pair<int, int>{2, 3}));
    // tiny.jpg was ruled out by its HEAD alone and never fetched with GET.
    EXPECT_EQ(server.count("HEAD", "/tiny.jpg"), 1);
    EXPECT_EQ(server.count("GET", "/tiny.jpg"), 0);

    // With the filter off there is no HEAD and no size gate.
    WebGalleryGrabOptions open;
    open.ignoreLogosAdsNav = false;
    open.skipExisting = false;
    // The gallery now lists only good.jpg, which the first run saved; with skipExisting off it is
    // saved again.
    server.route("/gallery", 200, R"(<img src="/good.jpg">)");
    const int headsBefore = server.count("HEAD", "/good.jpg");
    const GrabRun second = grab(grabber, QUrl(server.url("/gallery")), folder(), open);
    EXPECT_EQ(second.finished, (std::pair<int, int>{1, 0}));
    // No HEAD request was added, since the filter is off.
    EXPECT_EQ(server.count("HEAD", "/good.jpg"), headsBefore);
}

TEST_F(WebGalleryGrabberTest, PageFailuresEndTheRun) {
    server.route("/bad", 400, "no");
    server.route("/empty", 200, "<html>nothing</html>");
    WebGalleryGrabber grabber;
    GrabRun run = grab(grabber, QUrl(server.url("/bad")), folder(), {});
    EXPECT_EQ(run.error, QStringLiteral("Page fetch failed."));
    // The run ended after the first progress value, 0.02, before any further step.
    EXPECT_EQ(run.progress, (std::vector<double>{0.02}));
    run = grab(grabber, QUrl(server.url("/empty")), folder(), {});
    // A page with no images is an error too, not a run that saves nothing.
    EXPECT_EQ(run.error, QStringLiteral("No downloadable images found on that page."));

    // A page in Latin-1 is read as such.
    server.route("/latin", 200, QByteArray("<img src=\"/caf\xe9.jpg\">"));
    const auto found = grabber.discover(QUrl(server.url("/latin")));
    ASSERT_EQ(found.size(), 1u);
    // Byte 0xE9 is é in Latin-1, and the candidate's path holds that character.
    EXPECT_EQ(found[0].url.path(), QStringLiteral("/caf\u00e9.jpg"));
}

TEST_F(WebGalleryGrabberTest, CancellingStopsBeforeTheNextImage) {
    server.route("/gallery", 200, R"(<img src="/1.jpg"><img src="/2.jpg"><img src="/3.jpg">)");
    for (const char* p : {"/1.jpg", "/2.jpg", "/3.jpg"}) server.route(p, 200, jpegOf(200, 200));
    std::atomic<bool> stop{false};
    // The grabber asks this callback whether to stop; it turns true once the first Saved event has
    // been seen.
    WebGalleryGrabber grabber([&stop] { return stop.load(); });
    const GrabRun run = grab(grabber, QUrl(server.url("/gallery")), folder(), {}, std::nullopt,
                         [&stop](const WebGalleryGrabEvent& e) {
                             if (std::holds_alternative<WebGalleryGrabEvent::Saved>(e.value)) stop = true;
                         });
    // The stop is noticed before the next image, so only 1.jpg is saved; the run ends with a "Grab
    // cancelled." exception and Finished never comes.
    EXPECT_EQ(run.savedNames, (QStringList{"1.jpg"}));
    EXPECT_EQ(run.error, QStringLiteral("Grab cancelled."));
    EXPECT_FALSE(run.finished);
}

TEST_F(WebGalleryGrabberTest, DatedFoldersAndASavedPage) {
    const QDate day(2026, 3, 4);
    const QString grabs = QDir(Folders::pictures()).filePath(QStringLiteral("QuilmarStudio/Grabs/"));
    // A file URL gives "local-", a URL with no host "grab-", and a host has its colons turned into
    // dashes, so [::1] gives "--1-"; each name ends with the day.
    EXPECT_EQ(WebGalleryGrabber::defaultOutputFolder(QUrl::fromLocalFile("/x/page.html"), day).toLocalFile(),
              grabs + "local-2026-03-04/");
    EXPECT_EQ(WebGalleryGrabber::defaultOutputFolder(QUrl("about:blank"), day).toLocalFile(), grabs + "grab-2026-03-04/");
    EXPECT_EQ(WebGalleryGrabber::defaultOutputFolder(QUrl("http://[::1]:8080/g"), day).toLocalFile(),
              grabs + "--1-2026-03-04/");
    // A URL with no file name still gets a 36-character name, plus ".jpg".
    EXPECT_EQ(WebGalleryGrabber::fileName(QUrl("https://e.com/"), GrabOutputFormat::jpeg).size(), 36 + 4);
    // A 100-character stem is cut to 80, and the extension follows the output format, not the
    // source.
    EXPECT_EQ(WebGalleryGrabber::fileName(QUrl("https://e.com/" + QString(100, 'n') + ".jpg"), GrabOutputFormat::webp),
              QString(80, 'n') + ".webp");
    // Decoded, the name is "../../evil" plus a newline; the saved name keeps no slash, no newline
    // and no leading dot.
    EXPECT_EQ(WebGalleryGrabber::fileName(QUrl("https://e.com/..%2F..%2Fevil%0A.jpg"), GrabOutputFormat::tiff),
              QStringLiteral("-..-evil.tiff"));

    // A saved page with no destination writes into today's "local" folder.
    QTemporaryDir saved;
    QFile page(saved.filePath("gallery.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // Only pics/one.jpg is created; nothing is written at ../outside.jpg, so one file is grabbed
    // in all.
    page.write(R"(<img src="pics/one.jpg"><img src="../outside.jpg">)");
    page.close();
    QDir(saved.path()).mkpath("pics");
    QFile one(saved.filePath("pics/one.jpg"));
    ASSERT_TRUE(one.open(QIODevice::WriteOnly));
    one.write(jpegOf(640, 480));
    one.close();
    WebGalleryGrabber grabber;
    const QUrl pageURL = QUrl::fromLocalFile(saved.filePath("gallery.html"));
    // With no folder given, grabAll saves into defaultOutputFolder(pageURL) and returns the URLs
    // it wrote.
    const auto written = grabber.grabAll(pageURL, std::nullopt);
    ASSERT_EQ(written.size(), 1u);
    // cleanPath drops the default folder's trailing slash so it compares equal to absolutePath.
    EXPECT_EQ(QFileInfo(written[0].toLocalFile()).absolutePath(),
              QDir::cleanPath(WebGalleryGrabber::defaultOutputFolder(pageURL).toLocalFile()));
}

TEST_F(WebGalleryGrabberTest, OneCapForTheLengthAHeadAnnouncesAndTheDownload) {
    // 70 MB announced: over the client's usual 64 MB, within the image cap.
    server.route("/gallery", 200, R"(<img src="/large.jpg">)");
    // This route supplies the HEAD answer: no body and 73,400,320 bytes (70 × 1,048,576)
    // announced; the GET below gets a small JPEG.
    server.route("HEAD /large.jpg", LoopbackHttpServer::Reply{200, {}, {{"Content-Length", "73400320"}}, 0});
    server.route("/large.jpg", 200, jpegOf(300, 200));
    WebGalleryGrabber grabber;
    const GrabRun run = grab(grabber, QUrl(server.url("/gallery")), folder(), {});
    // The announced 70 MiB passed the HEAD gate after a single HEAD, and the image was saved.
    EXPECT_EQ(run.savedNames, (QStringList{"large.jpg"})) << run.statuses.join('\n').toStdString();
    EXPECT_EQ(server.count("HEAD", "/large.jpg"), 1);
}

TEST_F(WebGalleryGrabberTest, AGrabStopsAtItsMostImagesAndSaysSo) {
    QByteArray page;
    for (int i = 0; i < 5; ++i) {
        page += "<img src=\"/" + QByteArray::number(i) + ".jpg\">";
        server.route("/" + QByteArray::number(i) + ".jpg", 200, jpegOf(200, 150));
    }
    server.route("/gallery", 200, page);
    WebGalleryGrabber grabber;
    WebGalleryGrabOptions options;
    options.maxImages = 2;
    const GrabRun run = grab(grabber, QUrl(server.url("/gallery")), folder(), options);
    // The first two in page order are taken; the rest are never requested, as the count for 2.jpg
    // shows.
    EXPECT_EQ(run.savedNames, (QStringList{"0.jpg", "1.jpg"}));
    EXPECT_EQ(run.finished, (std::pair<int, int>{2, 0}));
    EXPECT_TRUE(run.statuses.contains(QStringLiteral("Grabbing the first 2 of 5 images: one grab fetches at most 2.")))
        << run.statuses.join('\n').toStdString();
    EXPECT_EQ(server.count("GET", "/2.jpg"), 0);
    // Left unset, a grab takes at most 500 images.
    EXPECT_EQ(WebGalleryGrabOptions().maxImages, 500);
}

TEST_F(WebGalleryGrabberTest, APictureBombIsRefusedByItsHeaderAndTheRunGoesOn) {
    // 4000 × 4000 in a file of a few kilobytes; the budget holds far less than its decode.
    MemoryBudget::setBytesForTesting(std::size_t(64) << 20);
    const QByteArray bomb = picturebomb::png(4000, 4000);
    // Under 100,000 bytes on the wire, so only the header, not the file length, reveals the
    // 16-megapixel picture.
    ASSERT_LT(bomb.size(), 100000);
    server.route("/gallery", 200, R"(<img src="/bomb.png"><img src="/fine.jpg">)");
    server.route("/bomb.png", 200, bomb);
    server.route("/fine.jpg", 200, jpegOf(300, 200));
    WebGalleryGrabber grabber;
    WebGalleryGrabOptions options;
    options.outputFormat = GrabOutputFormat::png;
    const GrabRun run = grab(grabber, QUrl(server.url("/gallery")), folder(), options);
    // The real budget comes back before any check, so a failing check cannot leave the small
    // budget for later tests.
    MemoryBudget::setBytesForTesting(std::nullopt);
    EXPECT_EQ(run.savedNames, (QStringList{"fine.png"}));
    EXPECT_EQ(run.finished, (std::pair<int, int>{1, 1}));
    EXPECT_TRUE(run.statuses.contains(
        QStringLiteral("Skip: bomb.png: 4000 \u00d7 4000 pixels (about 0.3 GB) is more than the memory allowed (0.1 GB)")))
        << run.statuses.join('\n').toStdString();
    // The refused picture left no memory claim held.
    EXPECT_EQ(MemoryBudget::Claim::held(), 0u);
}

TEST_F(WebGalleryGrabberTest, TheListTheGrabAndThePictureSizeAreCappedAndEachCapSaysWhatItLeft) {
    // Discovery keeps the first candidates and counts the rest.
    QByteArray many;
    for (std::size_t i = 0; i < WebGalleryGrabber::maxCandidates + 3; ++i)
        many += "<img src=\"/m" + QByteArray::number(qulonglong(i)) + ".jpg\">";
    server.route("/many", 200, many);
    WebGalleryGrabber finder;
    const auto kept = finder.discover(QUrl(server.url("/many")));
    EXPECT_EQ(kept.size(), WebGalleryGrabber::maxCandidates);
    // foundCount counts every tag, 2003, while the list holds 2000.
    EXPECT_EQ(finder.foundCount(), WebGalleryGrabber::maxCandidates + 3);
    EXPECT_EQ(WebGalleryGrabber::foundText(finder.foundCount(), kept.size()),
              QStringLiteral("Found 2003 image(s), kept the first 2000"));
    // Below the cap the text has no "kept" part.
    EXPECT_EQ(WebGalleryGrabber::foundText(2, 2), QStringLiteral("Found 2 image(s)"));

    // The grab's own cap: the final line says how many it left.
    QByteArray page;
    for (int i = 0; i < 5; ++i) {
        page += "<img src=\"/" + QByteArray::number(i) + ".jpg\">";
        server.route("/" + QByteArray::number(i) + ".jpg", 200, jpegOf(200, 150));
    }
    server.route("/gallery", 200, page);
    WebGalleryGrabber grabber;
    WebGalleryGrabOptions options;
    options.maxImages = 2;
    QString finished;
    grab(grabber, QUrl(server.url("/gallery")), folder(), options, std::nullopt, [&finished](const WebGalleryGrabEvent& e) {
        if (auto* f = std::get_if<WebGalleryGrabEvent::Finished>(&e.value)) finished = f->text();
    });
    // Five found, two grabbed: the summary says 3 were not grabbed.
    EXPECT_EQ(finished, QStringLiteral("Done \u2014 saved 2, skipped 0, 3 not grabbed: one grab fetches at most 2"));

    // A picture over the ceiling for pictures from outside, refused by its header with its size.
    AppSettings::setOutsidePictureMegapixels(1);
    server.route("/wide", 200, R"(<img src="/big.png"><img src="/fine.jpg">)");
    server.route("/big.png", 200, picturebomb::png(1500, 1000));
    server.route("/fine.jpg", 200, jpegOf(300, 200));
    WebGalleryGrabber ceiling;
    WebGalleryGrabOptions small;
    small.ignoreLogosAdsNav = false;  // the bomb's file is under the junk size
    const GrabRun run = grab(ceiling, QUrl(server.url("/wide")), folder(), small);
    AppSettings::setOutsidePictureMegapixels(100);
    EXPECT_EQ(run.savedNames, (QStringList{"fine.jpg"}));
    // 1500 × 1000 is 1.5 megapixels, over the 1 allowed.
    EXPECT_TRUE(run.statuses.contains(QStringLiteral("Skip: big.png: 1500 \u00d7 1000 pixels (1.5 megapixels) is more "
                                                     "than the 1 megapixels allowed for pictures from outside")))
        << run.statuses.join('\n').toStdString();
}

TEST_F(WebGalleryGrabberTest, ANameWithAnEscapedSlashShowsWholeAndFormatMarksAreDropped) {
    // %2F becomes a slash inside the shown name, and %E2%80%AE (U+202E) is removed.
    EXPECT_EQ(WebGalleryGrabber::candidateName(QUrl("https://example.com/p/a%2Fb%E2%80%AEgnp.jpg")),
              QStringLiteral("a/bgnp.jpg"));
    // With no file name, the whole URL is shown.
    EXPECT_EQ(WebGalleryGrabber::candidateName(QUrl("https://example.com/")), QStringLiteral("https://example.com/"));
    server.route("/gallery", 200, R"(<img src="/a%2Fb%E2%80%AEgnp.jpg">)");
    server.route("/a%2Fb%E2%80%AEgnp.jpg", 200, jpegOf(200, 150));
    WebGalleryGrabber grabber;
    const GrabRun run = grab(grabber, QUrl(server.url("/gallery")), folder(), {});
    EXPECT_TRUE(run.statuses.contains(QStringLiteral("Downloading a/bgnp.jpg\u2026"))) << run.statuses.join('\n').toStdString();
    for (const QString& s : run.statuses) EXPECT_FALSE(s.contains(QChar(0x202E))) << s.toStdString();
    // In the saved file name the slash becomes a dash.
    EXPECT_EQ(run.savedNames, (QStringList{"a-bgnp.jpg"}));
}

TEST_F(WebGalleryGrabberTest, EverySkipSaysWhyInTheLog) {
    const QByteArray photo = jpegOf(300, 200);
    server.route("/gallery", 200,
                 R"(<img src="/a/photo.jpg"><img src="/tiny.jpg"><img src="/small.jpg"><img src="/deep.png">)");
    server.route("/a/photo.jpg", 200, photo);
    server.route("/tiny.jpg", 200, QByteArray(150, 'x'));  // its HEAD tells the length
    // No length, so small.jpg is downloaded first and its 1000 bytes are judged afterwards by the
    // same gate.
    server.route("/small.jpg", LoopbackHttpServer::Reply{200, QByteArray(1000, 's'), {{"Content-Length", ""}}, 0});
    // Routed now but not on the gallery page; the second run below uses it.
    server.route("/dot.gif", 200, picturebomb::gifScreen(30000, 30000));
    // A 16-bit PNG of 4000 × 4000, refused with the same 0.3 GB estimate as the 8-bit bomb.
    server.route("/deep.png", 200, picturebomb::png(4000, 4000, 0xFFFFFFFFu, 16));
    MemoryBudget::setBytesForTesting(std::size_t(64) << 20);
    WebGalleryGrabber grabber;
    WebGalleryGrabOptions options;
    options.outputFormat = GrabOutputFormat::png;
    const GrabRun run = grab(grabber, QUrl(server.url("/gallery")), folder(), options);
    MemoryBudget::setBytesForTesting(std::nullopt);
    // One saved (photo.jpg) and three skipped, each with one of the lines below.
    EXPECT_EQ(run.finished, (std::pair<int, int>{1, 3}));
    const QStringList expected = {
        QStringLiteral("Skip: tiny.jpg \u2014 150 bytes, under the 4096 bytes taken for a photo (Ignore logos/ads/nav)"),
        QStringLiteral("Skip: small.jpg \u2014 1000 bytes, under the 4096 bytes taken for a photo (Ignore logos/ads/nav)"),
        QStringLiteral("Skip: deep.png: 4000 \u00d7 4000 pixels (about 0.3 GB) is more than the memory allowed (0.1 GB)"),
    };
    for (const QString& line : expected) EXPECT_TRUE(run.statuses.contains(line)) << line.toStdString() << "\n" << run.statuses.join('\n').toStdString();
    EXPECT_EQ(MemoryBudget::Claim::held(), 0u);

    // A GIF of a few dozen bytes is judged by the screen its one pixel is painted on.
    server.route("/dots", 200, R"(<img src="/dot.gif">)");
    WebGalleryGrabOptions unfiltered = options;
    unfiltered.ignoreLogosAdsNav = false;
    // With the size filter off, the tiny GIF reaches the header check: 30000 × 30000 is 900
    // megapixels, over the 100 allowed.
    const GrabRun dot = grab(grabber, QUrl(server.url("/dots")), folder(), unfiltered);
    EXPECT_EQ(dot.finished, (std::pair<int, int>{0, 1}));
    EXPECT_TRUE(dot.statuses.contains(QStringLiteral("Skip: dot.gif: 30000 \u00d7 30000 pixels (900 megapixels) is more "
                                                     "than the 100 megapixels allowed for pictures from outside")))
        << dot.statuses.join('\n').toStdString();

    // Again, with three different pictures of one name: the one saved before
    // is skipped and said so; the others are not taken for it.
    server.route("/gallery", 200, R"(<img src="/a/photo.jpg"><img src="/b/photo.jpg"><img src="/c/photo.jpg">)");
    server.route("/b/photo.jpg", 200, jpegOf(310, 200));
    server.route("/c/photo.jpg", 200, jpegOf(320, 200));
    // The folder still holds photo.png from the first run, and the options are unchanged.
    const GrabRun again = grab(grabber, QUrl(server.url("/gallery")), folder(), options);
    EXPECT_EQ(again.finished, (std::pair<int, int>{2, 1}));
    EXPECT_TRUE(again.statuses.contains(
        QStringLiteral("Skip: photo.jpg \u2014 photo.png is already in the folder (Skip existing)")))
        << again.statuses.join('\n').toStdString();
    // b and c are different pictures of the same name, so they take the next free suffixes after
    // photo.png.
    EXPECT_EQ(again.savedNames, (QStringList{"photo-2.png", "photo-3.png"}));
}
