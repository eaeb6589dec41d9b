/*
 * Holds the GIF creator's state on the main thread and hands slow work to a WorkExecutor: movie
 * import, GIF export, picture decoding for the screen, copies of favourites, and the saving of
 * painted or transformed frames. Each worker lambda returns a Delivery closure that runs back on
 * this object. The closure is guarded by a QPointer, and for import and export also by checking
 * that the shared Job is still the current one, so stale results are dropped. The worker writes a
 * Job's atomics, and pollProgress reads them every 100 ms through progressTimer_, which stops once
 * neither job remains. picture() returns a cached display image or a null one while a decode is
 * requested, and pictureSize caches header sizes separately in sizes_.
 */
#include "app/gif/ops/GIFCreatorViewModel.h"

#include "app/core/MemoryBudget.h"

#include "app/gif/model/GIFTiming.h"
#include "app/gif/ops/GIFComposition.h"
#include "app/gif/ops/GIFExporter.h"
#include "app/gif/ops/GIFFavoritesStore.h"
#include "app/gif/ops/GIFFrameImages.h"
#include "app/gif/ops/GIFMovieImport.h"
#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/WorkExecutor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

#include <atomic>
#include <limits>
#include <cmath>

// Shared by the main thread and one worker run. The main thread sets cancelled and the worker's
// callbacks read it; the worker writes done and total, and pollProgress reads them.
struct GIFCreatorViewModel::Job {
    std::atomic<bool> cancelled{false};
    std::atomic<int> done{0};
    std::atomic<int> total{1};
};

namespace {
// Pictures larger than this are kept for the screen at this long edge.
constexpr int displayLongEdge = 2048;

// Shortest round-trip digits, with ".0" added to whole numbers, so a speed of 1 shows as "1.0" and
// 1.25 as "1.25". Exponent, inf and nan forms are left as they are.
QString shortestNumber(double v) {
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!s.contains('.') && !s.contains('e') && !s.contains("inf") && !s.contains("nan")) s += QStringLiteral(".0");
    return s;
}
// " · left out 2 unreadable frames: a.png, b.txt", the first three named.
QString leftOutNote(const QStringList& names) {
    // Empty for no names, so exportGIF can append the result unconditionally. Five names give " ·
    // left out 5 unreadable frames: a, b, c, …".
    if (names.isEmpty()) return {};
    QStringList shown = names.mid(0, 3);
    QString note = QStringLiteral(" \u00b7 left out %1 unreadable frame%2: ")
                       .arg(names.size())
                       .arg(names.size() == 1 ? QString() : QStringLiteral("s")) +
                   shown.join(QStringLiteral(", "));
    if (names.size() > shown.size()) note += QStringLiteral(", \u2026");
    return note;
}
// "Not added · 2 files cannot be read as pictures: a.png, b.txt", the first three named.
QString notAddedNote(const QStringList& names) {
    // One name uses the singular sentence; more than three names end in an ellipsis after the
    // first three.
    QString note = names.size() == 1 ? QStringLiteral("Not added \u00b7 1 file cannot be read as a picture: ")
                                     : QStringLiteral("Not added \u00b7 %1 files cannot be read as pictures: ").arg(names.size());
    note += names.mid(0, 3).join(QStringLiteral(", "));
    if (names.size() > 3) note += QStringLiteral(", \u2026");
    return note;
}
}  // namespace

// Every option left at its default, so each dependency falls back to the standard one.
GIFCreatorViewModel::GIFCreatorViewModel() : GIFCreatorViewModel(Options{}) {}

// Each null option falls back to its standard instance. The picture cache counts cost in KiB:
// pictureCacheBytes / 1024, clamped to 1…INT_MAX, so the default 256 MiB gives a limit of 262144,
// and keepPicture charges each image its own size in KiB.
GIFCreatorViewModel::GIFCreatorViewModel(Options options)
    : executor_(options.executor ? options.executor : &WorkExecutor::standard()),
      defaults_(options.defaults ? options.defaults : &UserDefaults::standard()),
      link_(std::move(options.editorLink)),
      extractor_(options.movieExtractor ? std::move(options.movieExtractor) : GIFMovieImport::extractFrames),
      favoritesFolder_(options.favoritesFolder.isEmpty() ? standardFavoritesFolder() : options.favoritesFolder),
      pictures_(int(std::clamp<qint64>(options.pictureCacheBytes / 1024, 1, std::numeric_limits<int>::max()))) {
    // Stored favourites and recent folders are read from defaults_ once, at construction.
    favorites.setSilently(GIFFavoritesStore::load(*defaults_));
    recentFolders.setSilently(GIFFavoritesStore::loadFolders(*defaults_));
    // The timer is only started when an import or export begins; pollProgress stops it again.
    progressTimer_.setInterval(100);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { pollProgress(); });
}

