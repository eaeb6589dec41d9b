/*
 * Tests the editor's file handling: its file dialogs, its image type lists, how dropped items
 * become local file URLs, private import copies, and decoding through the RAW import entry.
 * FakePanels installs a panel runner that records how each dialog was set up and returns a canned
 * answer, so no dialog is ever shown. The runner is cleared again when the fake goes out of scope.
 * The folder settings in AppSettings are process-wide and shared by every test, so most panel
 * tests clear them first and the results do not depend on test order.
 */
#include "platform/codecs/CodecFixtures.h"

#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/RAWImportManager.h"
#include "app/core/AppSettings.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageMetadata.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "platform/system/Folders.h"
#include "support/OutsideFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fhm = FileHandlingManager;
using fixtures::Bytes;

namespace {

// Scoped panel answers; the dialog is configured but never shown.
struct FakePanels {
    // Each run overwrites these fields, so after several panels they describe only the most recent
    // one.
    QString title, directory;
    QStringList nameFilters;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QString defaultSuffix;
    QStringList selectedFiles;
    // Counts runner calls, which lets a test tell a cancelled panel apart from one that never ran.
    int runs = 0;
    // An answer of std::nullopt plays the user cancelling; the cancel test expects an empty list
    // or an empty optional back from each panel.
    explicit FakePanels(std::optional<QList<QUrl>> answer) {
        // The lambda keeps a raw this pointer, so the fake must stay where it is for as long as
        // this runner is installed.
        fhm::setPanelRunner([this, answer](QFileDialog& panel) {
            ++runs;
            title = panel.windowTitle();
            directory = panel.directory().absolutePath();
            nameFilters = panel.nameFilters();
            fileMode = panel.fileMode();
            acceptMode = panel.acceptMode();
            defaultSuffix = panel.defaultSuffix();
            // Records the file name the panel pre-fills; the save test checks that it ends with
            // the suggested name.
            selectedFiles = panel.selectedFiles();
            return answer;
        });
    }
    // Removes the runner so later panels don't call into a destroyed fake through its captured
    // this.
    ~FakePanels() { fhm::setPanelRunner({}); }
};

// Empties the three stored folder settings so that nothing left by an earlier test decides where a
// panel opens.
void clearFolderSettings() {
    AppSettings::setDefaultOpenFolderPath(QString());
    AppSettings::setLastExportFolderPath(QString());
    AppSettings::setLastProjectURLPath(QString());
}

}  // namespace

// ---- panels

TEST(FileHandlingPanels, OpenPanelOffersImagesAndRawAndRemembersTheFirstFolder) {
    // Uses two folders so the first picked file's folder (a) differs from the others' (b), which
    // proves it is the first URL's folder that gets stored.
    QTemporaryDir a, b;
    clearFolderSettings();
    const QList<QUrl> three = {QUrl::fromLocalFile(a.filePath("1.jpg")), QUrl::fromLocalFile(b.filePath("2.png")),
                               QUrl::fromLocalFile(b.filePath("3.dng"))};
    FakePanels fake(three);
    const QList<QUrl> got = fhm::presentOpenPanel(true);
    EXPECT_EQ(got, three);
    EXPECT_EQ(fake.title, "Choose a photo or RAW file");
    EXPECT_EQ(fake.fileMode, QFileDialog::ExistingFiles);
    ASSERT_EQ(fake.nameFilters.size(), 1);
    // The single filter string must hold all 19 globs: eight ordinary image extensions and the
    // eleven RAW ones counted in rawExtensions.
    for (const char* glob : {"*.jpg", "*.jpeg", "*.png", "*.heic", "*.tif", "*.gif", "*.webp", "*.bmp", "*.dng", "*.cr2",
                             "*.cr3", "*.nef", "*.arw", "*.orf", "*.rw2", "*.raf", "*.pef", "*.srw", "*.raw"})
        EXPECT_TRUE(fake.nameFilters.first().contains(glob)) << glob;
    EXPECT_EQ(AppSettings::defaultOpenFolderPath(), QDir(a.path()).absolutePath());

    // Reuses the same fake: false asks for one file, which the recorded ExistingFile mode shows.
    fhm::presentOpenPanel(false);
    EXPECT_EQ(fake.fileMode, QFileDialog::ExistingFile);
}

