/*
 * Fetches a page or reads a saved one, finds its images through GalleryDiscovery, then downloads,
 * decodes, rescales, re-encodes and writes each chosen image to a folder. discoverAll is the
 * shared first step. It records the page address and whether the page was reached at a non-public
 * address, and the later image fetches use both to decide what they may reach. grab() repeats
 * discovery, matches the caller's selection against the fresh list, applies the per-grab cap and
 * runs downloadAndConvert for each image, reporting every step through the send callback. grabAll
 * keeps only the saved paths. The cancel callback is polled by requests and decodes and between
 * images.
 */
#include "app/grabber/ops/WebGalleryGrabber.h"

#include "app/core/PictureGate.h"
#include "app/grabber/model/GalleryDiscovery.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/net/HttpClient.h"
#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"
#include "platform/system/SafeFileRead.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// Whole-request limits in seconds, with images allowed the longest; kIdleTimeout goes into
// idleSeconds beside each of them.
constexpr int kPageTimeout = 60;
constexpr int kHeadTimeout = 60;
constexpr int kImageTimeout = 300;
constexpr int kIdleTimeout = 30;

// Split on the address's own slashes; an escaped one stays inside the name.
QString lastPathComponent(const QUrl& url) {
    // The path is taken percent-encoded so an escaped slash is no separator, and trailing slashes
    // go first; "/a/b%2Fc/" gives "b/c" once decoded.
    QString path = url.path(QUrl::FullyEncoded);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return QUrl::fromPercentEncoding(path.section(QLatin1Char('/'), -1).toUtf8());
}

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

codecs::ImageFormat codecFormat(GrabOutputFormat f) {
    switch (f) {
    case GrabOutputFormat::jpeg: return codecs::ImageFormat::JPEG;
    case GrabOutputFormat::png: return codecs::ImageFormat::PNG;
    case GrabOutputFormat::webp: return codecs::ImageFormat::WebP;
    case GrabOutputFormat::tiff: return codecs::ImageFormat::TIFF;
    }
    return codecs::ImageFormat::JPEG;
}

PixelBuffer scaledToLongEdge(const PixelBuffer& pixels, int maxLongEdge) {
    const int longSide = std::max(pixels.width, pixels.height);
    // No limit (0 or less), or an image already within it, comes back unchanged.
    if (maxLongEdge <= 0 || maxLongEdge >= longSide) return pixels;
    const double f = double(maxLongEdge) / double(longSide);
    // Both sides scale by one factor and round, never below 1: 4000×30 to an edge of 1000 gives
    // 1000×8.
    const int w = std::max(1, int(std::lround(pixels.width * f)));
    const int h = std::max(1, int(std::lround(pixels.height * f)));
    // The view wraps the buffer's memory without copying; the scaled image is a new buffer of its
    // own.
    const QImage view(pixels.data.data(), pixels.width, pixels.height, int(pixels.bytesPerRow()),
                      QImage::Format_RGBA8888);
    const QImage small = view.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGBA8888);
    PixelBuffer out = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    // Copied row by row, taking out.bytesPerRow() bytes from each scan line, so the two buffers'
    // row strides need not match.
    for (int y = 0; y < h; ++y)
        std::copy_n(small.constScanLine(y), out.bytesPerRow(), out.data.data() + out.bytesPerRow() * size_t(y));
    return out;
}

// Keeps a name from outside inside its folder: no separators, control
// characters or leading dots, at most 80 characters as a person counts them.
QString cleanedStem(QString stem) {
    // Separators become "-" and control or format characters are dropped, e.g. "a/b:c" becomes
    // "a-b-c".
    QString out;
    for (QChar c : stem) {
        if (c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('\\'))
            out.append(QLatin1Char('-'));
        else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            out.append(c);
    }
    while (out.startsWith(QLatin1Char('.'))) out.remove(0, 1);
    out = out.trimmed();
    // Counts grapheme clusters, not UTF-16 units, so an emoji or accented letter counts once and
    // the cut at the 80th boundary never splits one.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, out);
    int count = 0;
    for (qsizetype pos = graphemes.toNextBoundary(); pos != -1; pos = graphemes.toNextBoundary()) {
        if (++count == 80) {
            out.truncate(pos);
            break;
        }
    }
    return out;
}

}  // namespace

