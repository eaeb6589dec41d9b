/*
 * Tests the photo viewer from its folder listing up to its screen. The free tests cover which
 * directory entries count as images and their natural order, the info text, and thumbnails that
 * cover their box and are turned upright by EXIF orientation. ViewerThumbnails runs a
 * ViewerViewModel against a ManualWorkExecutor, so the test decides when each queued decode runs.
 * That lets it check the cap on decodes in flight, dropped and promoted requests, cancellation on
 * a new folder and memory-budget refusals. ViewerScreen shows a ViewerModuleView over the
 * AppViewModel's own viewer model, answers its folder picker from a field, and checks the grid,
 * drawing, double-click and context menu.
 */
#include "app/viewer/model/ViewerFolder.h"
#include "app/viewer/model/ViewerImageInfo.h"
#include "app/viewer/ops/ViewerViewModel.h"
#include "app/viewer/view/ViewerModuleView.h"
#include "app/viewer/view/ViewerThumbnailGrid.h"

#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "TestPaths.h"
#include "platform/codecs/CodecFixtures.h"
#include "support/PictureBomb.h"
#include "app/core/MemoryBudget.h"
#include "platform/tasks/WorkExecutor.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Several passes, because handlers run in one pass can post further events that only a later pass
// delivers.
void settle() {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

// Fills with the colour and paints the top-left quarter yellow, so tests can tell where the
// picture's corner landed; format fixes the encoding whatever the file name says.
void writePicture(const QString& path, int w, int h, QColor colour = QColor(40, 120, 200), const char* format = nullptr) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, w / 2, h / 2), QColor(230, 180, 40));
    p.end();
    // An ASSERT inside a helper returns only from the helper, so the calling test carries on after
    // a failed save.
    ASSERT_TRUE(img.save(path, format)) << path.toStdString();
}

// The file is flushed and closed when f goes out of scope at the end of the helper.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList names(const std::vector<ViewerEntry>& entries) {
    QStringList out;
    for (const ViewerEntry& e : entries) out << e.name;
    return out;
}

TEST(ViewerFolder, ListsOnlyTheFoldersOwnRegularImageFilesInFileManagerOrder) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    writePicture(d.filePath("IMG_10.JPG"), 8, 8, QColor(1, 2, 3), "JPG");
    writePicture(d.filePath("img_2.jpg"), 8, 8, QColor(1, 2, 3), "JPG");
    writePicture(d.filePath("Img_1.png"), 8, 8);
    writePicture(d.filePath(".hidden.png"), 8, 8);
    writeBytes(d.filePath("a.txt"), "notes");
    writeBytes(d.filePath("paper.pdf"), "%PDF-1.4");
    d.mkpath("pics");
    writePicture(d.filePath("pics/inside.png"), 8, 8);
    // A named pipe called pipe.png: not a regular file, so it must be left out despite its name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath("pipe.png")).constData(), 0600), 0);
    // link.png points at a picture and is listed; folder.png points at a folder and is not.
    ASSERT_TRUE(QFile::link(d.filePath("Img_1.png"), d.filePath("link.png")));
    ASSERT_TRUE(QFile::link(d.filePath("pics"), d.filePath("folder.png")));
    // Named like an image but not one: listed (by name), shown as failed.
    writeBytes(d.filePath("broken.jpg"), "not a jpeg");
    // Images by their first bytes whatever their names; an empty or text file is not.
    writePicture(d.filePath("scan.dat"), 8, 8, QColor(1, 2, 3), "PNG");
    // The format is chosen apart from the name: photo has no extension and Shot.BIN an unrelated
    // one.
    writePicture(d.filePath("photo"), 8, 8, QColor(1, 2, 3), "JPG");
    writePicture(d.filePath("Shot.BIN"), 8, 8, QColor(1, 2, 3), "BMP");
    // Zero bytes, so there is nothing to recognise as an image.
    writeBytes(d.filePath("empty.dat"), "");
    ASSERT_TRUE(QFile::link(d.filePath("scan.dat"), d.filePath("zz-link")));

    // Order ignores case and compares digit runs by value (Img_1, img_2, IMG_10). The hidden,
    // text, PDF, subfolder, pipe, folder-link and empty entries are all absent.
    EXPECT_EQ(names(ViewerFolder::listImages(dir.path())),
              QStringList({"broken.jpg", "Img_1.png", "img_2.jpg", "IMG_10.JPG", "link.png", "photo",
                           "scan.dat", "Shot.BIN", "zz-link"}));
    EXPECT_TRUE(ViewerFolder::listImages(d.filePath("missing")).empty()) << "an unreadable folder lists nothing";

    // b1 < B2 < b10: digits compare by value and letters without case.
    QStringList order = {"b10.png", "B2.png", "a.png", "b1.png"};
    ViewerFolder::sortNaturally(order);
    EXPECT_EQ(order, QStringList({"a.png", "b1.png", "B2.png", "b10.png"}));
}

