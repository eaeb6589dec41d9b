/*
 * Drives GIFCreatorViewModel through a Fixture that gives it throwaway user defaults, an inline
 * executor, and stub editor-link and movie-extractor callbacks that record how they were called.
 * Tests write real PNG files into the temporary folder, call one model action at a time and then
 * read its observable fields, mainly message, frames and selectedIndex, to check status texts,
 * edits to the frame list and side effects. Export tests read the written GIF back with
 * QImageReader. The same model also backs the tests of GIFFavoritesStore limits, GIFFolderListing
 * filtering, GIFFrameEdits and GIFFrameMenu.
 */
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/core/MemoryBudget.h"
#include "support/PictureBomb.h"
#include "app/gif/ops/GIFFavoritesStore.h"
#include "app/gif/ops/GIFFolderListing.h"
#include "app/gif/ops/GIFFrameEdits.h"
#include "app/gif/ops/GIFFrameImages.h"
#include "platform/system/Folders.h"
#include "app/gif/view/GIFFrameMenu.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/WorkExecutor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A model over throwaway defaults, run inline, with a recording editor link and movie importer.
struct Fixture {
    // Every picture, GIF and the defaults file live under this folder, which QTemporaryDir deletes
    // when the fixture goes.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    InlineWorkExecutor executor;
    // One entry per openFrameInEditor call: the frame URL and the index it was opened with.
    std::vector<std::pair<QUrl, qint64>> opened;
    // Returned by pendingFrame and reset by clearPendingFrame, so a test sets it to play the part
    // of a frame coming back from the editor.
    std::optional<std::pair<QUrl, qint64>> pending;
    // The options of every extraction call, recorded before any error is thrown, so failed imports
    // are counted too.
    std::vector<GIFMovieOptions> imports;
    std::vector<std::pair<QUrl, double>> movieFrames;
    // When not empty, the stub extractor throws std::runtime_error with this text instead of
    // returning movieFrames.
    QString movieError;
    // Declared last so it is destroyed first, before the executor, defaults and folder that it
    // points to.
    std::unique_ptr<GIFCreatorViewModel> model;

    Fixture() {
        GIFCreatorViewModel::Options o;
        o.executor = &executor;
        o.defaults = &defaults;
        o.editorLink.openFrameInEditor = [this](const QUrl& u, qint64 i) { opened.emplace_back(u, i); };
        o.editorLink.pendingFrame = [this] { return pending; };
        o.editorLink.clearPendingFrame = [this] { pending.reset(); };
        // The stub ignores the movie URL and the progress callback; it returns the same
        // movieFrames list on every call.
        o.movieExtractor = [this](const QUrl&, const GIFMovieOptions& opt, const std::function<bool(int, int)>&) {
            imports.push_back(opt);
            if (!movieError.isEmpty()) throw std::runtime_error(movieError.toStdString());
            return movieFrames;
        };
        model = std::make_unique<GIFCreatorViewModel>(std::move(o));
    }
    // Writes a solid-colour picture under the given name, in the format QImage picks from the
    // suffix, and returns its file URL.
    QUrl image(const QString& name, QColor colour, QSize size = {64, 48}) {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(colour);
        const QString path = dir.filePath(name);
        img.save(path);
        return QUrl::fromLocalFile(path);
    }
};

// At speed 1 each tick adds 0.05 s and every frame lasts 0.5 s: 12 ticks reach 0.6 s, which is
// frame 1, and 31 ticks reach 1.55 s, which wraps the 1.5 s loop to 0.05 s, frame 0.
TEST(GIFCreatorViewModel, PlaybackFollowsTheClockAndTheSpeed) {
    Fixture f;
    auto& m = *f.model;
    m.tick();  // not playing: nothing
    m.togglePlay();
    EXPECT_EQ(m.message.get(), "Playing GIF loop");
    // With no frames the clock stays at 0 even while playing.
    m.tick();  // no frames: nothing moves
    EXPECT_DOUBLE_EQ(m.playElapsed.get(), 0);
    m.addFrames({f.image("a.png", Qt::red), f.image("b.png", Qt::green), f.image("c.png", Qt::blue)});
    // Playback is still on from the first toggle, so this stops it and the next toggle restarts
    // from 0.
    m.togglePlay();
    m.togglePlay();  // restarting starts the clock at 0
    for (int i = 0; i < 12; ++i) m.tick();
    EXPECT_EQ(m.selectedIndex.get(), 1);
    for (int i = 0; i < 19; ++i) m.tick();
    EXPECT_EQ(m.selectedIndex.get(), 0);
    m.speedScale = 0.0;  // as 0.1: each tick adds 0.005 s
    const double before = m.playElapsed.get();
    m.tick();
    EXPECT_NEAR(m.playElapsed.get() - before, 0.005, 1e-12);
    m.togglePlay();
    EXPECT_EQ(m.message.get(), "Playback stopped");
    // Stopping leaves the selection where playback was.
    EXPECT_EQ(m.selectedIndex.get(), 0);
}