// Marks running jobs cancelled so workers still holding the Job stop at their next check; their
// deliveries then find the QPointer null and return.
GIFCreatorViewModel::~GIFCreatorViewModel() {
    if (exportJob_) exportJob_->cancelled = true;
    if (importJob_) importJob_->cancelled = true;
}

// ---- playback

void GIFCreatorViewModel::togglePlay() {
    playing = !playing.get();
    // Starting playback restarts the clock from zero; stopping leaves playElapsed as it was.
    if (playing.get()) playElapsed = 0.0;
    message = playing.get() ? QStringLiteral("Playing GIF loop") : QStringLiteral("Playback stopped");
}

void GIFCreatorViewModel::tick() {
    if (!playing.get() || frames->empty()) return;
    // Each tick advances by 0.05 s times the clamped speed, floored at 0.1 so that a zero speed
    // still moves. At speed 2 the clock gains 0.1 s per tick.
    playElapsed = playElapsed.get() + tickSeconds * std::max(GIFTiming::clampSpeed(speedScale.get()), 0.1);
    advancePlayhead();
    // The next frames are decoded ahead, so the stage never waits for them.
    const int n = int(frames->size());
    // Asks for the next up to three frames after the selection, wrapping at the end; k < n keeps
    // the current frame from being requested again. With two frames and frame 1 selected, only
    // frame 0 is requested. A negative selection counts as 0.
    for (int k = 1; k <= 3 && k < n; ++k)
        (void)picture(frames->at(std::size_t((std::max(selectedIndex.get(), 0) + k) % n)).url);
}

void GIFCreatorViewModel::advancePlayhead() {
    // The durations in frame order go to GIFTiming::playheadIndex; when it gives no index, the
    // selection stays where it was.
    std::vector<double> d;
    d.reserve(frames->size());
    for (const auto& f : frames.get()) d.push_back(f.duration);
    if (const auto i = GIFTiming::playheadIndex(d, playElapsed.get())) selectedIndex = *i;
}

// ---- adding frames

void GIFCreatorViewModel::appendFrames(std::vector<GIFFrameItem> added) {
    // Returning early keeps an empty addition from moving the selection.
    if (added.empty()) return;
    // The first frames choose the output size (long edge at most 640, never
    // enlarged), so they are not stretched into the default square.
    if (frames->empty() && sizeMode.get() == GIFSizeMode::manual && !manualSizeChosen && manualW.get() == 320 &&
        manualH.get() == 320) {
        for (const GIFFrameItem& f : added)
            if (const auto s = pictureSize(f.url)) {
                const double scale = std::min(1.0, 640.0 / std::max(s->width(), s->height()));
                // The floor of 1 keeps extreme shapes from rounding to zero; 10000×5 gives
                // 640×0.32, stored as 640×1.
                manualW = std::max(1, int(std::lround(s->width() * scale)));
                manualH = std::max(1, int(std::lround(s->height() * scale)));
                break;
            }
    }
    frames.mutate([&](auto& list) { list.insert(list.end(), added.begin(), added.end()); });
    // The selection moves to the last frame, which is the newest added.
    selectedIndex = std::max(int(frames->size()) - 1, 0);
}

// Files with no readable header and files over the memory budget are both refused and named. The
// message prefers the first budget refusal's text; otherwise it lists the unreadable names. When
// all files are accepted, the message is left unchanged.
QStringList GIFCreatorViewModel::appendReadable(const QList<QUrl>& urls) {
    std::vector<GIFFrameItem> added;
    QStringList unreadable;
    QString overBudget;
    // The header is enough to know a picture is there; a file without one would only be a blank frame.
    // One whose whole decode (made when the GIF is saved) would not fit the memory budget is left out too.
    for (const QUrl& u : urls) {
        // Only the header is read here, and a successful read is cached in sizes_.
        const auto size = pictureSize(u);
        if (!size) {
            unreadable << QFileInfo(u.path()).fileName();
        } else if (!MemoryBudget::fits(size->width(), size->height())) {
            unreadable << QFileInfo(u.path()).fileName();
            if (overBudget.isEmpty())
                overBudget = QFileInfo(u.path()).fileName() + QStringLiteral(": ") +
                             MemoryBudget::refusalText(size->width(), size->height());
        } else {
            // New picture frames start at 0.5 s each.
            added.push_back(GIFFrameItem::make(u, 0.5));
        }
    }
    // The readable files are added in one change even when others are refused.
    appendFrames(std::move(added));
    if (!overBudget.isEmpty()) message = QStringLiteral("Not added \u00b7 ") + overBudget;
    else if (!unreadable.isEmpty()) message = notAddedNote(unreadable);
    return unreadable;
}

// The returned names are dropped; appendReadable has already set the message when there are any.
void GIFCreatorViewModel::addFrames(const QList<QUrl>& urls) { appendReadable(urls); }