TEST(FileHandlingPanels, OpenPanelStartFolderPrefersTheDefaultOpenFolder) {
    QTemporaryDir open, exported;
    clearFolderSettings();
    FakePanels fake(std::nullopt);
    fhm::presentOpenPanel(false);
    // Takes the dialog's own start folder with nothing stored, so the checks below prove each
    // fallback was really applied.
    const QString unset = fake.directory;  // the dialog's own default
    // With no default open folder, the last export folder is used; once a default open folder is
    // set, it wins.
    AppSettings::setLastExportFolderPath(exported.path());
    fhm::presentOpenPanel(false);
    EXPECT_EQ(fake.directory, QDir(exported.path()).absolutePath());
    AppSettings::setDefaultOpenFolderPath(open.path());
    fhm::presentOpenPanel(false);
    EXPECT_EQ(fake.directory, QDir(open.path()).absolutePath());
    EXPECT_NE(unset, QDir(open.path()).absolutePath());
    EXPECT_NE(unset, QDir(exported.path()).absolutePath());
}

// All four panels run (runs reaches 4) and all are cancelled. The made-up paths are never read, so
// they need not exist.
TEST(FileHandlingPanels, CancellingAnyPanelChangesNoSetting) {
    clearFolderSettings();
    AppSettings::setDefaultOpenFolderPath("/srv/open");
    AppSettings::setLastExportFolderPath("/srv/export");
    AppSettings::setLastProjectURLPath("/srv/p.zantprj");
    FakePanels fake(std::nullopt);
    EXPECT_TRUE(fhm::presentOpenPanel(true).isEmpty());
    EXPECT_FALSE(fhm::presentSavePanel("a.jpg"));
    EXPECT_FALSE(fhm::presentFolderPanel());
    EXPECT_FALSE(fhm::presentProjectSavePanel("Project.zantprj"));
    EXPECT_EQ(fake.runs, 4);
    EXPECT_EQ(AppSettings::defaultOpenFolderPath(), "/srv/open");
    EXPECT_EQ(AppSettings::lastExportFolderPath(), "/srv/export");
    EXPECT_EQ(AppSettings::lastProjectURLPath(), "/srv/p.zantprj");
}