TEST(GIFCreatorViewModel, DurationSheetAndTransitionTexts) {
    Fixture f;
    auto& m = *f.model;
    m.openDurationSheet();
    // Opening the sheet puts 0.5 s into the draft.
    EXPECT_DOUBLE_EQ(m.durationDraft.get(), 0.5);
    EXPECT_TRUE(m.showDurationSheet.get());
    m.addFrames({f.image("a.png", Qt::red), f.image("b.png", Qt::green)});
    m.durationDraft = 0.01;
    m.applyDurationToAll();
    EXPECT_EQ(m.message.get(), QString::fromUtf8("All frames \u2192 0.01s"));
    // The message repeats the draft as typed, but the stored duration is 0.05, not 0.01.
    EXPECT_DOUBLE_EQ(m.frames->at(0).duration, 0.05);
    m.durationDraft = 1.25;
    m.applyDuration();
    // After addFrames the last frame is selected, so applyDuration changes index 1, shown
    // one-based as Frame 2.
    EXPECT_EQ(m.message.get(), QString::fromUtf8("Frame 2 \u2192 1.25s"));
    m.durationDraft = std::numeric_limits<double>::quiet_NaN();
    m.applyDuration();
    // A NaN draft sets the frame back to 0.5 s rather than storing NaN; the 1.25 s set before is
    // replaced.
    EXPECT_DOUBLE_EQ(m.frames->at(1).duration, 0.5);
    m.transition = GIFTransitionEffect::fade;
    m.transitionDone();
    EXPECT_EQ(m.message.get(), "Transition: Fade");
    m.chooseSceneFrame(GIFSceneFrameKind::none);
    EXPECT_EQ(m.message.get(), "Scene frame off");
    m.chooseSceneFrame(GIFSceneFrameKind::washingMachine);
    EXPECT_EQ(m.message.get(), QString::fromUtf8("Scene frame: Washer \u2014 animation plays inside"));
}

TEST(GIFCreatorViewModel, RoundTripReplacesOrAppends) {
    Fixture f;
    auto& m = *f.model;
    for (int i = 0; i < 5; ++i) m.addFrames({f.image(QString("f%1.png").arg(i), Qt::gray)});
    const GIFFrameItem third = m.frames->at(2);
    m.playing = true;
    m.paintMode = true;
    const QUuid token = m.sessionToken.get();
    // Opening a frame in the editor stops playback and paint mode and issues a new session token.
    m.editFrameInEditor(2);
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened[0].second, 2);
    EXPECT_FALSE(m.playing.get());
    EXPECT_FALSE(m.paintMode.get());
    EXPECT_NE(m.sessionToken.get(), token);
    m.editFrameInEditor(9);  // out of range: nothing
    EXPECT_EQ(f.opened.size(), 1u);

    const QUrl edited = f.image("edited.png", Qt::yellow);
    f.pending = std::make_pair(edited, qint64(2));
    // Index 2 is within the 5 frames, so the returned file replaces that frame's URL while its id
    // stays and originalURL records the file it had before.
    m.absorbReturnedFrameIfNeeded();
    EXPECT_EQ(m.frames->at(2).id, third.id);
    EXPECT_EQ(m.frames->at(2).url, edited);
    EXPECT_EQ(m.frames->at(2).originalURL, third.url);
    EXPECT_EQ(m.message.get(), "Frame 3 updated from Editor");
    EXPECT_EQ(m.selectedIndex.get(), 2);
    EXPECT_FALSE(f.pending);
    // The pending frame was cleared by the first call, so this changes nothing.
    m.absorbReturnedFrameIfNeeded();  // taken once only
    EXPECT_EQ(m.frames->size(), 5u);

    f.pending = std::make_pair(f.image("again.png", Qt::cyan), qint64(2));
    m.absorbReturnedFrameIfNeeded();
    // A second round trip keeps the first originalURL instead of recording the intermediate edit.
    EXPECT_EQ(m.frames->at(2).originalURL, third.url);  // still the file before the first edit

    f.pending = std::make_pair(edited, qint64(7));
    // Index 7 is past the end of 5 frames, so the picture is appended with the 0.5 s default and
    // selected.
    m.absorbReturnedFrameIfNeeded();
    EXPECT_EQ(m.frames->size(), 6u);
    EXPECT_EQ(m.selectedIndex.get(), 5);
    EXPECT_DOUBLE_EQ(m.frames->back().duration, 0.5);
    EXPECT_EQ(m.message.get(), "Frame added from Editor");
}