namespace {
// The containers the movie reader opens.
const QStringList& movieSuffixes() {
    // Compared against the lowercased suffix, so "MOV" counts too.
    static const QStringList movies = {"mov", "mp4", "m4v", "mpeg", "mpg", "avi", "mkv", "webm"};
    return movies;
}
}  // namespace

bool GIFCreatorViewModel::isMovieURL(const QUrl& url) {
    return movieSuffixes().contains(QFileInfo(url.path()).suffix().toLower());
}

QString GIFCreatorViewModel::movieFileFilter() {
    QStringList patterns;
    for (const QString& suffix : movieSuffixes()) patterns << QStringLiteral("*.") + suffix;
    return QStringLiteral("Movies (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

void GIFCreatorViewModel::handleDroppedURL(const QUrl& url) {
    if (isMovieURL(url)) {
        // A drop always uses 48 frames, 10 fps and a 640 long edge, whatever the panel holds.
        importMovie(url, GIFMovieOptions{48, 10, 640}, true);
        return;
    }
    // "Added …" appears only when the file was accepted; otherwise appendReadable's refusal note
    // stays.
    if (appendReadable({url}).isEmpty()) message = QStringLiteral("Added ") + QFileInfo(url.path()).fileName();
}

void GIFCreatorViewModel::importMovie(const QUrl& movie) {
    GIFMovieOptions o;
    o.maxFrames = movieMaxFrames.get();
    o.fps = movieFPS.get();
    // The long edge is the larger of the manual size and 640, so a 1000×500 manual size extracts
    // frames at 1000.
    o.maxLongEdge = double(std::max({manualW.get(), manualH.get(), 640}));
    importMovie(movie, o, false);
}

void GIFCreatorViewModel::importMovie(const QUrl& movie, const GIFMovieOptions& options, bool fromDrop) {
    // Only one import runs at a time; a second request is refused, not queued.
    if (isImportingMovie.get()) {
        message = QStringLiteral("A movie is already being imported");
        return;
    }
    isImportingMovie = true;
    message = fromDrop ? QStringLiteral("Extracting frames\u2026") : QStringLiteral("Extracting frames from movie\u2026");
    // A fresh Job per import; the delivery compares importJob_ with it to recognise its own
    // result.
    auto job = std::make_shared<Job>();
    importJob_ = job;
    importProgress = 0.0;
    progressTimer_.start();
    // The extractor is copied so the worker never touches members; the worker captures only
    // values, the shared job and a QPointer.
    const GIFMovieExtractor extract = extractor_;
    QPointer<GIFCreatorViewModel> self(this);
    executor_->run(this, [job, extract, movie, options, fromDrop, self]() -> WorkExecutor::Delivery {
        std::vector<std::pair<QUrl, double>> result;
        QString error;
        try {
            // total is floored at 1, and the callback returns false once cancelled, which asks the
            // extractor to stop.
            result = extract(movie, options, [job](int done, int total) {
                job->total = std::max(total, 1);
                job->done = done;
                return !job->cancelled.load();
            });
        } catch (const std::exception& e) {
            // Only std::exception is caught; its text is shown as is for a drop and with a prefix
            // otherwise.
            error = QString::fromUtf8(e.what());
        }
        return [self, job, result, error, movie, fromDrop] {
            // Dropped when the object is gone or a different job is current; otherwise the import
            // state is cleared before anything else.
            if (!self || self->importJob_ != job) return;
            self->importJob_.reset();
            self->importProgress = std::nullopt;
            self->isImportingMovie = false;
            // Cancellation is checked before the error and the result, so a cancelled import adds
            // no frames even if the extractor returned some.
            if (job->cancelled) {
                self->message = QStringLiteral("Movie import cancelled");
                return;
            }
            if (!error.isEmpty()) {
                self->message = fromDrop ? error : QStringLiteral("Movie import failed: ") + error;
                return;
            }
            std::vector<GIFFrameItem> added;
            // Each returned pair becomes a frame with the extractor's delay instead of the 0.5 s
            // default.
            for (const auto& [url, delay] : result) added.push_back(GIFFrameItem::make(url, delay));
            self->appendFrames(std::move(added));
            const QString name = QFileInfo(movie.path()).fileName();
            self->message = fromDrop ? QStringLiteral("Dropped movie \u2192 %1 frames").arg(result.size())
                                     : QStringLiteral("Imported %1 frames from %2").arg(result.size()).arg(name);
        };
    });
}

void GIFCreatorViewModel::cancelImport() {
    if (importJob_) importJob_->cancelled = true;
}

void GIFCreatorViewModel::pollProgress() {
    // Fractions come from the atomic counters, with the divisor floored at 1.
    if (exportJob_) exportProgress = double(exportJob_->done) / std::max(1, exportJob_->total.load());
    if (importJob_) importProgress = double(importJob_->done) / std::max(1, importJob_->total.load());
    // Deliveries reset the jobs; once both are gone the timer stops. The progress values
    // themselves are reset to nullopt in the deliveries.
    if (!exportJob_ && !importJob_) progressTimer_.stop();
}

// ---- sheets

void GIFCreatorViewModel::openDurationSheet() {
    // The draft starts at the selected frame's duration, or 0.5 with no selection.
    durationDraft = hasSelection() ? frames->at(std::size_t(selectedIndex.get())).duration : 0.5;
    showDurationSheet = true;
}

void GIFCreatorViewModel::applyDuration() {
    if (hasSelection()) {
        // The duration is clamped by GIFTiming, and the message shows the frame number 1-based
        // with two decimals. The sheet closes even with no selection.
        const double d = GIFTiming::clampDuration(durationDraft.get());
        const int i = selectedIndex.get();
        frames.mutate([&](auto& list) { list[std::size_t(i)].duration = d; });
        message = QString::asprintf("Frame %d \u2192 %.2fs", i + 1, d);
    }
    showDurationSheet = false;
}

void GIFCreatorViewModel::applyDurationToAll() {
    // Every frame gets the same clamped value in one change.
    const double d = GIFTiming::clampDuration(durationDraft.get());
    frames.mutate([&](auto& list) {
        for (auto& f : list) f.duration = d;
    });
    showDurationSheet = false;
    message = QString::asprintf("All frames \u2192 %.2fs", durationDraft.get());
}

void GIFCreatorViewModel::transitionDone() {
    message = QStringLiteral("Transition: ") + rawValue(transition.get());
    showTransitionPicker = false;
}

void GIFCreatorViewModel::chooseSceneFrame(GIFSceneFrameKind kind) {
    sceneFrame = kind;
    message = kind == GIFSceneFrameKind::none
                  ? QStringLiteral("Scene frame off")
                  : QStringLiteral("Scene frame: ") + title(kind) + QStringLiteral(" \u2014 animation plays inside");
}

// ---- output

QSize GIFCreatorViewModel::resolvedOutputSize() const {
    std::vector<std::optional<QSize>> sizes;
    // Manual mode needs no picture sizes, so no headers are read. Other modes pass one optional
    // size per frame, nullopt for an unreadable one, to GIFComposition.
    if (sizeMode.get() != GIFSizeMode::manual)
        for (const auto& f : frames.get()) sizes.push_back(pictureSize(f.url));
    return GIFComposition::resolvedOutputSize(sizeMode.get(), manualW.get(), manualH.get(), sizes);
}

GIFComposition::Settings GIFCreatorViewModel::compositionSettings() const {
    GIFComposition::Settings settings;
    // The canvas is resolved exactly as the export resolves it; the selection and frame count
    // travel with the caption settings.
    settings.canvas = resolvedOutputSize();
    settings.caption.text = gifText.get();
    settings.caption.fontName = fontName.get();
    settings.caption.outline = outline.get();
    settings.caption.align = align.get();
    settings.caption.opacity = textOpacity.get();
    settings.caption.currentOnly = applyTextToCurrentOnly.get();
    settings.caption.marquee = marqueeEnabled.get();
    settings.selectedIndex = selectedIndex.get();
    settings.frameCount = int(frames->size());
    settings.scene = sceneFrame.get();
    return settings;
}

QString GIFCreatorViewModel::sizeSummary() const {
    const QSize s = resolvedOutputSize();
    return QStringLiteral("Output %1\u00d7%2 px \u00b7 %3 frames").arg(s.width()).arg(s.height()).arg(frames->size());
}

void GIFCreatorViewModel::exportGIF(const QString& path) {
    // isExporting means exportProgress holds a value, so only one export runs at a time.
    if (isExporting()) {
        message = QStringLiteral("A GIF is already being saved");
        return;
    }
    const QSize size = resolvedOutputSize();
    // Frames are composed and written one batch at a time, so only the size of one frame is limited.
    if (qint64(size.width()) * size.height() > GIFComposition::maxFramePixels) {
        message = QStringLiteral("Output %1\u00d7%2 px is too large to save as a GIF").arg(size.width()).arg(size.height());
        return;
    }
    const GIFComposition::Settings settings = compositionSettings();
    // Settings, frames, effect, loop and speed are copied into locals, so edits made during the
    // save do not reach the worker.
    const std::vector<GIFFrameItem> list = frames.get();
    const GIFTransitionEffect effect = transition.get();
    // "Loop forever" writes 0 (so does a negative count); off with no repeats
    // leaves the loop out, so the file plays once.
    const std::optional<int> loop = loopForever.get() || loopCount.get() < 0 ? std::optional<int>(0)
                                    : loopCount.get() == 0                  ? std::nullopt
                                                                            : std::optional<int>(loopCount.get());
    const double speed = speedScale.get();
    // The success text is built before the run; the worker later recognises success because only a
    // success result begins with it.
    QString done = QStringLiteral("Saved GIF %1\u00d7%2 \u00b7 loop %3 \u00b7 %4\u00d7 \u00b7 %5")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(loopForever.get() ? QStringLiteral("\u221e") : QString::number(std::max(loopCount.get(), 0)))
                       .arg(shortestNumber(speed))
                       .arg(rawValue(effect));
    if (settings.scene != GIFSceneFrameKind::none) done += QStringLiteral(" \u00b7 ") + title(settings.scene);

    auto job = std::make_shared<Job>();
    // One step beyond the frame count, so the bar stays below full after the last frame is loaded,
    // while writing finishes.
    job->total = int(list.size()) + 1;
    exportJob_ = job;
    exportProgress = 0.0;
    message = QStringLiteral("Saving GIF\u2026");
    progressTimer_.start();
    QPointer<GIFCreatorViewModel> self(this);
    executor_->run(this, [job, list, settings, effect, loop, speed, path, done, self]() -> WorkExecutor::Delivery {
        QString result;
        QStringList leftOut;
        GIFFrameSource source;
        source.count = int(list.size());
        // The exporter calls this inside the worker lambda, which is why list and leftOut are
        // captured by reference. An unreadable frame is named, with its reason in parentheses when
        // there is one, and yields a null QImage.
        source.image = [&](int i) {
            QString why;
            const QImage picture = GIFFrameImages::load(list[std::size_t(i)].url, &why);
            // Progress counts frames loaded so far.
            job->done = i + 1;
            if (picture.isNull()) {
                leftOut << QFileInfo(list[std::size_t(i)].url.path()).fileName() +
                               (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')'));
                return QImage();
            }
            return GIFComposition::composeFrame(picture, i, settings);
        };
        // Left-out frames take their delays with them; the others keep their own.
        source.delay = [&](int i) { return list[std::size_t(i)].duration; };
        // The exporter polls this to stop on cancelExport or on destruction.
        source.cancelled = [&] { return job->cancelled.load(); };
        try {
            const GIFExportResult r = GIFExporter().exportGIF(source, settings.canvas, path, effect, loop, speed);
            // Order matters: cancellation first, then zero frames written, otherwise success plus
            // any left-out note.
            if (r.cancelled) result = QStringLiteral("Save cancelled");
            else if (r.framesWritten == 0) result = QStringLiteral("Could not load frames");
            else result = done + leftOutNote(leftOut);
        } catch (const GIFWriteError& e) {
            // Only GIFWriteError is caught, and its text becomes the message.
            result = QString::fromUtf8(e.what());
        }
        // Frames left out unread are in the file as far as they can ever be.
        const bool written = result.startsWith(done);
        return [self, job, result, written, list] {
            // A stale or orphaned delivery does nothing.
            if (!self || self->exportJob_ != job) return;
            self->exportJob_.reset();
            self->exportProgress = std::nullopt;
            self->message = result;
            if (written) self->savedFrames_ = list;
        };
    });
}

void GIFCreatorViewModel::cancelExport() {
    if (exportJob_) exportJob_->cancelled = true;
}

// ---- editor round trip

void GIFCreatorViewModel::editFrameInEditor(int index) {
    // An out-of-range index is ignored. Playback and paint mode stop and a new sessionToken is
    // made even when the link cannot open the editor.
    if (index < 0 || index >= int(frames->size())) return;
    playing = false;
    paintMode = false;
    sessionToken = QUuid::createUuid();
    if (!link_.openFrameInEditor) {
        message = QStringLiteral("Editing frames in the editor is not available here");
        return;
    }
    link_.openFrameInEditor(frames->at(std::size_t(index)).url, index);
}

void GIFCreatorViewModel::absorbReturnedFrameIfNeeded() {
    // Each link function may be empty and is checked before it is called.
    if (!link_.pendingFrame) return;
    const auto pending = link_.pendingFrame();
    if (!pending) return;
    const auto [url, index] = *pending;
    // An in-range index replaces that frame's file, and originalURL is set only the first time, so
    // repeated edits still point back to the first file. Any other index appends a new 0.5 s
    // frame.
    if (index >= 0 && index < qint64(frames->size())) {
        frames.mutate([&](auto& list) {
            GIFFrameItem& f = list[std::size_t(index)];
            if (!f.originalURL) f.originalURL = f.url;
            f.url = url;
        });
        selectedIndex = int(index);
        message = QStringLiteral("Frame %1 updated from Editor").arg(index + 1);
    } else {
        appendFrames({GIFFrameItem::make(url, 0.5)});
        message = QStringLiteral("Frame added from Editor");
    }
    // Clearing the pending frame keeps the next call from absorbing the same frame twice.
    if (link_.clearPendingFrame) link_.clearPendingFrame();
}

// ---- favourites

namespace {

// True when the file lies under Folders::temporaryRoot, either by absolute path or, when the file
// exists, by canonical path, so links into the root count. The trailing slash keeps a sibling such
// as "root2" from matching "root". An empty root or a non-local URL gives false.
bool insideTemporaryRoot(const QUrl& url) {
    const QString root = Folders::temporaryRoot();
    if (root.isEmpty() || !url.isLocalFile()) return false;
    const QString rootPath = QDir(root).absolutePath() + QLatin1Char('/');
    const QFileInfo file(url.toLocalFile());
    const QString real = file.canonicalFilePath();
    const QString realRoot = QFileInfo(root).canonicalFilePath() + QLatin1Char('/');
    return file.absoluteFilePath().startsWith(rootPath) || (!real.isEmpty() && real.startsWith(realRoot));
}

// Copies `source` into `folder` under a new name; the copy's URL, or the reason it failed.
std::pair<QUrl, QString> keepCopy(const QUrl& source, const QString& folder) {
    // The whole file is read into memory; an unreadable or empty file is refused with a reason.
    QFile in(source.toLocalFile());
    if (!in.open(QIODevice::ReadOnly)) return {QUrl(), in.errorString()};
    const QByteArray bytes = in.readAll();
    if (bytes.isEmpty()) return {QUrl(), QStringLiteral("the picture is empty")};
    if (!QDir().mkpath(folder)) return {QUrl(), QStringLiteral("the favourites folder cannot be made")};
    QString suffix = QFileInfo(source.path()).suffix().toLower();
    // The suffix is kept only when it has 1–5 lowercase letters or digits: "jpeg" stays, while an
    // empty or unusual suffix becomes "png".
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
    if (!plain.match(suffix).hasMatch()) suffix = QStringLiteral("png");
    // A UUID name means repeated favourites never overwrite one another.
    const QString path = QDir(folder).filePath(QStringLiteral("favorite-") +
                                               QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                               QLatin1Char('.') + suffix);
    QString error, reason;
    // The writer's reason is preferred over its raw error when both exist.
    if (!FileOps::writeFileAtomically(path, bytes, &error, &reason)) return {QUrl(), reason.isEmpty() ? error : reason};
    return {QUrl::fromLocalFile(path), QString()};
}

}  // namespace

QString GIFCreatorViewModel::standardFavoritesFolder() {
    QString base = Folders::applicationSupport();
    // The home folder is used when no support folder is known.
    if (base.isEmpty()) base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("QuilmarStudio/GIFFavorites"));
}