TEST(ViewerFolder, KnowsTheImageExtensionsInAnyCase) {
    // Matching ignores case; a bare "png" and a dot-file ".png" have no extension to match, and
    // cr2 is not among those taken.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"a.jpg", true}, {"a.JPEG", true}, {"a.png", true}, {"a.heic", true}, {"a.tif", true},  {"a.TIFF", true},
        {"a.gif", true}, {"a.webp", true}, {"a.bmp", true}, {"a.pdf", false}, {"a.txt", false}, {"png", false},
        {".png", false}, {"a.cr2", false},
    };
    for (const auto& [name, image] : cases) EXPECT_EQ(ViewerFolder::hasImageExtension(name), image) << name;
}

TEST(ViewerImageInfo, SaysSizeAndColourSpaceOrUnreadable) {
    QTemporaryDir dir;
    const QString png = QDir(dir.path()).filePath("photo.png");
    writePicture(png, 800, 600);
    // The info text is three lines: the name, width×height in px, and a colour space line.
    const QStringList lines = ViewerImageInfo::makeInfo(png).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "photo.png");
    EXPECT_EQ(lines[1], QStringLiteral("800\u00D7600 px"));
    EXPECT_TRUE(lines[2].startsWith("Color space: ")) << lines[2].toStdString();

    const QString broken = QDir(dir.path()).filePath("broken.jpg");
    writeBytes(broken, "definitely not a jpeg");
    // An undecodable file keeps its name and shows "(unreadable)" with a dash for the colour
    // space.
    EXPECT_EQ(ViewerImageInfo::makeInfo(broken), QStringLiteral("broken.jpg\n(unreadable)\nColor space: \u2014"));
}

TEST(ViewerImageInfo, ThumbnailsCoverTheirBoxFromAReducedDecode) {
    QTemporaryDir dir;
    const QString jpeg = QDir(dir.path()).filePath("wide.jpg");
    writePicture(jpeg, 2400, 1200, QColor(40, 120, 200), "JPG");
    // Cover scaling takes the larger factor, max(150/2400, 110/1200) ≈ 0.0917, giving about
    // 220×110, then crops about 35 px off each side. Pixel (2,2) comes from x ≈ 37 of 220, inside
    // the yellow left half; (148,108) is in the blue bottom right.
    const QImage thumb = ViewerImageInfo::decodeThumbnail(jpeg, QSize(150, 110));
    ASSERT_EQ(thumb.size(), QSize(150, 110));
    // The picture's top-left quarter is yellow: the middle of the cut shows both halves.
    EXPECT_GT(qRed(thumb.pixel(2, 2)), 180);
    EXPECT_LT(qRed(thumb.pixel(148, 108)), 90);
    // A missing file yields a null image.
    EXPECT_TRUE(ViewerImageInfo::decodeThumbnail(QDir(dir.path()).filePath("none.jpg"), QSize(150, 110)).isNull());
}