// Three folders keep apart the explicit start folder, the stored last export folder and the folder
// the user picks.
TEST(FileHandlingPanels, SavePanelStartsInTheGivenFolderAndRemembersTheChosenOneOnceWritten) {
    QTemporaryDir given, last, chosen;
    clearFolderSettings();
    AppSettings::setLastExportFolderPath(last.path());
    const QUrl target = QUrl::fromLocalFile(chosen.filePath("photo.png"));
    FakePanels fake(QList<QUrl>{target});
    EXPECT_EQ(fhm::presentSavePanel("photo.png", "image/png", QUrl::fromLocalFile(given.path())), target);
    EXPECT_EQ(fake.title, "Export edited photo");
    EXPECT_EQ(fake.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(fake.directory, QDir(given.path()).absolutePath());
    // The type image/png gives exactly one filter, *.png, and the default suffix png.
    EXPECT_EQ(fake.nameFilters, QStringList{"*.png"});
    EXPECT_EQ(fake.defaultSuffix, "png");
    ASSERT_FALSE(fake.selectedFiles.isEmpty());
    EXPECT_TRUE(fake.selectedFiles.first().endsWith("photo.png"));
    // Picking a target alone stores nothing; the folder is remembered only once a file really
    // exists there.
    EXPECT_EQ(AppSettings::lastExportFolderPath(), last.path()) << "nothing written there yet";

    // Writing the target makes the chosen folder count as written. The next panel, given no
    // folder, opens there, and the stored setting now names it.
    ASSERT_TRUE(fixtures::writeFile(target.toLocalFile(), {1, 2, 3}));
    fhm::presentSavePanel("photo.jpg");  // no folder given: the last export folder
    EXPECT_EQ(fake.directory, QDir(chosen.path()).absolutePath());
    // With no type given, the filter follows the suggested name's jpg extension.
    EXPECT_TRUE(fake.nameFilters.first().contains("*.jpg"));
    EXPECT_EQ(AppSettings::lastExportFolderPath(), QDir(chosen.path()).absolutePath());
}

// A save that failed (a folder under /proc, one that is gone) is not where
// the next panel opens, and a special folder already remembered (from an
// older run) is passed over: listing it could block the program for good.
TEST(FileHandlingPanels, AFailedSaveIsNotRememberedAndNoPanelOpensInASpecialFolder) {
    QTemporaryDir last;
    clearFolderSettings();
    AppSettings::setLastExportFolderPath(last.path());
    const QString lastFolder = QDir(last.path()).absolutePath();
    {
        // The user picks a path that can't be written; the panel still opens in the stored last
        // folder.
        FakePanels fake(QList<QUrl>{QUrl::fromLocalFile("/proc/self/photo.png")});
        ASSERT_TRUE(fhm::presentSavePanel("photo.png", "image/png"));
        EXPECT_EQ(fake.directory, lastFolder);
        // The export fails with ExportError, and the next panel must not open in the failed
        // target's folder.
        EXPECT_THROW(fhm::exportPixels(fixtures::quadrants(8, 8), QUrl::fromLocalFile("/proc/self/photo.png"), "image/png"),
                     ExportError);
        fhm::presentSavePanel("again.png", "image/png");
        EXPECT_EQ(fake.directory, lastFolder) << "the failed save's folder was not remembered";
        EXPECT_EQ(AppSettings::lastExportFolderPath(), last.path());
    }
    const QString pictures = QDir(Folders::pictures()).absolutePath();
    // Each special path, and a missing folder, fails isOrdinaryFolder. When stored as the last
    // export folder it is skipped, and the Pictures folder is used when it exists.
    for (const char* special : {"/proc", "/proc/self", "/sys/kernel", "/dev", "/dev/null", "/no/such/folder"}) {
        SCOPED_TRACE(special);
        EXPECT_FALSE(Folders::isOrdinaryFolder(QString::fromLatin1(special)));
        AppSettings::setLastExportFolderPath(QString::fromLatin1(special));
        FakePanels fake(std::nullopt);
        fhm::presentSavePanel("photo.png", "image/png");
        EXPECT_FALSE(fake.directory.startsWith(QString::fromLatin1(special))) << fake.directory.toStdString();
        if (QFileInfo(pictures).isDir()) {
            EXPECT_EQ(fake.directory, pictures);
        }
        // The same rule holds for the default open folder. It is reset afterwards so it doesn't
        // carry into the next iteration.
        AppSettings::setDefaultOpenFolderPath(QString::fromLatin1(special));
        fhm::presentOpenPanel(false);
        EXPECT_FALSE(fake.directory.startsWith(QString::fromLatin1(special))) << fake.directory.toStdString();
        AppSettings::setDefaultOpenFolderPath(QString());
    }
    EXPECT_TRUE(Folders::isOrdinaryFolder(lastFolder));
    // Clears the special paths so later tests don't start from them.
    clearFolderSettings();
}

TEST(FileHandlingPanels, FolderAndProjectPanels) {
    QTemporaryDir dir;
    clearFolderSettings();
    {
        FakePanels fake(QList<QUrl>{QUrl::fromLocalFile(dir.path())});
        EXPECT_EQ(fhm::presentFolderPanel(), QUrl::fromLocalFile(dir.path()));
        EXPECT_EQ(fake.title, "Choose a folder to browse");
        EXPECT_EQ(fake.fileMode, QFileDialog::Directory);
        // Choosing a browse folder leaves the default open folder untouched.
        EXPECT_TRUE(AppSettings::defaultOpenFolderPath().isEmpty());
    }
    const QString package = dir.filePath("Holiday.zantprj");
    FakePanels fake(QList<QUrl>{QUrl::fromLocalFile(package)});
    EXPECT_EQ(fhm::presentProjectSavePanel("Holiday.zantprj"), QUrl::fromLocalFile(package));
    EXPECT_EQ(fake.title, "Save Quilmar Studio project");
    EXPECT_EQ(fake.nameFilters, QStringList{"*.zantprj"});
    // The project panel starts in the projects folder, which exists once the panel has run.
    EXPECT_EQ(fake.directory, QDir(AppSettings::studioProjectsFolderURL().toLocalFile()).absolutePath());
    EXPECT_TRUE(QFileInfo(AppSettings::studioProjectsFolderURL().toLocalFile()).isDir());
    EXPECT_EQ(AppSettings::lastProjectURLPath(), package);  // the package itself, not its folder
}

// A shortcut pressed again while a panel runs (or queued while the program
// was busy) must not stack a second panel: it counts as a cancel.
TEST(FileHandlingPanels, OnlyOnePanelRunsAtATime) {
    // The runner opens two more panels from inside the first one. Both must be refused without
    // running, so runs stays at 1.
    QTemporaryDir dir;
    clearFolderSettings();
    const QUrl project = QUrl::fromLocalFile(dir.filePath("A.zantprj/project.json"));
    int runs = 0;
    // Both start out holding values, so nullopt and an empty list afterwards prove the inner calls
    // returned a refusal.
    std::optional<QUrl> inner = project;
    QList<QUrl> innerPhotos{project};
    fhm::setPanelRunner([&](QFileDialog&) -> std::optional<QList<QUrl>> {
        ++runs;
        if (runs == 1) {
            inner = fhm::presentProjectOpenPanel();
            innerPhotos = fhm::presentOpenPanel(false);
        }
        // Gives the same URL to every panel, including the later folder panel, whose result is
        // compared against it.
        return QList<QUrl>{project};
    });
    EXPECT_EQ(fhm::presentProjectOpenPanel(), project);
    EXPECT_EQ(runs, 1) << "no panel over the open one";
    EXPECT_FALSE(inner.has_value());
    EXPECT_TRUE(innerPhotos.isEmpty());
    EXPECT_TRUE(AppSettings::defaultOpenFolderPath().isEmpty()) << "the refused panel stored nothing";
    EXPECT_EQ(fhm::presentFolderPanel(), project) << "once it is closed, the next one runs";
    EXPECT_EQ(runs, 2);
    // The lambda holds locals by reference, so it is removed before they go out of scope.
    fhm::setPanelRunner({});
}

// ---- types

TEST(FileHandlingTypes, SupportedAndRawTypes) {
    // The order matters: allSupportedImportTypes must be these seven types followed by the RAW
    // types.
    EXPECT_EQ(fhm::supportedTypes(), (QStringList{"image/jpeg", "image/png", "image/heif", "image/tiff", "image/gif",
                                                  "image/webp", "image/bmp"}));
    EXPECT_EQ(RAWImportManager::rawExtensions().size(), 11);
    EXPECT_TRUE(RAWImportManager::rawExtensions().contains("dng"));
    const QStringList raw = RAWImportManager::rawTypes();
    EXPECT_EQ(raw.first(), "image/x-dcraw");
    EXPECT_TRUE(raw.contains("image/x-adobe-dng"));
    EXPECT_TRUE(raw.contains("image/x-canon-cr2"));
    const QStringList all = RAWImportManager::allSupportedImportTypes();
    EXPECT_EQ(all.mid(0, 7), fhm::supportedTypes());
    EXPECT_EQ(all.mid(7), raw);
    // The project extension maps to a type name with a dyn. prefix.
    EXPECT_EQ(fhm::typeForFilenameExtension("zantprj"), "dyn.zantprj");
}

// ---- drops

TEST(FileHandlingDrops, OnlyLocalFilesAndAbsolutePathsAreAccepted) {
    // A path of nullopt means the item must be rejected; otherwise it is the local path expected.
    struct Case {
        const char* label;
        QVariant item;
        std::optional<QString> path;
    };
    // Accepted are local file URLs, and file URLs or absolute paths given as bytes or strings,
    // with surrounding whitespace trimmed. Rejected are web URLs, file URLs with a host, relative
    // paths, bytes that are not UTF-8, and values that are not text.
    const Case cases[] = {
        {"nothing", QVariant(), std::nullopt},
        {"file URL", QVariant(QUrl::fromLocalFile("/home/u/a.jpg")), QString("/home/u/a.jpg")},
        {"web URL", QVariant(QUrl("https://example.com/a.jpg")), std::nullopt},
        {"remote file URL", QVariant(QUrl("file://server/share/a.jpg")), std::nullopt},
        {"URL bytes", QVariant(QByteArray("file:///home/u/b.png")), QString("/home/u/b.png")},
        {"path bytes, padded", QVariant(QByteArray("  /home/u/c d.png\n")), QString("/home/u/c d.png")},
        {"web URL bytes", QVariant(QByteArray("http://example.com/x.png")), std::nullopt},
        {"relative bytes", QVariant(QByteArray("photo.jpg")), std::nullopt},
        {"non-UTF-8 bytes", QVariant(QByteArray("/home/\xff\xfe.jpg")), std::nullopt},
        {"file URL string", QVariant(QString("file:///tmp/e.heic")), QString("/tmp/e.heic")},
        {"absolute path string", QVariant(QString("/tmp/f.tif")), QString("/tmp/f.tif")},
        {"relative path string", QVariant(QString("f.tif")), std::nullopt},
        {"web URL string", QVariant(QString("https://example.com/g.png")), std::nullopt},
        {"a number", QVariant(42), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> got = fhm::url(c.item);
        // ASSERT stops the loop on a mismatch, so *c.path is read only when both sides hold a
        // value.
        ASSERT_EQ(got.has_value(), c.path.has_value()) << c.label;
        if (got) {
            EXPECT_TRUE(got->isLocalFile()) << c.label;
            EXPECT_EQ(got->toLocalFile(), *c.path) << c.label;
        }
    }
}

// ---- import copies

TEST(FileHandlingImport, CopiesGoToThePrivateImportFolderUnderFreshNames) {
    QTemporaryDir dir;
    const QString picked = dir.filePath("Beach day.jpg");
    ASSERT_TRUE(fixtures::writeFile(picked, {1, 2, 3, 4}));
    // A source that doesn't exist gives no copy.
    EXPECT_FALSE(fhm::prepareAccessibleCopy(QUrl::fromLocalFile(dir.filePath("missing.jpg"))));

    // Copying the same file twice gives two distinct names, so copies never overwrite each other.
    const std::optional<QUrl> first = fhm::prepareAccessibleCopy(QUrl::fromLocalFile(picked));
    const std::optional<QUrl> second = fhm::prepareAccessibleCopy(QUrl::fromLocalFile(picked));
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    for (const QUrl& copy : {*first, *second}) {
        const QFileInfo info(copy.toLocalFile());
        EXPECT_EQ(info.absolutePath(), fhm::importFolderPath());
        EXPECT_TRUE(info.absolutePath().startsWith(Folders::temporaryRoot()));
        EXPECT_TRUE(info.fileName().endsWith("-Beach day.jpg"));
        // Worked case: 36 UUID characters, 1 hyphen and 13 for "Beach day.jpg" make 50.
        EXPECT_EQ(info.fileName().size(), 36 + 1 + QString("Beach day.jpg").size());  // upper-case UUID, hyphen, name
        EXPECT_EQ(info.fileName().left(36), info.fileName().left(36).toUpper());
        EXPECT_EQ(fixtures::readFile(copy.toLocalFile()), (Bytes{1, 2, 3, 4}));
    }
    // The temporary root isn't at a fixed, guessable name in the shared system temp folder.
    EXPECT_FALSE(Folders::temporaryRoot().startsWith(QDir::tempPath() + "/QuilmarStudioImports"));
    // Group read, other read and other execute bits must all be clear on the temporary root.
    EXPECT_EQ(QFileInfo(Folders::temporaryRoot()).permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup),
              QFileDevice::Permissions());
}

// Every photo reader refuses, unread and uncopied and without waiting, what
// is not a regular photo file of at most the photo limit.
TEST(FileHandlingImport, PipesDevicesFoldersAndOversizedFilesAreRefusedUnreadAndUncopied) {
    QTemporaryDir dir;
    const QString imports = fhm::importFolderPath();
    auto importsNow = [&] { return QDir(imports).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
    // Indexed by int(c.kind), so this order must match the order of the outside item kinds.
    const char* reasons[] = {"a pipe, not a file", "a device, not a file", "a folder, not a file", "larger than 2 GB"};
    for (const testsupport::OutsideCase& c : testsupport::outsideCases()) {
        // Both an ordinary and a RAW name are tried, so both decode routes are checked for
        // refusal.
        for (const char* name : {"photo.jpg", "shot.dng"}) {
            SCOPED_TRACE(std::string(c.name) + " as " + name);
            // The kind number in the name keeps every item's path distinct.
            const QString path = dir.filePath(QStringLiteral("%1-%2").arg(int(c.kind)).arg(QLatin1String(name)));
            // The photo limit is passed so the oversized case can be built relative to it.
            ASSERT_TRUE(testsupport::makeOutsideItem(c.kind, path, codecs::kMaxImageFileBytes));
            const QUrl url = QUrl::fromLocalFile(path);
            // A snapshot of the import folder, used to prove no copy appeared.
            const QStringList before = importsNow();

            EXPECT_FALSE(fhm::prepareAccessibleCopy(url).has_value());
            EXPECT_EQ(importsNow(), before) << "nothing was copied";
            const codecs::DecodeResult decoded = RAWImportManager::decodeFile(path);
            EXPECT_EQ(decoded.failure, codecs::DecodeFailure::Refused);
            EXPECT_EQ(decoded.message, QLatin1String(reasons[int(c.kind)]));
            // The detail shown to the user is the reason, prefixed with a spaced em dash.
            EXPECT_EQ(RAWImportManager::openFailureDetail(decoded), QStringLiteral(" \u2014 ") + reasons[int(c.kind)]);
            EXPECT_FALSE(fhm::loadCIImage(url).has_value());
            EXPECT_EQ(codecs::decodeImageFile(path).failure, codecs::DecodeFailure::Refused);
            EXPECT_EQ(codecs::decodeRawImageFile(path).failure, codecs::DecodeFailure::Refused);
            EXPECT_FALSE(codecs::ImageMetadata::readFromFile(path).has_value());
        }
    }
}

// ---- decoding through the RAW import entry

TEST(RawImport, RawExtensionsAreDevelopedAndOthersDecodedUpright) {
    QTemporaryDir dir;
    // The upper-case extension is still recognised as RAW.
    const QString dng = dir.filePath("photo.DNG");
    ASSERT_TRUE(fixtures::writeFile(dng, fixtures::dng(64, 48, 20000)));
    codecs::DecodeResult r = RAWImportManager::decodeFile(dng);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.format, codecs::ImageFormat::RAW);

    // A JPEG under a RAW name is still opened, as an ordinary image.
    const QString fakeRaw = dir.filePath("actually-jpeg.nef");
    // The contents decide the format: this .nef file is decoded as JPEG. Orientation 6 turns the
    // 40 by 20 source so that it is 20 wide.
    ASSERT_TRUE(fixtures::writeFile(fakeRaw, fixtures::jpegWithOrientation(fixtures::quadrants(40, 20), 6)));
    r = RAWImportManager::decodeFile(fakeRaw);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.format, codecs::ImageFormat::JPEG);
    EXPECT_EQ(r.pixels.width, 20);

    const QString jpeg = dir.filePath("photo.jpeg");
    ASSERT_TRUE(fixtures::writeFile(jpeg, fixtures::jpegWithOrientation(fixtures::quadrants(40, 20), 6)));
    // Same bytes under a JPEG name: the result is 20 wide and 40 tall, which shows the orientation
    // was applied.
    r = RAWImportManager::decodeFile(jpeg);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.pixels.width, 20);
    EXPECT_EQ(r.pixels.height, 40);

    const QString junk = dir.filePath("junk.raw");
    ASSERT_TRUE(fixtures::writeFile(junk, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}));
    EXPECT_FALSE(RAWImportManager::decodeFile(junk).ok());
    // A missing file is Unreadable, whereas non-regular items are Refused.
    EXPECT_EQ(RAWImportManager::decodeFile(dir.filePath("absent.png")).failure, codecs::DecodeFailure::Unreadable);
}

