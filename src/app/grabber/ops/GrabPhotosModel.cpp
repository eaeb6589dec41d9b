/*
 * Drives the Grab Photos screen. discover() resolves the typed address and runs
 * WebGalleryGrabber's discovery on a worker. Its delivery stores the candidates with every id
 * selected, then chains startThumbnails(), which fetches and shrinks previews up to eight at a
 * time. grab() copies the current selection into the candidates and runs the grabber's full grab
 * on a worker, queuing each event to handle() on the model's thread as it happens. Both runs share
 * isBusy, which refuses a second run, and a cancel flag that is replaced at each start. The gone_
 * flag, set by the destructor, stops workers whose model is gone.
 */
#include "app/grabber/ops/GrabPhotosModel.h"

#include "app/core/AppSettings.h"
#include "app/core/OutsideText.h"
#include "app/core/PictureGate.h"
#include "app/grabber/ops/WebGalleryGrabber.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ThumbnailDecoder.h"
#include "platform/net/HttpClient.h"
#include "platform/system/Folders.h"
#include "platform/system/SafeFileRead.h"
#include "platform/tasks/WorkExecutor.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

namespace {

QString describe(const std::exception& e) { return QString::fromUtf8(e.what()); }

using Flag = std::shared_ptr<std::atomic<bool>>;

// Any exception from the read or the request yields empty bytes, which thumbnailOf answers with a
// null image, so one bad preview never fails the run. A local file is read under the same size cap
// as a download.
QByteArray fetchThumbnailBytes(const QUrl& url, bool pagePrivate, const std::function<bool()>& stop) {
    try {
        if (url.isLocalFile()) {
            const auto read = SafeFileRead::readFile(url.toLocalFile(), WebGalleryGrabber::maxThumbnailSourceBytes);
            return read.ok() ? read.bytes : QByteArray();
        }
        net::HttpRequest request;
        request.url = url;
        request.timeoutSeconds = 60;
        request.maxBytes = WebGalleryGrabber::maxThumbnailSourceBytes;
        // Non-public addresses are allowed only when the page itself was reached at one; otherwise
        // previews come from public addresses alone.
        request.addresses = pagePrivate ? net::AddressPolicy::any : net::AddressPolicy::publicOnly;
        request.isCancelled = stop;
        return net::perform(request).body;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

// With no executor given, the shared standard one is used; the model keeps a reference to it for
// its whole life.
GrabPhotosModel::GrabPhotosModel(StatusSink editorStatus, WorkExecutor* executor)
    : editorStatus_(std::move(editorStatus)), executor_(executor ? *executor : WorkExecutor::standard()) {}

// Every worker captured its own pointer to this flag, so setting it here reaches runs still under
// way, and their halted checks stop them.
GrabPhotosModel::~GrabPhotosModel() { gone_->store(true); }

void GrabPhotosModel::hydrateDefaultDestination() {
    // A folder already set, chosen or hydrated earlier, is left alone.
    if (outputFolder.get()) return;
    const QUrl folder = AppSettings::resolvedDefaultGrabFolder();
    outputFolder = folder;
    QDir().mkpath(folder.toLocalFile());  // a failure shows when the grab writes
}

void GrabPhotosModel::useChosenFolder(const QUrl& folder) {
    outputFolder = folder;
    AppSettings::setDefaultGrabFolder(folder);
    appendLog(QStringLiteral("Output: ") + QDir::cleanPath(folder.toLocalFile()));
}

void GrabPhotosModel::appendLog(const QString& line) {
    // Format marks and control characters other than tab are stripped and the text is cut by
    // OutsideText::cut. The oldest lines are then dropped so at most maxLogLines (400) remain; at
    // 400 lines, one append removes one line from the front.
    logLines.mutate([&line](QStringList& lines) {
        lines.append(OutsideText::cut(WebGalleryGrabber::withoutFormatMarks(line)));
        if (lines.size() > maxLogLines) lines.remove(0, lines.size() - maxLogLines);
    });
}

std::optional<QUrl> GrabPhotosModel::resolvedPageURL() const {
    const QString text = pageURLText.get().trimmed();
    // Text starting with a slash is taken as a local path, e.g. "/tmp/page.html" becomes a file
    // URL; anything else must parse in strict mode.
    if (!text.startsWith(QLatin1String("file:")) && text.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(text);
    const QUrl url(text, QUrl::StrictMode);
    // Blank text counts as no address, whatever QUrl makes of it.
    if (text.isEmpty() || !url.isValid()) return std::nullopt;
    return url;
}

WebGalleryGrabOptions GrabPhotosModel::options() const {
    // Follows the field order of WebGalleryGrabOptions: format, long edge, quality, skip existing,
    // junk filter, minimum bytes, then the per-grab cap read from settings.
    return {format.get(),    maxLongEdge.get(), jpegQuality.get(),
            skipExisting.get(), ignoreJunk.get(), minFileBytes, AppSettings::grabMaxImages()};
}

// Ends a run on the model's thread: the text becomes the status, is logged with an "Error: "
// prefix, and isBusy is cleared so a new run may start.
void GrabPhotosModel::failRun(const QString& description) {
    status = description;
    appendLog(QStringLiteral("Error: ") + description);
    isBusy = false;
}

void GrabPhotosModel::discover() {
    // A call while a run is under way is ignored; canDiscover gives the view the same test.
    if (isBusy.get()) return;
    const auto url = resolvedPageURL();
    if (!url) {
        status = QStringLiteral("Invalid URL");
        return;
    }
    isBusy = true;
    // Discovery's share of the progress bar is 0.05 here, 0.15 once candidates arrive and 0.2 when
    // the thumbnails are done.
    progress = 0.05;
    status = QStringLiteral("Discovering\u2026");
    appendLog(QStringLiteral("Discover ") + url->toString(QUrl::FullyEncoded));
    const auto opts = options();
    // A fresh flag for each run: a cancel stored in an earlier run's flag cannot stop this one,
    // and the worker keeps its own pointer to this one.
    runCancelled_ = std::make_shared<std::atomic<bool>>(false);
    // Everything the worker needs is copied into the capture; it touches the model only through
    // the closure it returns.
    executor_.run(this, [this, url = *url, opts, gone = gone_, stop = runCancelled_]() -> WorkExecutor::Delivery {
        try {
            // The grabber stops when the model is destroyed or cancel() was called.
            WebGalleryGrabber grabber([gone, stop] { return gone->load() || stop->load(); });
            auto list = grabber.discover(url, opts);
            const bool pagePrivate = grabber.pageIsPrivate();
            // foundCount is the total before discover() trimmed the list, so the text can read
            // "Found 900 image(s), kept the first 500" when the list was cut.
            const QString found = WebGalleryGrabber::foundText(grabber.foundCount(), list.size());
            QSet<QString> ids;
            ids.reserve(qsizetype(list.size()));
            // Every candidate starts out selected.
            for (const auto& c : list) ids.insert(c.id);
            return [this, list = std::move(list), ids = std::move(ids), found, pagePrivate]() mutable {
                candidates = list;
                selectedIDs = std::move(ids);
                status = found;
                appendLog(found);
                progress = 0.15;
                // Thumbnails start from inside the delivery, so isBusy stays true from discovery
                // through the previews; startThumbnails' own delivery clears it.
                startThumbnails(std::move(list), pagePrivate);
            };
        } catch (const std::exception& e) {
            // A cancelled fetch or scan throws its own kind; the user asked for this.
            return [this, text = stop->load() ? QStringLiteral("Discovery cancelled.") : describe(e)] { failRun(text); };
        }
    });
}

void GrabPhotosModel::cancel() {
    // When no run is under way nothing is stored. Each run still ends through its own delivery or
    // failRun.
    if (isBusy.get()) runCancelled_->store(true);
}

void GrabPhotosModel::startThumbnails(std::vector<WebGalleryCandidate> list, bool pagePrivate) {
    // Only the first maxThumbnails (80) candidates, in list order, get a preview fetch; the rest
    // show none.
    if (list.size() > size_t(maxThumbnails)) list.resize(size_t(maxThumbnails));
    executor_.run(this, [this, list = std::move(list), pagePrivate, gone = gone_,
                         stop = runCancelled_]() -> WorkExecutor::Delivery {
        using Pair = std::pair<QString, QImage>;
        // The same stop test the grabber uses: model gone or run cancelled.
        const std::function<bool()> halted = [gone, stop] { return gone->load() || stop->load(); };
        // Up to eight fetches at once on a pool of their own, so the shared
        // pool stays free for renders; their decodes share the memory budget.
        QThreadPool pool;
        pool.setMaxThreadCount(8);
        // Once halted, each remaining item returns a null image at once instead of fetching, so
        // the map finishes quickly.
        const std::function<Pair(const WebGalleryCandidate&)> load = [pagePrivate, halted](const WebGalleryCandidate& c) {
            if (halted()) return Pair{c.id, QImage()};
            return Pair{c.id, thumbnailOf(fetchThumbnailBytes(c.url, pagePrivate, halted), halted)};
        };
        // Blocks this worker until every item is done; the results come back in the list's order,
        // each paired with its candidate id.
        const QList<Pair> results = QtConcurrent::blockingMapped<QList<Pair>>(&pool, list, load);
        // The cancel flag is read when the fetches end, so a cancel that arrives after them does
        // not count.
        return [this, results, cancelled = stop->load()] {
            thumbnails.mutate([&results](QHash<QString, QImage>& map) {
                // Null images are skipped, so the map holds only real previews; an id already
                // present has its image replaced.
                for (const auto& [id, image] : results)
                    if (!image.isNull()) map.insert(id, image);
            });
            progress = 0.2;
            if (cancelled) {
                status = QStringLiteral("Thumbnails cancelled.");
                appendLog(status.get());
            }
            // Clearing isBusy here ends the run that discover() began.
            isBusy = false;
        };
    });
}

QImage GrabPhotosModel::thumbnailOf(const QByteArray& bytes, const std::function<bool()>& isCancelled) {
    if (bytes.isEmpty()) return {};
    // The decode aims at a 144-pixel box, twice the 72-pixel output; the painter below shrinks it
    // the rest of the way.
    constexpr int kBox = 144;
    const auto format = codecs::sniffImageFormat(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                 size_t(bytes.size()));
    // What the decode takes at its peak: a progressive JPEG holds all its
    // coefficients however small the thumbnail.
    const auto need = [&bytes](QSize size) {
        return codecs::thumbnailDecodeBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                            std::size_t(bytes.size()), size, QSize(kBox, kBox));
    };
    // The gate gets the bytes and the need function, which measures the decode's peak for a given
    // image size. When the budget cannot hold it, or on a cancel, there is no admission and no
    // thumbnail.
    const PictureGate::Admission admission = PictureGate::admit(bytes, need, isCancelled);
    if (!admission.admitted()) return {};
    codecs::DecodeOptions bounded;  // no bitmap past the size admitted (a GIF's screen)
    // The pixel cap is the admitted size's area; a 4000×3000 header allows 12 million pixels.
    bounded.maxPixels = double(admission.size->width()) * double(admission.size->height());
    const auto decoded = codecs::decodeThumbnail(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                 size_t(bytes.size()), QSize(kBox, kBox), bounded, isCancelled);
    // A cancelled decode gives nothing; other failures of an unknown format may still go to Qt's
    // reader below.
    if (decoded.failure == codecs::DecodeFailure::Cancelled) return {};
    QImage source;
    PixelBuffer p;
    if (decoded.ok()) {
        // The QImage wraps p's memory without copying, so p is declared outside the branch and
        // lives as long as source.
        p = codecs::toRGBA8(decoded.pixels);
        source = QImage(p.data.data(), p.width, p.height, int(p.bytesPerRow()), QImage::Format_RGBA8888);
    } else if (format == codecs::ImageFormat::Unknown) {
        // Formats only Qt reads: its reader scales while it reads where the format allows.
        QByteArray copy = bytes;
        // QBuffer takes a non-const QByteArray pointer, which the local copy of the const input
        // provides.
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The requested size fits the admitted size into 144×144; e.g. 3000×1000 gives 144×48, and
        // expandedTo keeps a very thin image from scaling to zero.
        reader.setScaledSize(admission.size->scaled(kBox, kBox, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        source = reader.read();
    }
    // A known format whose decode failed, or an unknown one Qt could not read, ends here with no
    // thumbnail.
    if (source.isNull()) return {};
    QImage out(72, 72, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    const double w = source.width(), h = source.height();
    // The factor fits the longer side to 72. For example 144×48 gives s = 0.5, so a 72×24 picture
    // is drawn at y = 24 and centred. The max with 1 keeps the division defined.
    const double s = std::min(72.0 / std::max(w, 1.0), 72.0 / std::max(h, 1.0));
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF((72 - w * s) / 2, (72 - h * s) / 2, w * s, h * s), source);
    return out;
}

void GrabPhotosModel::grab() {
    // Refused while a run is under way, as in discover().
    if (isBusy.get()) return;
    const auto url = resolvedPageURL();
    if (!url) {
        status = QStringLiteral("Invalid URL");
        return;
    }
    isBusy = true;
    std::vector<WebGalleryCandidate> list = candidates.get();
    // The grabber learns the user's choice from each candidate's selected flag, filled here from
    // selectedIDs.
    for (auto& c : list) c.selected = selectedIDs->contains(c.id);
    const auto opts = options();
    const auto folder = outputFolder.get();
    runCancelled_ = std::make_shared<std::atomic<bool>>(false);
    // The QPointer becomes null when the model is destroyed, so steps queued after that are
    // dropped instead of reaching a deleted object.
    QPointer<GrabPhotosModel> self(this);
    executor_.run(this, [self, url = *url, list = std::move(list), folder, opts, gone = gone_,
                         stop = runCancelled_]() -> WorkExecutor::Delivery {
        // Events go to the main thread one by one, in order, while the run goes on.
        const auto post = [self](std::function<void(GrabPhotosModel&)> step) {
            // Queued, so each step runs later on the model's thread in the order posted; self is
            // checked again at that point because the model may have gone in between.
            QMetaObject::invokeMethod(
                self.data(), [self, step = std::move(step)] { if (self) step(*self); }, Qt::QueuedConnection);
        };
        try {
            WebGalleryGrabber grabber([gone, stop] { return gone->load() || stop->load(); });
            grabber.grab(url, list, folder, opts,
                         [&post](const WebGalleryGrabEvent& e) { post([e](GrabPhotosModel& m) { m.handle(e); }); });
            // isBusy is cleared through the same queue, after every event posted before it.
            post([](GrabPhotosModel& m) { m.isBusy = false; });
        } catch (const std::exception& e) {
            // With the flag set, whatever was thrown is reported as the standard cancel text.
            const QString text = stop->load() ? WebGalleryGrabError::cancelled().text() : describe(e);
            post([text](GrabPhotosModel& m) { m.failRun(text); });
        }
        // Everything already went through post, so the delivery has nothing left to do.
        return [] {};
    });
}

void GrabPhotosModel::handle(const WebGalleryGrabEvent& event) {
    if (const auto* s = std::get_if<WebGalleryGrabEvent::Status>(&event.value)) {
        status = s->text;
        appendLog(s->text);
    } else if (const auto* p = std::get_if<WebGalleryGrabEvent::Progress>(&event.value)) {
        progress = p->value;
    } else if (const auto* d = std::get_if<WebGalleryGrabEvent::Discovered>(&event.value)) {
        // The grab reports the list it will fetch. That list replaces the candidates, with all of
        // it selected, only when none had been discovered yet.
        if (candidates->empty()) {
            candidates = d->candidates;
            QSet<QString> ids;
            for (const auto& c : d->candidates) ids.insert(c.id);
            selectedIDs = ids;
        }
    } else if (const auto* saved = std::get_if<WebGalleryGrabEvent::Saved>(&event.value)) {
        appendLog(QStringLiteral("Saved ") + saved->url.fileName());
    } else if (const auto* f = std::get_if<WebGalleryGrabEvent::Finished>(&event.value)) {
        const QString done = f->text();
        status = done;
        appendLog(done);
        // Only the finished summary also goes to the editor's status line, and only when a sink
        // was given.
        if (editorStatus_) editorStatus_(done);
    }
}

void GrabPhotosModel::setSelected(const QString& id, bool on) {
    // Asking for the state it already has returns before mutate, so selectedIDs is left untouched.
    if (selectedIDs->contains(id) == on) return;
    selectedIDs.mutate([&](QSet<QString>& ids) { on ? (void)ids.insert(id) : (void)ids.remove(id); });
}

void GrabPhotosModel::selectAll() {
    QSet<QString> ids;
    for (const auto& c : candidates.get()) ids.insert(c.id);
    selectedIDs = ids;
}

void GrabPhotosModel::selectNone() { selectedIDs = QSet<QString>(); }

bool GrabPhotosModel::canDiscover() const { return !isBusy.get() && !pageURLText.get().trimmed().isEmpty(); }
bool GrabPhotosModel::canGrab() const { return !isBusy.get() && !selectedIDs->isEmpty(); }
bool GrabPhotosModel::canSelectAll() const {
    // Compares counts only: 3 selected of 5 enables it, 5 of 5 does not.
    return !candidates->empty() && size_t(selectedIDs->size()) != candidates->size();
}
bool GrabPhotosModel::canSelectNone() const { return !candidates->empty() && !selectedIDs->isEmpty(); }

QString GrabPhotosModel::selectionText() const {
    return QStringLiteral("Selected %1 of %2").arg(selectedIDs->size()).arg(candidates->size());
}
QString GrabPhotosModel::countText() const {
    return QStringLiteral("%1/%2").arg(selectedIDs->size()).arg(candidates->size());
}
QString GrabPhotosModel::qualityLabel() const {
    // Truncated, not rounded: a quality of 0.929 shows as 92%.
    return QStringLiteral("Quality %1%").arg(qint64(jpegQuality.get() * 100.0));
}
QString GrabPhotosModel::maxLongEdgeLabel() const {
    return maxLongEdge.get() == 0 ? QStringLiteral("Max long edge: original")
                                  : QStringLiteral("Max long edge: %1px").arg(maxLongEdge.get());
}
bool GrabPhotosModel::showsQuality() const {
    return format.get() == GrabOutputFormat::jpeg || format.get() == GrabOutputFormat::webp;
}
QString GrabPhotosModel::folderLine() const {
    // With no folder set yet, shows where the default one would go.
    return outputFolder.get() ? QDir::cleanPath(outputFolder.get()->toLocalFile()) : defaultFolderHint();
}

QString GrabPhotosModel::dimLabel(const WebGalleryCandidate& c) {
    // For example width 800 and height 600 give "800×600"; one side alone gives "w=800" or
    // "h=600".
    if (c.width && c.height) return QStringLiteral("%1\u00d7%2").arg(*c.width).arg(*c.height);
    if (c.width) return QStringLiteral("w=%1").arg(*c.width);
    if (c.height) return QStringLiteral("h=%1").arg(*c.height);
    return QStringLiteral("size unknown");
}

QString GrabPhotosModel::defaultFolderHint() {
    QString path = QDir::cleanPath(AppSettings::resolvedDefaultGrabFolder().toLocalFile());
    const QString home = QDir::cleanPath(Folders::home());
    // Home is replaced by ~ only at a path boundary: with home /home/me, /home/me/Pictures becomes
    // ~/Pictures while /home/meg stays as it is.
    if (path.startsWith(home + QLatin1Char('/'))) path = QLatin1Char('~') + path.mid(home.size());
    return QStringLiteral("Default: ") + path;
}