TEST(ViewerImageInfo, ThumbnailsAreUprightAndKnowTheUprightSize) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("turned.jpg");
    // EXIF orientation 6 means the stored picture is turned a quarter clockwise for display.
    const fixtures::Bytes bytes = fixtures::jpegWithOrientation(fixtures::quadrants(1000, 600), 6);
    writeBytes(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    const ViewerImageInfo::Thumbnail t = ViewerImageInfo::makeThumbnail(path, QSize(60, 100));
    ASSERT_EQ(t.image.size(), QSize(60, 100));
    ASSERT_TRUE(t.fullSize.has_value());
    // fullSize reports the upright size, with width and height swapped from the stored 1000×600.
    EXPECT_EQ(*t.fullSize, QSize(600, 1000));
    // Stored top-left red, turned clockwise: top-right.
    EXPECT_GT(qRed(t.image.pixel(45, 25)), 180);
    EXPECT_LT(qGreen(t.image.pixel(45, 25)), 90);
    EXPECT_LT(qRed(t.image.pixel(15, 25)), 90);
    // Builds the info text from the thumbnail's own read, without opening the file again.
    EXPECT_EQ(ViewerImageInfo::infoFromThumbnail("turned.jpg", t), QStringLiteral("turned.jpg\n600\u00D71000 px\nColor space: RGB"));
}

// Every source a cell's picture can come from turns it upright as the editor
// does: a JPEG scaled by its DCT or taken from its EXIF thumbnail, and a PNG
// whose eXIf says so; half and quarter turns both ways.
TEST(ViewerImageInfo, EverySourceOfACellIsTurnedUprightByItsOrientation) {
    QTemporaryDir dir;
    const PixelBuffer stored = fixtures::quadrants(400, 300);  // red top-left
    struct Case {
        const char* name;
        fixtures::Bytes bytes;
        int orientation;
    };
    std::vector<Case> cases;
    // EXIF 3 is a half turn; 6 and 8 are quarter turns clockwise and anticlockwise.
    for (int o : {3, 6, 8}) {
        cases.push_back({"jpeg", fixtures::jpegWithOrientation(stored, o), o});
        cases.push_back({"jpeg with an exif thumbnail", fixtures::jpegWithExifThumbnail(stored, fixtures::quadrants(160, 120), o), o});
        cases.push_back({"png", fixtures::pngAdam7(stored, o), o});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.orientation);
        const QString path = QDir(dir.path()).filePath(QStringLiteral("turned.bin"));
        writeBytes(path, QByteArray(reinterpret_cast<const char*>(c.bytes.data()), qsizetype(c.bytes.size())));
        // Orientations 5 to 8 swap width and height, so the box is made portrait to match the
        // upright 300×400, and the 3:4 picture fills it with no crop.
        const bool quarter = c.orientation >= 5;
        const QSize box = quarter ? QSize(60, 80) : QSize(80, 60);
        const ViewerImageInfo::Thumbnail t = ViewerImageInfo::makeThumbnail(path, box);
        ASSERT_EQ(t.image.size(), box);
        ASSERT_TRUE(t.fullSize.has_value());
        EXPECT_EQ(*t.fullSize, quarter ? QSize(300, 400) : QSize(400, 300));
        // Where the stored top-left quadrant lands: 3 bottom-right, 6 top-right, 8 bottom-left.
        const QPoint red = c.orientation == 3 ? QPoint(box.width() * 3 / 4, box.height() * 3 / 4)
                           : c.orientation == 6 ? QPoint(box.width() * 3 / 4, box.height() / 4)
                                                : QPoint(box.width() / 4, box.height() * 3 / 4);
        const auto isRed = [&t](QPoint at) {
            const QRgb p = t.image.pixel(at);
            return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
        };
        // Samples the centre of each quarter of the box; only the quarter the red quadrant should
        // reach may be red.
        for (int qx : {1, 3})
            for (int qy : {1, 3}) {
                const QPoint at(box.width() * qx / 4, box.height() * qy / 4);
                EXPECT_EQ(isRed(at), at == red) << at.x() << "," << at.y();
            }
    }
}