// The editor opens through the tiled decode: it must give the bitmap decode's
// pixels and failures for every kind of file.
TEST(RawImport, TiledDecodeGivesTheBitmapDecodesPixelsAndFailures) {
    QTemporaryDir dir;
    const std::vector<std::pair<QString, Bytes>> files{
        {"photo.dng", fixtures::dng(64, 48, 20000)},
        {"actually-jpeg.nef", fixtures::jpegWithOrientation(fixtures::quadrants(40, 20), 6)},
        {"photo.jpeg", fixtures::jpegWithOrientation(fixtures::quadrants(40, 20), 6)},
        {"mirrored.jpg", fixtures::jpegWithOrientation(fixtures::quadrants(33, 17), 2)},
        {"junk.raw", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {"junk.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}},
    };
    // One context renders both results, so any difference comes from the decodes and not from
    // rendering.
    const imaging::RenderContext context;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        ASSERT_TRUE(fixtures::writeFile(path, bytes));
        const codecs::DecodeResult whole = RAWImportManager::decodeFile(path);
        const codecs::TiledDecodeResult tiled = RAWImportManager::decodeFileTiled(path, context);
        // Success and failure codes must match even when the decode fails; pixels are compared
        // only on success.
        ASSERT_EQ(tiled.ok(), whole.ok());
        EXPECT_EQ(tiled.failure, whole.failure);
        if (!whole.ok()) continue;
        EXPECT_EQ(tiled.format, whole.format);
        const imaging::Image a = imaging::Image::fromPixels(whole.pixels), b = tiled.tiles.image();
        ASSERT_EQ(a.extent(), b.extent());
        // Renders each image over its full extent and compares the raw bytes.
        EXPECT_EQ(context.render(a, a.extent()).data, context.render(b, b.extent()).data);
    }
    const QString absent = dir.filePath("absent.png");
    EXPECT_EQ(RAWImportManager::decodeFileTiled(absent, context).failure, codecs::DecodeFailure::Unreadable);
    // A folder is Refused by the tiled decode too, not reported as Unreadable.
    EXPECT_EQ(RAWImportManager::decodeFileTiled(dir.path(), context).failure, codecs::DecodeFailure::Refused);
}