void GIFCreatorViewModel::addToFavorites(int index) {
    if (index < 0 || index >= int(frames->size())) return;
    const QUrl url = frames->at(std::size_t(index)).url;
    // A file already listed is left alone.
    if (favorites->contains(url)) return;
    // Files outside the temporary root are listed as they are, with no copy.
    if (!insideTemporaryRoot(url)) return listFavorite(url);
    // A temporary file copied before is listed through its existing copy.
    if (const auto kept = keptFavorites_.constFind(url); kept != keptFavorites_.constEnd()) return listFavorite(*kept);
    // A copy already on its way ignores a second request.
    if (keepingFavorites_.contains(url)) return;
    keepingFavorites_.insert(url);
    QPointer<GIFCreatorViewModel> self(this);
    executor_->run(this, [self, url, folder = favoritesFolder_]() -> WorkExecutor::Delivery {
        const auto [kept, failure] = keepCopy(url, folder);
        return [self, url, kept, failure] {
            if (!self) return;
            self->keepingFavorites_.remove(url);
            // An empty kept URL marks a failed copy, and the failure reason is shown.
            if (kept.isEmpty()) {
                self->message = QStringLiteral("Not added to Favorites \u00b7 ") + QFileInfo(url.path()).fileName() +
                                QStringLiteral(": ") + failure;
                return;
            }
            // Remembering the mapping lets a later add of the same temporary file reuse this copy.
            self->keptFavorites_.insert(url, kept);
            self->listFavorite(kept);
        };
    });
}