TEST(GIFCreatorViewModel, DropsAndMovieImports) {
    Fixture f;
    auto& m = *f.model;
    // A file that is no picture is named and never becomes a blank frame.
    m.handleDroppedURL(QUrl::fromLocalFile(f.dir.filePath("notes.txt")));
    EXPECT_EQ(m.frames->size(), 0u);
    EXPECT_EQ(m.message.get(), QString::fromUtf8("Not added \u00b7 1 file cannot be read as a picture: notes.txt"));
    // Successfully dropped pictures are named in the message by file name.
    m.handleDroppedURL(f.image("still.png", Qt::green));
    EXPECT_EQ(m.frames->size(), 1u);
    EXPECT_EQ(m.message.get(), "Added still.png");

    for (int i = 0; i < 12; ++i) f.movieFrames.emplace_back(f.image(QString("m%1.png").arg(i), Qt::red), 0.1);
    // An upper-case .MOV extension still counts as a movie. The first import uses the defaults of
    // 48 frames, 10 fps and a 640 long edge, and the 12 stub frames join the one still, making 13.
    m.handleDroppedURL(QUrl::fromLocalFile(f.dir.filePath("CLIP.MOV")));
    ASSERT_EQ(f.imports.size(), 1u);
    EXPECT_EQ(f.imports[0].maxFrames, 48);
    EXPECT_DOUBLE_EQ(f.imports[0].fps, 10);
    EXPECT_DOUBLE_EQ(f.imports[0].maxLongEdge, 640);
    EXPECT_EQ(m.frames->size(), 13u);
    EXPECT_EQ(m.message.get(), QString::fromUtf8("Dropped movie \u2192 12 frames"));
    EXPECT_FALSE(m.isImportingMovie.get());

    m.manualW = 1024;
    m.manualH = 480;
    m.movieFPS = 12;
    m.movieMaxFrames = 20;
    // The explicit import takes its long edge from the larger manual side (1024) and its frame cap
    // from movieMaxFrames; the stub still returns 12 frames, making 25 and selecting index 24.
    m.importMovie(QUrl::fromLocalFile(f.dir.filePath("trip.mp4")));
    EXPECT_DOUBLE_EQ(f.imports[1].maxLongEdge, 1024);
    EXPECT_EQ(f.imports[1].maxFrames, 20);
    EXPECT_EQ(m.frames->size(), 25u);
    EXPECT_EQ(m.selectedIndex.get(), 24);
    EXPECT_EQ(m.message.get(), "Imported 12 frames from trip.mp4");

    f.movieError = "The movie is broken.";
    // The thrown text follows "Movie import failed: " and the frame list stays at 25.
    m.importMovie(QUrl::fromLocalFile(f.dir.filePath("bad.mp4")));
    EXPECT_EQ(m.message.get(), "Movie import failed: The movie is broken.");
    EXPECT_EQ(m.frames->size(), 25u);

    // Every container the reader decodes is a movie to a drop and in the open panel.
    f.movieError.clear();
    m.handleDroppedURL(QUrl::fromLocalFile(f.dir.filePath("clip.webm")));
    // Four calls in all: CLIP.MOV, trip.mp4, bad.mp4 (recorded before it threw) and clip.webm.
    EXPECT_EQ(f.imports.size(), 4u);
    EXPECT_EQ(GIFCreatorViewModel::movieFileFilter(),
              QStringLiteral("Movies (*.mov *.mp4 *.m4v *.mpeg *.mpg *.avi *.mkv *.webm)"));
}