// A browser-like agent string; in this file only the page request sends it.
QString WebGalleryGrabber::userAgent() {
    return QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X) AppleWebKit/605.1.15 QuilmarStudio/1.0");
}

WebGalleryGrabber::WebGalleryGrabber(IsCancelled isCancelled) : isCancelled_(std::move(isCancelled)) {}

// Tab is the only control character kept, and every format character goes, which keeps invisible
// direction marks out of logs and names.
QString WebGalleryGrabber::withoutFormatMarks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Other_Format && (c.category() != QChar::Other_Control || c == QLatin1Char('\t')))
            out.append(c);
    return out;
}

QString WebGalleryGrabber::candidateName(const QUrl& url) {
    const QString name = withoutFormatMarks(lastPathComponent(url));
    // An address whose path has no last name, such as a bare host with "/", is shown whole and
    // encoded instead.
    return name.isEmpty() ? withoutFormatMarks(url.toString(QUrl::FullyEncoded)) : name;
}

QString WebGalleryGrabber::foundText(std::size_t found, std::size_t kept) {
    // For example found 900 and kept 500 give "Found 900 image(s), kept the first 500"; when
    // nothing was dropped, only the count shows.
    if (kept >= found) return QStringLiteral("Found %1 image(s)").arg(found);
    return QStringLiteral("Found %1 image(s), kept the first %2").arg(found).arg(kept);
}

std::vector<WebGalleryCandidate> WebGalleryGrabber::discover(const QUrl& pageURL, const WebGalleryGrabOptions& options) {
    std::vector<WebGalleryCandidate> list = discoverAll(pageURL, options);
    // The total is kept before the trim so foundText can report both numbers; shrink_to_fit asks
    // to release the dropped entries' memory.
    foundCount_ = list.size();
    if (list.size() > maxCandidates) {
        list.resize(maxCandidates);
        list.shrink_to_fit();
    }
    return list;
}

std::vector<WebGalleryCandidate> WebGalleryGrabber::discoverAll(const QUrl& pageURL, const WebGalleryGrabOptions& options) {
    QByteArray bytes;
    QUrl baseURL = pageURL;
    // Both are reset on every discovery. The image fetches and the local reachability check read
    // them afterwards, so discovery has to run first.
    pageURL_ = pageURL;
    pageIsPrivate_ = false;
    if (pageURL.isLocalFile()) {
        const auto read = SafeFileRead::readFile(pageURL.toLocalFile(), maxPageBytes);
        if (!read.ok())
            throw std::runtime_error(QStringLiteral("Could not read %1 \u2014 %2")
                                         .arg(QFileInfo(pageURL.toLocalFile()).fileName(), read.reason)
                                         .toStdString());
        bytes = read.bytes;
        // Sources in a saved page resolve against its folder; the trailing slash makes the folder
        // itself the base.
        baseURL = QUrl::fromLocalFile(QFileInfo(pageURL.toLocalFile()).absolutePath() + QLatin1Char('/'));
    } else {
        net::HttpRequest request;
        request.url = pageURL;
        request.headers = {{"User-Agent", userAgent().toUtf8()}};
        request.timeoutSeconds = kPageTimeout;
        request.idleSeconds = kIdleTimeout;
        request.maxBytes = maxPageBytes;
        // The typed page address has its own policy; images later keep to public addresses unless
        // this response reached a non-public one.
        request.addresses = net::AddressPolicy::userGiven;
        request.isCancelled = isCancelled_;
        const auto response = net::perform(request);
        // Statuses 200–399 count as success; any other status fails the run before parsing.
        if (response.status < 200 || response.status > 399)
            throw WebGalleryGrabError::fetchFailed(QStringLiteral("Page fetch failed."));
        bytes = response.body;
        pageIsPrivate_ = response.reachedNonPublicAddress;
    }
    // Stateless, with the whole page in one decode call, so hasError covers all of it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString html = utf8.decode(bytes);
    if (utf8.hasError()) html = QString::fromLatin1(bytes);  // every byte is a Latin-1 character
    // Reachability is judged from the page's own address, not from the folder base used to resolve
    // sources.
    return GalleryDiscovery::filterAndMerge(GalleryDiscovery::parseCandidates(html, baseURL, isCancelled_), pageURL,
                                            options.ignoreLogosAdsNav);
}