void GIFCreatorViewModel::listFavorite(const QUrl& url) {
    if (favorites->contains(url)) return;
    // Newest first, saved to defaults_ at once.
    favorites.mutate([&](auto& list) { list.prepend(url); });
    GIFFavoritesStore::save(*defaults_, favorites.get());
}

void GIFCreatorViewModel::addFavoriteFrame(const QUrl& url) {
    // An unreadable file keeps the note that names it.
    if (appendReadable({url}).isEmpty()) message = QStringLiteral("Added from Favorites");
}

void GIFCreatorViewModel::addRecentFolder(const QUrl& folder) {
    // Chosen twice, a folder is listed twice, newest first.
    recentFolders.mutate([&](auto& list) { list.prepend(folder); });
    // The list is saved immediately after each change.
    GIFFavoritesStore::saveFolders(*defaults_, recentFolders.get());
}

// ---- pictures

QImage GIFCreatorViewModel::picture(const QUrl& url) const {
    // A hit returns the cached image. A miss starts a decode and returns null; the view redraws
    // when picturesLoaded is bumped.
    if (const QImage* cached = pictures_.object(url)) return *cached;
    requestPicture(url);
    return {};
}

void GIFCreatorViewModel::keepPicture(const QUrl& url, const QImage& image) const {
    // Cost is in KiB with a minimum of 1, matching the cache limit's units, and the cache takes
    // ownership of the new QImage. A null image is cached too (cost 1), so a failed decode is not
    // requested again.
    pictures_.insert(url, new QImage(image), int(std::max<qsizetype>(image.sizeInBytes() / 1024, 1)));
}