TEST(GIFCreatorViewModel, ExportReportsAndKeepsEachFramesDelay) {
    Fixture f;
    auto& m = *f.model;
    const QString path = f.dir.filePath("out.gif");
    // With no frames nothing is written and the message says so.
    m.exportGIF(path);
    EXPECT_EQ(m.message.get(), "Could not load frames");
    EXPECT_FALSE(QFile::exists(path));

    // A frame whose file went away after it was added is left out of the save.
    m.addFrames({f.image("a.png", Qt::red), f.image("missing.png", Qt::green), f.image("c.png", Qt::blue)});
    ASSERT_TRUE(QFile::remove(f.dir.filePath("missing.png")));
    m.frames.mutate([](auto& l) {
        l[0].duration = 0.2;
        l[1].duration = 0.9;
        l[2].duration = 0.7;
    });
    m.sceneFrame = GIFSceneFrameKind::retroTV;
    // The message lists size, loop, speed, transition and scene frame, then names the left-out
    // file. The GIF keeps frames 0 and 2, with delays 200 and 700 ms taken from 0.2 and 0.7 s.
    m.exportGIF(path);
    EXPECT_EQ(m.message.get(), QString::fromUtf8("Saved GIF 64\u00d748 \u00b7 loop \u221e \u00b7 1.0\u00d7 \u00b7 None \u00b7 Retro TV"
                                                 " \u00b7 left out 1 unreadable frame: missing.png"));
    EXPECT_FALSE(m.hasUnsavedFrames()) << "the save holds every frame that can be read";
    QImageReader reader(path);
    EXPECT_EQ(reader.imageCount(), 2);
    reader.read();
    EXPECT_EQ(reader.nextImageDelay(), 200);
    reader.read();
    EXPECT_EQ(reader.nextImageDelay(), 700);  // its own delay, not the first one

    m.loopForever = false;
    // A negative count with loopForever off is shown as loop 0, and scene frame none drops the
    // scene part of the message.
    m.loopCount = -2;
    m.speedScale = 2.5;
    m.sceneFrame = GIFSceneFrameKind::none;
    m.exportGIF(path);
    EXPECT_EQ(m.message.get(), QString::fromUtf8("Saved GIF 64\u00d748 \u00b7 loop 0 \u00b7 2.5\u00d7 \u00b7 None"
                                                 " \u00b7 left out 1 unreadable frame: missing.png"));

    // A 60000 × 60000 manual size is refused with a message containing "too large".
    m.manualW = 60000;
    m.manualH = 60000;
    m.exportGIF(path);
    EXPECT_TRUE(m.message->contains("too large")) << m.message->toStdString();
}

TEST(GIFCreatorViewModel, FavouritesAndFolders) {
    Fixture f;
    auto& m = *f.model;
    EXPECT_TRUE(GIFFavoritesStore::load(f.defaults).isEmpty());
    m.addFrames({f.image("a.png", Qt::red)});
    m.addToFavorites(0);
    // Adding the same frame twice keeps one favourite.
    m.addToFavorites(0);
    EXPECT_EQ(m.favorites->size(), 1);
    QList<QUrl> many, folders;
    for (int i = 0; i < 100; ++i) many.push_back(QUrl::fromLocalFile(QString("/p/%1.png").arg(i)));
    for (int i = 0; i < 21; ++i) folders.push_back(QUrl::fromLocalFile(QString("/f/%1").arg(i)));
    GIFFavoritesStore::save(f.defaults, many);
    GIFFavoritesStore::saveFolders(f.defaults, folders);
    // The store keeps 80 of the 100 favourites, starting from the front of the list, and 20 of the
    // 21 folders.
    EXPECT_EQ(GIFFavoritesStore::load(f.defaults).size(), 80);
    EXPECT_EQ(GIFFavoritesStore::load(f.defaults).first(), many.first());
    EXPECT_EQ(GIFFavoritesStore::loadFolders(f.defaults).size(), 20);
    GIFFavoritesStore::save(f.defaults, {});
    // Saving an empty list writes an empty string list under the favourites key rather than
    // leaving the old value.
    EXPECT_EQ(f.defaults.stringList("gif.favorites.paths"), QStringList());
    m.addRecentFolder(QUrl::fromLocalFile("/x"));
    m.addRecentFolder(QUrl::fromLocalFile("/x"));
    EXPECT_EQ(m.recentFolders->size(), 2);  // chosen twice, listed twice
}