// Thumbnail requests against a hand-run worker queue.
class ViewerThumbnails : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (int i = 0; i < 12; ++i)
            writePicture(QDir(dir.path()).filePath(QStringLiteral("p%1.jpg").arg(i)), 64, 48, QColor(40, 120, 200), "JPG");
        // Natural order makes entries[i] the file p<i>.jpg, with p10 and p11 after p9.
        entries = ViewerFolder::listImages(dir.path());
    }
    QTemporaryDir dir;
    std::vector<ViewerEntry> entries;
    AppViewModel app;
    ManualWorkExecutor work;
    // Declared after app and work so both exist when the model is built and are destroyed only
    // after it.
    ViewerViewModel model{app, &work};
    const QSize box{40, 30};
};

TEST_F(ViewerThumbnails, RequestsForCellsScrolledAwayAreDroppedBeforeTheyDecode) {
    ASSERT_EQ(entries.size(), 12u);
    // All ten report loading, but only maxDecodesInFlight are handed to the worker; the rest wait
    // inside the model.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(model.thumbnail(entries[std::size_t(i)], box, nullptr), ViewerViewModel::ThumbnailState::loading);
    EXPECT_EQ(work.pendingCount(), ViewerViewModel::maxDecodesInFlight);
    EXPECT_EQ(model.decodesWaiting(), 10 - ViewerViewModel::maxDecodesInFlight);
    // Scrolled on: the next whole repaint asks only for the last two.
    model.beginVisiblePass();
    model.thumbnail(entries[10], box, nullptr);
    model.thumbnail(entries[11], box, nullptr);
    work.finishAll();
    // Only the decodes already in flight and the two asked for again have run.
    EXPECT_EQ(model.decodesStarted(), ViewerViewModel::maxDecodesInFlight + 2);
    QImage picture;
    EXPECT_EQ(model.thumbnail(entries[11], box, &picture), ViewerViewModel::ThumbnailState::loaded);
    EXPECT_EQ(picture.size(), box);
    // Those already decoding finished and are kept; those dropped were never read.
    EXPECT_EQ(model.thumbnail(entries[0], box, nullptr), ViewerViewModel::ThumbnailState::loaded);
    // Dropped, not failed: asking again gives loading, a fresh request.
    EXPECT_EQ(model.thumbnail(entries[7], box, nullptr), ViewerViewModel::ThumbnailState::loading);
}

TEST_F(ViewerThumbnails, AHeifFileWhoseThumbnailTakesAWholeDecodeStartsBeforeTheOthersWaiting) {
    ASSERT_EQ(entries.size(), 12u);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("phone.heic"));
    writeBytes(path, QByteArray("not really a HEIF file"));
    const ViewerEntry heif{path, QStringLiteral("phone.heic"), 0, 22};
    for (int i = 0; i < 10; ++i) model.thumbnail(entries[std::size_t(i)], box, nullptr);
    // The HEIF request comes after ten others but goes ahead of those still waiting.
    model.thumbnail(heif, box, nullptr);
    model.thumbnail(entries[10], box, nullptr);  // asked after it, still behind it
    // The decodes under way end one by one; the next one to start is the HEIF file's.
    for (int i = 0; i < ViewerViewModel::maxDecodesInFlight; ++i) work.finish(0);
    work.finish(0);
    // The bytes are not HEIF, so the decode fails; entries[10], asked later, has not started.
    EXPECT_EQ(model.thumbnail(heif, box, nullptr), ViewerViewModel::ThumbnailState::failed);
    EXPECT_EQ(model.thumbnail(entries[10], box, nullptr), ViewerViewModel::ThumbnailState::loading);
    work.finishAll();
    EXPECT_EQ(model.thumbnail(entries[10], box, nullptr), ViewerViewModel::ThumbnailState::loaded);
}