QUrl WebGalleryGrabber::defaultOutputFolder(const QUrl& pageURL, const QDate& date) {
    QString name;
    // A saved page is named "local" and a hostless address "grab"; otherwise the host is used,
    // with ":" turned to "-" and cleaned like a file name. The date in yyyy-MM-dd form follows the
    // name.
    if (pageURL.isLocalFile())
        name = QStringLiteral("local");
    else if (pageURL.host().isEmpty())
        name = QStringLiteral("grab");
    else
        name = cleanedStem(pageURL.host().replace(QLatin1Char(':'), QLatin1Char('-')));
    const QString folder = QDir(Folders::pictures())
                               .filePath(QStringLiteral("QuilmarStudio/Grabs/%1-%2")
                                             .arg(name, QLocale().toString(date, QStringLiteral("yyyy-MM-dd"))));
    // The trailing slash marks the URL as a folder.
    return QUrl::fromLocalFile(folder + QLatin1Char('/'));
}

QString WebGalleryGrabber::fileName(const QUrl& candidateURL, GrabOutputFormat format) {
    QString stem = lastPathComponent(candidateURL);
    // Only the last extension goes, and dot > 0 leaves a name that only starts with a dot whole:
    // "photo.large.jpg" becomes "photo.large".
    if (const qsizetype dot = stem.lastIndexOf(QLatin1Char('.')); dot > 0) stem.truncate(dot);
    stem = cleanedStem(stem);
    // A name that cleans to nothing gets a random uppercase UUID, so every file still has a stem.
    if (stem.isEmpty()) stem = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return stem + QLatin1Char('.') + fileExtension(format);
}