// A favourite made of a filtered frame (a picture in the program's temporary
// folder, removed at quit) still adds that picture after a restart.
TEST(GIFCreatorViewModel, AFavouriteOfAFilteredFrameOutlivesTheTemporaryFolder) {
    Fixture f;
    auto& m = *f.model;
    m.addFrames({f.image("a.png", Qt::red, {64, 48})});
    // The filter replaces every pixel, so the colour checked after the restart can only come from
    // this edited picture.
    m.editFramePicture(0, [](const QImage& in) {
        QImage out = in;
        out.fill(QColor(20, 200, 220));
        return out;
    });
    const QUrl filtered = m.frames->at(0).url;
    ASSERT_TRUE(filtered.toLocalFile().startsWith(Folders::temporaryRoot())) << "a filtered frame is a temporary picture";

    m.addToFavorites(0);
    m.addToFavorites(0);
    ASSERT_EQ(m.favorites->size(), 1) << m.message->toStdString();
    const QString kept = m.favorites->first().toLocalFile();
    // The favourite is a copy in the standard favourites folder, so it survives removal of the
    // temporary picture.
    EXPECT_FALSE(kept.startsWith(Folders::temporaryRoot()));
    EXPECT_TRUE(kept.startsWith(GIFCreatorViewModel::standardFavoritesFolder())) << kept.toStdString();
    EXPECT_EQ(GIFFavoritesStore::load(f.defaults), m.favorites.get());

    // The restart: the temporary picture is gone, the favourites are read afresh.
    ASSERT_TRUE(QFile::remove(filtered.toLocalFile()));
    GIFCreatorViewModel::Options o;
    o.executor = &f.executor;
    o.defaults = &f.defaults;
    // A second model over the same defaults stands for the program after a restart; it reads the
    // favourites back from them.
    GIFCreatorViewModel next(std::move(o));
    ASSERT_EQ(next.favorites->size(), 1);
    next.addFavoriteFrame(next.favorites->first());
    ASSERT_EQ(next.frames->size(), 1u);
    EXPECT_EQ(next.message.get(), QStringLiteral("Added from Favorites"));
    // Adding a favourite switches to the manual size mode and takes the picture's own 64 × 48.
    EXPECT_EQ(next.sizeMode.get(), GIFSizeMode::manual);
    EXPECT_EQ(QSize(next.manualW.get(), next.manualH.get()), QSize(64, 48)) << "sized by the picture";
    const QImage picture = GIFFrameImages::load(next.frames->at(0).url);
    ASSERT_EQ(picture.size(), QSize(64, 48));
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(20, 200, 220)) << "the filtered picture";

    // A favourite that cannot be read is refused by name, not added blank.
    next.addFavoriteFrame(filtered);
    EXPECT_EQ(next.frames->size(), 1u);
    EXPECT_TRUE(next.message->startsWith(QStringLiteral("Not added"))) << next.message->toStdString();
    EXPECT_TRUE(next.message->contains(QFileInfo(filtered.toLocalFile()).fileName()));
}