TEST_F(ViewerThumbnails, ANewFolderStopsTheDecodesUnderWayAndKeepsNoFailureForThem) {
    // A PNG: its rows are read one by one, so its decode can stop part-way.
    writePicture(QDir(dir.path()).filePath("wide.png"), 640, 480, QColor(40, 120, 200), "PNG");
    std::optional<ViewerEntry> wide;
    for (const ViewerEntry& e : ViewerFolder::listImages(dir.path()))
        if (e.name == QStringLiteral("wide.png")) wide = e;
    ASSERT_TRUE(wide);
    QTemporaryDir other;
    EXPECT_EQ(model.thumbnail(*wide, box, nullptr), ViewerViewModel::ThumbnailState::loading);
    // Opens another folder while wide.png's decode is still queued.
    model.openFolder(other.path());
    // Runs the stopped decode; its result must not be stored as a failure.
    work.finishAll();
    // Stopped, not failed: asked again, it decodes for the folder on screen now.
    EXPECT_EQ(model.thumbnail(*wide, box, nullptr), ViewerViewModel::ThumbnailState::loading);
    work.finishAll();
    QImage picture;
    EXPECT_EQ(model.thumbnail(*wide, box, &picture), ViewerViewModel::ThumbnailState::loaded);
    EXPECT_EQ(picture.size(), box);
}

TEST_F(ViewerThumbnails, ShowInfoAndCopySayWhyAPictureOverALimitIsNotRead) {
    const QDir d(dir.path());
    // 40000 px wide breaks the 30000-per-side limit; big.png at 4000×4000 passes that limit but is
    // too large to copy under the budget set below.
    writeBytes(d.filePath("wide.png"), picturebomb::png(40000, 8));
    writeBytes(d.filePath("big.png"), picturebomb::png(4000, 4000));
    const fixtures::Bytes progressive = fixtures::progressiveGreyJpeg(2000, 2000);
    writeBytes(d.filePath("layers.jpg"), QByteArray(reinterpret_cast<const char*>(progressive.data()),
                                                    qsizetype(progressive.size())));
    // Looks the name up in a fresh listing; an unknown name gives a default-constructed entry.
    const auto entry = [&](const QString& name) {
        for (const ViewerEntry& e : ViewerFolder::listImages(dir.path()))
            if (e.name == name) return e;
        return ViewerEntry{};
    };
    // A progressive JPEG holds all its coefficients at any scale: 8 MB here,
    // counted before its decode starts.
    MemoryBudget::setBytesForTesting(std::size_t(4) << 20);
    struct Case {
        const char* name;
        QString expected;
    };
    const Case cases[] = {
        {"wide.png", QStringLiteral("wide.png\n(unreadable: image is larger than 30000 pixels on a side (40000 \u00D7 8))\n"
                                    "Color space: \u2014")},
        {"layers.jpg", QStringLiteral("layers.jpg\n(unreadable: a 2000 \u00d7 2000 picture needs about 8 MB to decode, "
                                      "more than the memory allowed (4 MB))\nColor space: \u2014")},
    };
    for (const Case& c : cases) {
        // Each info request is one worker task; once it runs, infoText holds the reason.
        model.requestInfo(entry(c.name));
        work.finishAll();
        EXPECT_EQ(model.infoText.get(), c.expected) << c.name;
    }
    // The thumbnail's read learns the same reason.
    EXPECT_EQ(model.thumbnail(entry("layers.jpg"), box, nullptr), ViewerViewModel::ThumbnailState::loading);
    work.finishAll();
    EXPECT_EQ(model.thumbnail(entry("layers.jpg"), box, nullptr), ViewerViewModel::ThumbnailState::failed);
    // Nothing runs on the worker here: the text comes straight from what the failed thumbnail read
    // recorded.
    model.requestInfo(entry("layers.jpg"));
    EXPECT_TRUE(model.infoText->contains(QStringLiteral("needs about"))) << model.infoText->toStdString();

    // Copy to Clipboard asks the budget for the whole picture first and says why not.
    model.showInfo = false;
    // 64 MB is 0.0625 GB, which the message rounds to 0.1 GB.
    MemoryBudget::setBytesForTesting(std::size_t(64) << 20);
    model.copyToClipboard(entry("big.png"));
    work.finishAll();
    // Restores the default budget so later tests run under the usual limit.
    MemoryBudget::setBytesForTesting(std::nullopt);
    EXPECT_TRUE(model.showInfo.get());
    EXPECT_EQ(model.infoText.get(), QStringLiteral("big.png\nNot copied: 4000 \u00d7 4000 pixels (about 0.3 GB) is more "
                                                   "than the memory allowed (0.1 GB)"));
    // The refused copy must leave no memory claimed.
    EXPECT_EQ(MemoryBudget::Claim::held(), 0u);
}