std::optional<QSize> GIFCreatorViewModel::pictureSize(const QUrl& url) const {
    // The invalid QSize that requestPicture stores after a failed decode answers nullopt without
    // reading the file again.
    if (const auto it = sizes_.constFind(url); it != sizes_.constEnd())
        return it->isValid() ? std::optional<QSize>(*it) : std::nullopt;
    // On a miss the header is read; only a successful size is stored, so header failures are tried
    // again next time.
    auto s = GIFFrameImages::size(url);
    if (s) sizes_.insert(url, *s);
    return s;
}

void GIFCreatorViewModel::requestPicture(const QUrl& url) const {
    // loading_ stops duplicate requests for a URL while one is in flight.
    if (loading_.contains(url)) return;
    loading_.insert(url);
    // const_cast is needed because picture() is const; the QPointer guards the delivery.
    QPointer<GIFCreatorViewModel> self(const_cast<GIFCreatorViewModel*>(this));
    executor_->run(self.data(), [url, self]() -> WorkExecutor::Delivery {
        QSize full;
        QString failure;
        // Decoded at a long edge of at most 2048 for the screen, while the full pixel size is
        // reported through full.
        const QImage img = GIFFrameImages::display(url, displayLongEdge, &full, &failure);
        return [self, url, img, full, failure] {
            if (!self) return;
            self->loading_.remove(url);
            self->keepPicture(url, img);
            // The full size is stored, not the display size, so pictureSize reports the file's own
            // pixels.
            self->sizes_.insert(url, img.isNull() ? QSize() : full);  // invalid when it could not be read
            if (img.isNull() && !failure.isEmpty())
                self->message = QFileInfo(url.path()).fileName() + QStringLiteral(" not shown: ") + failure;
            // Bumped even on failure, so the views redraw.
            self->picturesLoaded = self->picturesLoaded.get() + 1;
        };
    });
}