// Extensions match regardless of case, so A.JPG and b.Heic are listed while c.psd and the
// extensionless d are not. A folder named e.png and a named pipe named f.png are left out as well.
TEST(GIFFolderListing, OnlyRegularImageFiles) {
    QTemporaryDir dir;
    for (const char* name : {"A.JPG", "b.Heic", "c.psd", "d"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(dir.path()).mkdir("e.png");
    // mkfifo makes a named pipe with an image extension, a file that is not regular.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("f.png")).constData(), 0600), 0);
    QStringList names;
    for (const QUrl& u : GIFFolderListing::imagesIn(QUrl::fromLocalFile(dir.path()))) names << u.fileName();
    names.sort();
    EXPECT_EQ(names, QStringList({"A.JPG", "b.Heic"}));
    for (int i = 0; i < 50; ++i) QFile(dir.filePath(QString("p%1.jpg").arg(i))).open(QIODevice::WriteOnly);
    // With 52 matching files the listing returns 40.
    EXPECT_EQ(GIFFolderListing::imagesIn(QUrl::fromLocalFile(dir.path())).size(), 40);
}

TEST(GIFFrameMenu, ItemsEditAndReport) {
    Fixture f;
    auto& m = *f.model;
    m.addFrames({f.image("a.png", Qt::red, {60, 40}), f.image("b.png", Qt::green), f.image("c.png", Qt::blue)});
    m.frames.mutate([](auto& l) { l[2].duration = 2.0; });
    GIFFrameEdits::showInfo(m, 2);
    // Frame info uses the one-based index, the file name and two decimals of the duration.
    EXPECT_EQ(m.message.get(), QString::fromUtf8("Frame 3 \u00b7 c.png \u00b7 2.00s"));
    GIFFrameEdits::restore(m, 0);
    EXPECT_EQ(m.message.get(), "Frame already original");

    const QUrl first = m.frames->at(0).url;
    // Rotating the 60 × 40 frame by 90 writes a new 40 × 60 file whose name starts with gif-, and
    // originalURL keeps the file it had before.
    GIFFrameEdits::edit(m, 0, [](const QImage& i) { return GIFFrameEdits::rotated(i, 90); });
    EXPECT_NE(m.frames->at(0).url, first);
    EXPECT_TRUE(m.frames->at(0).url.fileName().startsWith("gif-"));
    EXPECT_EQ(m.frames->at(0).originalURL, first);
    EXPECT_EQ(QImage(m.frames->at(0).url.toLocalFile()).size(), QSize(40, 60));
    GIFFrameEdits::edit(m, 0, [](const QImage& i) { return GIFFrameEdits::inverted(i); });
    EXPECT_EQ(m.frames->at(0).originalURL, first);
    // Inverting red (255, 0, 0) gives (0, 255, 255); a second edit leaves originalURL at the first
    // file.
    EXPECT_EQ(QImage(m.frames->at(0).url.toLocalFile()).pixelColor(5, 5), QColor(0, 255, 255));
    GIFFrameEdits::restore(m, 0);
    EXPECT_EQ(m.message.get(), "Frame restored");
    EXPECT_EQ(m.frames->at(0).url, first);

    // The duplicate goes to the end with a new id but the same file URL.
    GIFFrameEdits::duplicate(m, 2);
    ASSERT_EQ(m.frames->size(), 4u);
    EXPECT_NE(m.frames->at(3).id, m.frames->at(2).id);
    EXPECT_EQ(m.frames->at(3).url, m.frames->at(2).url);
    // An index past the end is ignored rather than removing anything.
    GIFFrameEdits::remove(m, 9);  // gone meanwhile: nothing
    EXPECT_EQ(m.frames->size(), 4u);
    GIFFrameEdits::remove(m, 0);
    EXPECT_EQ(m.frames->size(), 3u);

    QImage big(600, 400, QImage::Format_ARGB32);
    big.fill(Qt::gray);
    EXPECT_EQ(GIFFrameEdits::brightened(big, 0.15).size(), QSize(600, 400));
    // Brightening keeps the 600 × 400 size and raises the red of a grey pixel.
    EXPECT_GT(qRed(GIFFrameEdits::brightened(big, 0.15).pixel(3, 3)), qRed(big.pixel(3, 3)));
}

TEST(GIFCreatorViewModel, PaintKeepsTheStrokeAndTheFirstFile) {
    Fixture f;
    auto& m = *f.model;
    m.addFrames({f.image("a.png", Qt::white, {100, 80})});
    m.picture(m.frames->at(0).url);  // loads inline
    const QUrl first = m.frames->at(0).url;
    m.paintColor = QColor(Qt::red);
    m.paintRadius = 12;
    // A stamp with no previous point starts a stroke; the next one passes lastPaintPt so the
    // stroke runs between (20, 20) and (30, 20).
    m.stampPaint({20, 20}, std::nullopt);
    m.stampPaint({30, 20}, m.lastPaintPt.get());
    // Ending the stroke writes a new file, keeps the first file in originalURL and clears
    // lastPaintPt.
    m.endPaintStroke();
    EXPECT_FALSE(m.lastPaintPt.get());
    ASSERT_NE(m.frames->at(0).url, first);
    EXPECT_EQ(m.frames->at(0).originalURL, first);
    const QImage painted(m.frames->at(0).url.toLocalFile());
    // (25, 20) lies on the segment and is red, while (90, 70) lies far from both stamps and stays
    // white.
    EXPECT_EQ(painted.pixelColor(25, 20), QColor(Qt::red));
    EXPECT_EQ(painted.pixelColor(90, 70), QColor(Qt::white));
    m.picture(m.frames->at(0).url);
    m.stampPaint({80, 60}, std::nullopt);
    m.endPaintStroke();
    // A second stroke on the already painted file still keeps the very first file as originalURL.
    EXPECT_EQ(m.frames->at(0).originalURL, first);
}

}  // namespace

// Unless the user chose a size, the first readable frame sets the output: 640 × 360 stays as it
// is, 4000 × 3000 scales by 0.16 to 640 × 480, and 64 × 48 is not enlarged. A size the user chose
// keeps 320 × 320.
TEST(GIFCreatorViewModel, TheFirstFramesChooseTheOutputSize) {
    struct Case {
        QSize first;
        bool chosenByUser;
        QSize expected;
    } cases[] = {
        {{640, 360}, false, {640, 360}},    // as the frames are, not stretched into 320 × 320
        {{4000, 3000}, false, {640, 480}},  // long edge kept at 640
        {{64, 48}, false, {64, 48}},        // never enlarged
        {{640, 360}, true, {320, 320}},     // a size the user typed stays
    };
    for (const Case& c : cases) {
        // Labels a failure with the first frame's width, which tells the cases apart.
        SCOPED_TRACE(c.first.width());
        Fixture f;
        auto& m = *f.model;
        if (c.chosenByUser) m.manualSizeChosen = true;
        m.addFrames({f.image("a.png", Qt::red, c.first), f.image("b.png", Qt::blue, {100, 100})});
        EXPECT_EQ(m.resolvedOutputSize(), c.expected);
        // Later frames leave it alone.
        m.addFrames({f.image("c.png", Qt::green, {50, 200})});
        // The 50 × 200 frame added later does not change the size.
        EXPECT_EQ(m.resolvedOutputSize(), c.expected);
    }
    // A frame that cannot be read chooses nothing; the first readable one does.
    Fixture f;
    // The missing first file is skipped, so the 300 × 100 frame chooses the size.
    f.model->addFrames({QUrl::fromLocalFile(f.dir.filePath("missing.png")), f.image("w.png", Qt::red, {300, 100})});
    EXPECT_EQ(f.model->resolvedOutputSize(), QSize(300, 100));
}

// Files that cannot be read as pictures never become blank frames: adding
// them (by the panel or a drop) names them and adds the rest.
TEST(GIFCreatorViewModel, UnreadableFilesAreNotAddedAndAreNamed) {
    Fixture f;
    auto& m = *f.model;
    QFile notes(f.dir.filePath("notes.png"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    const QUrl missing = QUrl::fromLocalFile(f.dir.filePath("missing.png"));
    const QUrl folder = QUrl::fromLocalFile(f.dir.path());
    // Readable files are added in order; notes.png (text in a .png file) and the missing file are
    // named in the order they were given.
    m.addFrames({f.image("a.png", Qt::red), QUrl::fromLocalFile(notes.fileName()), missing, f.image("b.png", Qt::blue)});
    ASSERT_EQ(m.frames->size(), 2u);
    EXPECT_EQ(m.frames->at(0).url.fileName(), "a.png");
    EXPECT_EQ(m.frames->at(1).url.fileName(), "b.png");
    EXPECT_EQ(m.message.get(), QString::fromUtf8("Not added \u00b7 2 files cannot be read as pictures: notes.png, missing.png"));

    m.handleDroppedURL(missing);
    EXPECT_EQ(m.frames->size(), 2u);
    // A single refusal uses the singular wording: "1 file cannot be read as a picture".
    EXPECT_EQ(m.message.get(), QString::fromUtf8("Not added \u00b7 1 file cannot be read as a picture: missing.png"));
    m.addFrames({folder});
    EXPECT_EQ(m.frames->size(), 2u) << "a folder is no picture";
    m.handleDroppedURL(f.image("c.png", Qt::green));
    EXPECT_EQ(m.frames->size(), 3u);
    EXPECT_EQ(m.message.get(), "Added c.png");
}

TEST(GIFCreatorViewModel, AddAsksTheMemoryBudgetAndShowsAReducedPicture) {
    Fixture f;
    auto& m = *f.model;
    const auto bomb = [&f](const QString& name, int w, int h) {
        QFile file(f.dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picturebomb::png(quint32(w), quint32(h)));
        return QUrl::fromLocalFile(file.fileName());
    };
    // Its whole decode, made when the GIF is saved, would not fit: refused with the figure.
    MemoryBudget::setBytesForTesting(std::size_t(64) << 20);
    m.addFrames({bomb("big.png", 4000, 4000)});
    MemoryBudget::setBytesForTesting(std::nullopt);
    EXPECT_TRUE(m.frames->empty());
    EXPECT_EQ(m.message.get(), QString::fromUtf8("Not added \u00b7 big.png: 4000 \u00d7 4000 pixels (about 0.3 GB) is "
                                                 "more than the memory allowed (0.1 GB)"));
    // Within it: the stage's picture is made reduced as it decodes, the size kept whole.
    const QUrl wide = bomb("wide.png", 6000, 3000);
    m.addFrames({wide});
    ASSERT_EQ(m.frames->size(), 1u);
    EXPECT_TRUE(m.picture(wide).isNull());  // asked for now, made on a worker
    const QImage shown = m.picture(wide);
    // The stage's picture is the 6000 × 3000 file reduced to a 2048 long edge, keeping 2 : 1,
    // while pictureSize still reports the file's full size.
    EXPECT_EQ(shown.size(), QSize(2048, 1024));
    EXPECT_EQ(m.pictureSize(wide), QSize(6000, 3000));
    // No memory claim is still held once the decode has finished.
    EXPECT_EQ(MemoryBudget::Claim::held(), 0u);
}

TEST(GIFCreatorViewModel, ExportNamesTheFramesItLeftOut) {
    Fixture f;
    auto& m = *f.model;
    QList<QUrl> urls;
    for (int i = 0; i < 6; ++i) {
        // Indices 1, 3, 4 and 5 are the bad ones; 0 and 2 stay good.
        const bool bad = i % 2 == 1 || i == 4;
        urls << f.image(QString(bad ? "bad%1.png" : "ok%1.png").arg(i), QColor::fromHsv(i * 60, 200, 200));
    }
    m.addFrames(urls);
    // Files that stopped being pictures after they were added.
    for (int i : {3, 4, 5}) ASSERT_TRUE(QFile::remove(f.dir.filePath(QString("bad%1.png").arg(i))));
    QFile notes(f.dir.filePath("bad1.png"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly | QIODevice::Truncate));
    notes.write("not a picture");
    notes.close();
    const QString path = f.dir.filePath("out.gif");
    m.exportGIF(path);
    // Four frames are left out; the message names the first three in order, then an ellipsis.
    EXPECT_TRUE(m.message->endsWith(QString::fromUtf8(" \u00b7 left out 4 unreadable frames: bad1.png, bad3.png, bad4.png, \u2026")))
        << m.message->toStdString();
    EXPECT_TRUE(m.message->startsWith("Saved GIF "));
    // Only the two good frames are written.
    EXPECT_EQ(QImageReader(path).imageCount(), 2);
}

TEST(GIFFrameMenu, LabelsShowAsWritten) {
    Fixture f;
    f.model->addFrames({f.image("a.png", Qt::red)});
    QMenu menu;
    GIFFrameMenu::fill(menu, *f.model, 0);
    QStringList shown;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) continue;
        // What the menu draws: "&&" is an ampersand, a lone "&" marks the next letter.
        QString t = a->text();
        // The placeholder keeps doubled ampersands apart while each lone mnemonic ampersand is
        // removed.
        t.replace("&&", QChar(0x1));
        t.remove('&');
        t.replace(QChar(0x1), '&');
        shown << t;
    }
    EXPECT_TRUE(shown.contains("Black & White")) << shown.join(" | ").toStdString();
    // Fifteen actions that are not separators; one of them shows "Black & White".
    EXPECT_EQ(shown.size(), 15);
    // Chosen, it still runs its own edit.
    for (QAction* a : menu.actions())
        if (a->text().contains("Black")) a->trigger();
    // Triggering the action edits the frame, which sets originalURL.
    EXPECT_TRUE(f.model->frames->at(0).originalURL.has_value());
}