TEST_F(ViewerThumbnails, TheInfoTextComesFromTheThumbnailsOwnRead) {
    const ViewerEntry entry = entries[3];
    // Decodes p3.jpg; that read records its size and colour space.
    model.thumbnail(entry, box, nullptr);
    work.finishAll();
    // Gone from the disk: what the text says was learnt by the thumbnail's read.
    ASSERT_TRUE(QFile::remove(entry.path));
    model.requestInfo(entry);
    // Answered from that record: no task is queued and the file is not needed.
    EXPECT_EQ(work.pendingCount(), 0);
    EXPECT_TRUE(model.showInfo.get());
    EXPECT_EQ(model.infoText.get(), QStringLiteral("p3.jpg\n64\u00D748 px\nColor space: RGB"));

    // A file no thumbnail read yet is read on a worker, and says so when it cannot be.
    model.requestInfo(entries[5]);
    EXPECT_EQ(work.pendingCount(), 1);
    ASSERT_TRUE(QFile::remove(entries[5].path));
    work.finishAll();
    EXPECT_EQ(model.infoText.get(), QStringLiteral("p5.jpg\n(unreadable)\nColor space: \u2014"));
}

// The viewer screen over the program's real root state.
class ViewerScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app.selectedModule = AppModule::viewer;
        // The picker callback returns answer, so a test sets it to a folder URL, or empties it to
        // act as a cancelled panel.
        view = std::make_unique<ViewerModuleView>(viewerModel(), [this] { return answer; });
        view->resize(900, 640);
        view->show();
        settle();
    }
    QString folder(const QString& name) {
        const QString path = QDir(dir.path()).filePath(name);
        QDir().mkpath(path);
        return path;
    }
    void openFolder(const QString& path) {
        answer = QUrl::fromLocalFile(path);
        // Clicking Open asks the callback for the folder; settle then lets the listing and repaint
        // happen.
        view->openButton()->click();
        settle();
    }

    // The root state's own viewer model, a child object of it.
    ViewerViewModel& viewerModel() { return *app.findChild<ViewerViewModel*>(); }

    QTemporaryDir dir;
    AppViewModel app;
    std::optional<QUrl> answer;
    // Declared last so the view is destroyed before the app whose model it uses.
    std::unique_ptr<ViewerModuleView> view;
};