// ---- painting

void GIFCreatorViewModel::stampPaint(QPointF at, std::optional<QPointF> from) {
    if (!hasSelection()) return;
    const GIFFrameItem& frame = frames->at(std::size_t(selectedIndex.get()));
    // Stroke state is rebuilt when the frame index, id or file differs from the current stroke.
    // Radius and colour are fixed at stroke start; the radius is clamped to 0.5…4096, and a
    // non-finite radius becomes 12.
    if (strokeFrame_ != selectedIndex.get() || strokeFrameId_ != frame.id || strokeSource_ != frame.url) {
        const QImage base = picture(frame.url);
        // picture() has already requested the decode, so a later dab can start the stroke.
        if (base.isNull()) return;  // not loaded (yet): nothing to paint on
        strokeFrame_ = selectedIndex.get();
        strokeFrameId_ = frame.id;
        strokeSource_ = frame.url;
        strokeImage_ = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        strokeDabs_.clear();
        strokeRadius_ = std::isfinite(paintRadius.get()) ? std::clamp(paintRadius.get(), 0.5, 4096.0) : 12.0;
        strokeColor_ = paintColor.get();
    }
    const double r = strokeRadius_;
    std::vector<QPointF> centres;
    // A single point makes one dab. A segment places dabs every 0.4 r (at least 1 px), both ends
    // included, with at most 100000 steps; at r = 12 and d = 24 the step is 4.8, so k = 5 and six
    // dabs.
    if (!from) centres.push_back(at);
    else {
        const double d = std::hypot(at.x() - from->x(), at.y() - from->y());
        const double step = std::max(0.4 * r, 1.0);
        const int k = std::max(1, int(std::min(d / step, 100000.0)));
        for (int j = 0; j <= k; ++j) centres.push_back(*from + (at - *from) * (double(j) / k));
    }
    const QSize full = pictureSize(strokeSource_).value_or(strokeImage_.size());
    // Dab centres are in full-picture pixels, but strokeImage_ may be the downscaled display
    // picture: a 4096-wide file shown at 2048 gives scale 0.5, so radius 12 is drawn as 6.
    const double scale = full.width() > 0 ? double(strokeImage_.width()) / full.width() : 1.0;
    QPainter p(&strokeImage_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(strokeColor_);
    for (const QPointF& c : centres) {
        p.drawEllipse(c * scale, r * scale, r * scale);
        // Unscaled centres are kept for the full-resolution repaint when the stroke ends.
        strokeDabs_.push_back(c);
    }
    lastPaintPt = at;
    // Bumped so the stage redraws with the preview.
    picturesLoaded = picturesLoaded.get() + 1;  // the stage shows the stroke
}

void GIFCreatorViewModel::endPaintStroke() {
    lastPaintPt = std::nullopt;
    // No stroke or no dabs: the stroke state is reset and nothing is saved.
    if (strokeFrame_ < 0 || strokeDabs_.empty()) {
        strokeFrame_ = -1;
        return;
    }
    const QUuid id = strokeFrameId_;
    const QUrl source = strokeSource_;
    // The dabs are moved out and strokeDabs_ is cleared afterwards, leaving it empty.
    const std::vector<QPointF> dabs = std::move(strokeDabs_);
    const double r = strokeRadius_;
    const QColor colour = strokeColor_;
    const QImage preview = strokeImage_;
    strokeDabs_.clear();
    // The generation lets only the latest stroke's delivery clear strokeFrame_, so an older save
    // finishing late leaves a newer stroke alone.
    const quint64 generation = ++paintGeneration_;
    QPointer<GIFCreatorViewModel> self(this);
    executor_->run(this, [self, id, source, dabs, r, colour, preview, generation]() -> WorkExecutor::Delivery {
        // The dabs are repainted on a fresh full-size load at their unscaled centres and radius.
        QImage img = GIFFrameImages::load(source);
        QString path, error;
        if (!img.isNull()) {
            img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            for (const QPointF& c : dabs) p.drawEllipse(c, r, r);
            p.end();
            const QByteArray png = GIFFrameImages::png(img);
            const QString folder = Folders::makeTemporaryFolder(QStringLiteral("gif-paint-"), &error);
            // An encoding failure overrides any folder error; a failed write clears path, which
            // selects the failure branch below.
            if (png.isEmpty()) error = QStringLiteral("The painted frame could not be encoded");
            else if (!folder.isEmpty()) {
                path = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".png");
                if (!FileOps::writeFileAtomically(path, png, &error)) path.clear();
            }
        } else {
            error = QStringLiteral("The frame's picture could not be read");
        }
        return [self, id, source, path, error, preview, generation] {
            if (!self) return;
            if (self->paintGeneration_ == generation) self->strokeFrame_ = -1;
            if (path.isEmpty()) {
                // The frame keeps the file it had.
                self->message = QStringLiteral("Paint not saved: ") + error;
                // Bumped so the stage stops showing the unsaved preview.
                self->picturesLoaded = self->picturesLoaded.get() + 1;
                return;
            }
            const QUrl url = QUrl::fromLocalFile(path);
            // The preview is cached under the new URL so the painted frame shows without a decode,
            // and any size entry is dropped so the next pictureSize reads the new file's header.
            self->keepPicture(url, preview);
            self->sizes_.remove(url);
            // Only frames with the same id that still point at the painted file are repointed; a
            // frame removed or replaced meanwhile keeps its state.
            self->frames.mutate([&](auto& list) {
                for (auto& f : list)
                    if (f.id == id && f.url == source) {
                        if (!f.originalURL) f.originalURL = f.url;
                        f.url = url;
                    }
            });
        };
    });
}