std::optional<qint64> WebGalleryGrabber::headContentLength(const QUrl& url) {
    net::HttpRequest request;
    request.url = url;
    request.method = "HEAD";
    request.maxBytes = maxImageBytes;  // the length it announces is judged by the download's own cap
    request.timeoutSeconds = kHeadTimeout;
    request.idleSeconds = kIdleTimeout;
    // The same reachability rule as fetchImage, so the HEAD request reaches no address the
    // download would not.
    request.addresses = pageIsPrivate_ ? net::AddressPolicy::any : net::AddressPolicy::publicOnly;
    request.isCancelled = isCancelled_;
    const QByteArray text = net::perform(request).header("content-length");
    // A missing or unparseable Content-Length gives no answer, and the caller then downloads
    // anyway.
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

QByteArray WebGalleryGrabber::fetchImage(const QUrl& url) {
    net::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = kImageTimeout;
    request.idleSeconds = kIdleTimeout;
    request.maxBytes = maxImageBytes;
    request.addresses = pageIsPrivate_ ? net::AddressPolicy::any : net::AddressPolicy::publicOnly;
    request.isCancelled = isCancelled_;
    const auto response = net::perform(request);
    if (response.status < 200 || response.status > 399)
        throw WebGalleryGrabError::fetchFailed(QStringLiteral("HTTP ") + QString::number(response.status));
    return response.body;
}

std::optional<QUrl> WebGalleryGrabber::downloadAndConvert(const WebGalleryCandidate& candidate, const QString& folder,
                                                          const WebGalleryGrabOptions& options,
                                                          QSet<QString>& namesOfRun, QString& skipReason) {
    // Fills the skip reason and returns nullopt, the "skipped" result, so both size checks below
    // end the same way.
    const auto tooSmall = [&](qint64 bytes) {
        skipReason = QStringLiteral("%1 \u2014 %2 bytes, under the %3 bytes taken for a photo (Ignore logos/ads/nav)")
                         .arg(candidateName(candidate.url))
                         .arg(bytes)
                         .arg(options.minFileBytes);
        return std::nullopt;
    };
    QByteArray bytes;
    if (candidate.url.isLocalFile()) {
        // A local image is read only when reachableFrom accepts it from the page recorded by the
        // last discovery; otherwise this image fails.
        if (!GalleryDiscovery::reachableFrom(pageURL_, candidate.url))
            throw WebGalleryGrabError::fetchFailed(QStringLiteral("Not beside the page: ") +
                                                   candidateName(candidate.url));
        const auto read = SafeFileRead::readFile(candidate.url.toLocalFile(), maxImageBytes);
        if (!read.ok())
            throw std::runtime_error(QStringLiteral("Could not read %1 \u2014 %2")
                                         .arg(candidateName(candidate.url), read.reason)
                                         .toStdString());
        bytes = read.bytes;
    } else {
        // With the junk filter on, a HEAD request can skip a small image before downloading it; a
        // missing or zero length decides nothing.
        if (options.ignoreLogosAdsNav) {
            const auto length = headContentLength(candidate.url);
            if (length && *length > 0 && *length < options.minFileBytes) return tooSmall(*length);
        }
        bytes = fetchImage(candidate.url);
    }
    // The real size is checked too, since HEAD may give no length; saved-page images meet the size
    // check only here.
    if (options.ignoreLogosAdsNav && bytes.size() < options.minFileBytes) return tooSmall(bytes.size());

    // The header first: a small file may unpack to more than memory holds.
    PictureGate::Whole whole = PictureGate::decodeWhole(bytes, true, isCancelled_);
    if (!whole.ok()) {
        // A failed decode after a cancel is reported as the cancel, not as a bad image.
        if (cancelled()) throw WebGalleryGrabError::cancelled();
        // When the gate did not refuse the image, the bytes simply did not decode; a refusal
        // carries its own failure text.
        if (!whole.refused)
            throw WebGalleryGrabError::fetchFailed(QStringLiteral("Not a decodable image: ") +
                                                   candidateName(candidate.url));
        throw WebGalleryGrabError::fetchFailed(candidateName(candidate.url) + QStringLiteral(": ") + whole.failure);
    }
    const PixelBuffer out = scaledToLongEdge(whole.pixels, options.maxLongEdge);
    // Releases whole's buffer before the encode, so only the scaled copy is held through it.
    whole.pixels = {};

    // A name this run already wrote gets "-2", "-3"…: two images of one page
    // never overwrite each other.
    const QString name = fileName(candidate.url, options.outputFormat);
    // section(0, -2) drops only the extension and keeps earlier dots: "a.b.jpg" gives "a.b".
    const QString stem = name.section(QLatin1Char('.'), 0, -2);
    QString chosen = name;
    // For example, three images named "photo.jpg" in one run are written as "photo.jpg",
    // "photo-2.jpg" and "photo-3.jpg".
    for (int n = 2; namesOfRun.contains(chosen); ++n)
        chosen = stem + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') + fileExtension(options.outputFormat);
    const QString path = QDir(folder).filePath(chosen);
    if (options.skipExisting && QFileInfo::exists(path)) {
        // The name counts as used: another picture of the page with the same
        // name goes on to "-2" rather than being taken for this one.
        namesOfRun.insert(chosen);
        skipReason = QStringLiteral("%1 \u2014 %2 is already in the folder (Skip existing)")
                         .arg(candidateName(candidate.url), chosen);
        return std::nullopt;
    }

    codecs::EncodeOptions encode;
    // Quality is clamped to 0–1 and passed whatever the output format.
    encode.quality = std::clamp(options.jpegQuality, 0.0, 1.0);
    const auto data = codecs::encodeImage(out, codecFormat(options.outputFormat), encode);
    QString error;
    if (!FileOps::writeFileAtomically(path, QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())),
                                      &error))
        throw std::runtime_error(error.toStdString());
    // A name counts as used only after its write succeeded, or after the skip above.
    namesOfRun.insert(chosen);
    return QUrl::fromLocalFile(path);
}