TEST_F(ViewerScreen, StartsEmptyAndCountsWhatAFolderHolds) {
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_EQ(view->openButton()->text(), QStringLiteral("Open Folder…"));
    EXPECT_EQ(view->findChild<QLabel*>("viewer.emptyTitle")->text(), QStringLiteral("Browse Photos"));
    EXPECT_EQ(view->findChild<QLabel*>("viewer.emptyText")->text(),
              QStringLiteral("Open a folder to preview images, then double-click to edit."));
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("0 images"));
    // No folder is open yet, so the folder label is hidden.
    EXPECT_FALSE(view->folderLabel()->isVisible());
    ASSERT_TRUE(view->grab().save(TestPaths::buildDir() + "/viewer-empty.png"));

    // Nothing but a text file, a hidden picture and a subfolder of pictures.
    const QString plain = folder("Plain");
    writeBytes(QDir(plain).filePath("a.txt"), "x");
    writePicture(QDir(plain).filePath(".hidden.png"), 8, 8);
    QDir(plain).mkpath("pics");
    writePicture(QDir(plain).filePath("pics/p.png"), 8, 8);
    // Nothing here is an image the listing takes, so the folder opens, its name shows, and the
    // empty state stays.
    openFolder(plain);
    EXPECT_EQ(view->folderLabel()->text(), QStringLiteral("Plain"));
    EXPECT_TRUE(view->folderLabel()->isVisible());
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("0 images"));
    EXPECT_TRUE(view->showsEmptyState());

    const QString one = folder("One");
    writePicture(QDir(one).filePath("only.png"), 30, 20);
    openFolder(one);
    // The count is the number followed by "images", even for one.
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("1 images"));
    EXPECT_FALSE(view->showsEmptyState());

    const QString many = folder("Many");
    for (int i = 1; i <= 25; ++i) writePicture(QDir(many).filePath(QStringLiteral("shot %1.png").arg(i)), 40, 30);
    openFolder(many);
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("25 images"));
    ASSERT_EQ(view->grid()->entryCount(), 25);
    // Natural order puts "shot 2.png" second, ahead of "shot 10.png".
    EXPECT_EQ(view->grid()->entryAt(1)->name, QStringLiteral("shot 2.png"));

    // A cancelled panel keeps the folder, the count and the grid.
    answer.reset();
    view->openButton()->click();
    settle();
    EXPECT_EQ(view->folderLabel()->text(), QStringLiteral("Many"));
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("25 images"));
}

TEST_F(ViewerScreen, CellsShowTheirPicturesOrAWarningAndOnlyThoseInViewDecode) {
    const QString photos = folder("Photos");
    for (int i = 1; i <= 60; ++i)
        writePicture(QDir(photos).filePath(QStringLiteral("p%1.jpg").arg(i)), 300, 200, QColor::fromHsv(i * 6, 200, 220), "JPG");
    // The broken p0.jpg sorts first and takes cell 0.
    writeBytes(QDir(photos).filePath("p0.jpg"), "broken");
    openFolder(photos);
    ASSERT_EQ(view->grid()->entryCount(), 61);
    const QImage shot = view->grab().toImage();
    ASSERT_TRUE(shot.save(TestPaths::buildDir() + "/viewer-grid.png"));
    // Only painted cells ask for decodes, so the first grab has started some but fewer than 40 of
    // the 61.
    const int started = viewerModel().decodesStarted();
    EXPECT_GT(started, 0);
    EXPECT_LT(started, 40) << "the first screen only, not all 61 files";

    // The first cell (p0.jpg, broken) shows no picture; the second one does.
    const QRect second = view->grid()->cellRect(1).translated(view->grid()->viewport()->mapTo(view.get(), QPoint()));
    const QColor c = shot.pixelColor(second.left() + 10, second.top() + 10);
    // 10 px inside the cell lies in p1.jpg's yellow corner.
    EXPECT_GT(c.red(), 150) << "the yellow corner of p1.jpg";

    // Scrolled to the bottom; the next grab paints the cells now in view, and they request their
    // decodes.
    view->grid()->verticalScrollBar()->setValue(view->grid()->verticalScrollBar()->maximum());
    settle();
    view->grab();
    EXPECT_GT(viewerModel().decodesStarted(), started) << "scrolling decodes the cells that come into view";
}