void GIFCreatorViewModel::editFramePicture(int index, std::function<QImage(const QImage&)> transform) {
    if (index < 0 || index >= int(frames->size())) return;
    // The frame is copied so the worker uses its file as it was at the request.
    const GIFFrameItem frame = frames->at(std::size_t(index));
    QPointer<GIFCreatorViewModel> self(this);
    executor_->run(this, [self, frame, transform]() -> WorkExecutor::Delivery {
        QString error, path;
        const QImage source = GIFFrameImages::load(frame.url);
        const QImage image = source.isNull() ? QImage() : transform(source);
        // A null load or a null transform result gives an empty delivery, with no message.
        if (image.isNull()) return [] {};  // nothing to show: the frame stays as it was
        const QByteArray png = GIFFrameImages::png(image);
        // An empty PNG skips the folder, leaving both path and error empty, so the delivery
        // changes nothing.
        const QString folder = png.isEmpty() ? QString() : Folders::makeTemporaryFolder(QStringLiteral("gif-edit-"), &error);
        if (!folder.isEmpty()) {
            path = QDir(folder).filePath(
                QStringLiteral("gif-%1.png").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
            if (!FileOps::writeFileAtomically(path, png, &error)) path.clear();
        }
        return [self, frame, path, error] {
            if (!self) return;
            if (path.isEmpty()) {
                // A message is set only when there is error text.
                if (!error.isEmpty()) self->message = error;
                return;
            }
            const QUrl url = QUrl::fromLocalFile(path);
            // As with painting, only a frame with the same id and the same file is repointed,
            // keeping its first file as originalURL.
            self->frames.mutate([&](auto& list) {
                for (auto& f : list)
                    if (f.id == frame.id && f.url == frame.url) {
                        if (!f.originalURL) f.originalURL = f.url;
                        f.url = url;
                    }
            });
        };
    });
}