void WebGalleryGrabber::grab(const QUrl& pageURL, const std::optional<std::vector<WebGalleryCandidate>>& candidates,
                             const std::optional<QUrl>& destination, const WebGalleryGrabOptions& options,
                             const Emit& send) {
    // Reported before the page fetch, which can take up to the whole page timeout.
    send({WebGalleryGrabEvent::Status{QStringLiteral("Fetching page\u2026")}});
    send({WebGalleryGrabEvent::Progress{0.02}});
    const auto discovered = discoverAll(pageURL, options);

    std::vector<WebGalleryCandidate> list;
    // No selection at all, as from grabAll, means every discovered image.
    if (!candidates) {
        list = discovered;
    } else {
        // Selected candidates are matched by absolute address against the fresh discovery, so an
        // image the page no longer has drops out and the fresh record is used.
        QSet<QString> picked;
        for (const auto& c : *candidates)
            if (c.selected) picked.insert(GalleryDiscovery::absoluteString(c.url));
        for (const auto& c : discovered)
            if (picked.contains(GalleryDiscovery::absoluteString(c.url))) list.push_back(c);
        // When nothing matches the fresh page, the selected candidates that the page may still
        // reach are used as they are.
        if (list.empty())
            for (const auto& c : *candidates)
                if (c.selected && GalleryDiscovery::reachableFrom(pageURL, c.url)) list.push_back(c);
    }
    // Sent before the empty check, so the receiver also sees an empty list.
    send({WebGalleryGrabEvent::Discovered{list}});
    if (list.empty()) throw WebGalleryGrabError::noCandidates();
    // A cap below 1 counts as 1. With 620 images and a cap of 500, the first 500 are fetched and
    // leftByCap is 120.
    const auto most = size_t(std::max(options.maxImages, 1));
    const int leftByCap = list.size() > most ? int(list.size() - most) : 0;
    if (list.size() > most) {
        send({WebGalleryGrabEvent::Status{QStringLiteral("Grabbing the first %1 of %2 images: one grab fetches at most %1.")
                                              .arg(most)
                                              .arg(list.size())}});
        list.resize(most);
    }

    // With no destination, a dated folder named after the page's host is used.
    const QString folder = (destination ? *destination : defaultOutputFolder(pageURL)).toLocalFile();
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("Could not create the folder %1.").arg(folder).toStdString());
    send({WebGalleryGrabEvent::Status{QStringLiteral("Saving to ") + QDir::cleanPath(folder)}});

    int saved = 0, skipped = 0;
    const int n = int(list.size());
    QSet<QString> namesOfRun;
    for (int i = 0; i < n; ++i) {
        if (cancelled()) throw WebGalleryGrabError::cancelled();
        const auto& candidate = list[size_t(i)];
        // Progress runs from 0.05 to just under 0.95: image i of n sits at 0.05 + 0.9·i/n, so
        // image 3 of 10 is at 0.32.
        send({WebGalleryGrabEvent::Progress{i * 0.9 / std::max(n, 1) + 0.05}});
        send({WebGalleryGrabEvent::Status{QStringLiteral("Downloading ") + candidateName(candidate.url) +
                                          QStringLiteral("\u2026")}});
        try {
            QString skipReason;
            if (const auto url = downloadAndConvert(candidate, folder, options, namesOfRun, skipReason)) {
                ++saved;
                send({WebGalleryGrabEvent::Saved{*url}});
            } else {
                ++skipped;
                send({WebGalleryGrabEvent::Status{QStringLiteral("Skip: ") + skipReason}});
            }
        } catch (const std::exception& e) {
            // A failing image counts as skipped and the loop goes on; during a cancel no skip line
            // is sent, since the run is about to end as cancelled.
            ++skipped;
            if (!cancelled()) send({WebGalleryGrabEvent::Status{QStringLiteral("Skip: ") + errorText(e)}});
        }
    }
    // Checked after the loop too, so a cancel during the last image ends the run as cancelled
    // rather than finished.
    if (cancelled()) throw WebGalleryGrabError::cancelled();
    send({WebGalleryGrabEvent::Progress{1.0}});
    // The cap goes along so the summary can name it when images were left out.
    send({WebGalleryGrabEvent::Finished{saved, skipped, leftByCap, int(most)}});
}

std::vector<QUrl> WebGalleryGrabber::grabAll(const QUrl& pageURL, const std::optional<QUrl>& destination,
                                             const WebGalleryGrabOptions& options) {
    std::vector<QUrl> written;
    // Only Saved events are kept; status and progress events are dropped.
    grab(pageURL, std::nullopt, destination, options, [&written](const WebGalleryGrabEvent& e) {
        if (const auto* s = std::get_if<WebGalleryGrabEvent::Saved>(&e.value)) written.push_back(s->url);
    });
    return written;
}