// A camera's portrait: stored landscape with a quarter-turn tag and a small
// EXIF thumbnail; the drawn cell shows it upright.
TEST_F(ViewerScreen, ACellDrawsACameraPortraitUpright) {
    const QString photos = folder("Camera");
    const fixtures::Bytes bytes =
        fixtures::jpegWithExifThumbnail(fixtures::quadrants(800, 600), fixtures::quadrants(160, 120), 6);
    writeBytes(QDir(photos).filePath("portrait.jpg"), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    openFolder(photos);
    ASSERT_EQ(view->grid()->entryCount(), 1);
    const QRect cell = view->grid()->cellRect(0).translated(view->grid()->viewport()->mapTo(view.get(), QPoint()));
    const auto isRed = [](QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
    // Stored top-left red, turned clockwise: the top-right of the upright picture.
    const QPoint topRight(cell.left() + cell.width() * 3 / 4, cell.top() + 20);
    const QPoint topLeft(cell.left() + cell.width() / 4, cell.top() + 20);
    QImage shot;
    // Decodes run on the app's real workers, so this polls up to 250 grabs about 20 ms apart until
    // either sample point turns red.
    for (int i = 0; i < 250; ++i) {
        shot = view->grab().toImage();
        if (isRed(shot.pixelColor(topRight)) || isRed(shot.pixelColor(topLeft))) break;
        QTest::qWait(20);
    }
    ASSERT_TRUE(shot.save(TestPaths::buildDir() + "/viewer-camera-portrait.png"));
    EXPECT_TRUE(isRed(shot.pixelColor(topRight)));
    EXPECT_FALSE(isRed(shot.pixelColor(topLeft)));
}

TEST_F(ViewerScreen, DoubleClickOpensInTheEditorEvenWhenItFails) {
    const QString photos = folder("Open");
    writePicture(QDir(photos).filePath("good.png"), 64, 48);
    writeBytes(QDir(photos).filePath("bad.png"), "not a png at all");
    openFolder(photos);
    ViewerThumbnailGrid* grid = view->grid();
    ASSERT_EQ(grid->entryCount(), 2);
    // bad.png sorts before good.png, so cell 0 is the broken one.
    ASSERT_EQ(grid->entryAt(0)->name, QStringLiteral("bad.png"));

    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(0).center());
    settle();
    // The switch to the editor happens even though the file cannot be opened; the editor reports
    // it and holds no image.
    EXPECT_EQ(app.selectedModule.get(), AppModule::editor);
    EXPECT_TRUE(app.editor->statusText.get().startsWith(QStringLiteral("Could not open bad.png")))
        << app.editor->statusText.get().toStdString();
    EXPECT_FALSE(app.editor->hasImage());

    // Back to the viewer before the second double-click.
    app.selectedModule = AppModule::viewer;
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(1).center());
    settle();
    EXPECT_EQ(app.selectedModule.get(), AppModule::editor);
    EXPECT_TRUE(app.editor->hasImage());
    EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("Opened good.png"));
}

TEST_F(ViewerScreen, ContextMenuShowsInfoAndCopies) {
    const QString photos = folder("Info");
    writePicture(QDir(photos).filePath("pic.png"), 800, 600);
    openFolder(photos);
    std::unique_ptr<QMenu> menu(view->grid()->makeContextMenu(0));
    QStringList titles;
    // Separators are recorded as "-" so the expected list shows where each one falls.
    for (QAction* a : menu->actions()) titles << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(titles, QStringList({"Open in Editor", "Show Info", "Copy to Clipboard", "-", "Reveal in File Manager"}));

    // Index 1 is Show Info.
    menu->actions()[1]->trigger();
    settle();
    ASSERT_TRUE(viewerModel().showInfo.get());
    ASSERT_NE(view->infoSheet(), nullptr);
    auto* text = view->infoSheet()->findChild<QLabel*>("viewer.infoText");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("pic.png\n800\u00D7600 px\nColor space: ")));
    ASSERT_TRUE(view->infoSheet()->grab().save(TestPaths::buildDir() + "/viewer-info.png"));
    // Accepting the sheet clears showInfo in the model.
    view->infoSheet()->accept();
    settle();
    EXPECT_FALSE(viewerModel().showInfo.get());
}

}  // namespace

