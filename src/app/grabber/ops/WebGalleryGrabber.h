#pragma once
#include "app/grabber/model/GrabRecords.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

// Finds a page's images and downloads and converts the chosen ones. Every
// operation blocks on the network or the disk: run it on a worker. A run
// reports through `emit`, called on the worker in order; a failure of the
// whole run is thrown (WebGalleryGrabError, net::HttpError, std::runtime_error).
class WebGalleryGrabber {
public:
    using Emit = std::function<void(const WebGalleryGrabEvent&)>;
    using IsCancelled = std::function<bool()>;

    static QString userAgent();
    static constexpr qint64 maxPageBytes = 16ll << 20;
    static constexpr qint64 maxImageBytes = 100ll << 20;
    // A thumbnail's source is fetched only up to this: enough for any
    // picture a gallery shows, and eight at a time stay within memory.
    static constexpr qint64 maxThumbnailSourceBytes = 16ll << 20;
    // The most candidates discovery hands on; the rest are counted, not kept.
    static constexpr std::size_t maxCandidates = 2000;

    explicit WebGalleryGrabber(IsCancelled isCancelled = {});

    // The page's candidates, at most maxCandidates of them (foundCount() tells how many there were).
    std::vector<WebGalleryCandidate> discover(const QUrl& pageURL, const WebGalleryGrabOptions& options = {});
    std::size_t foundCount() const { return foundCount_; }
    // "Found n image(s)", and the number kept when the list was cut.
    // A candidate's name as rows and log lines show it: the address's last
    // part, an escaped "/" kept inside it, without bidirectional or other
    // invisible format marks; the whole address when the part is empty.
    static QString candidateName(const QUrl& url);
    // Text from outside for one log line: format marks and controls dropped.
    static QString withoutFormatMarks(const QString& text);
    static QString foundText(std::size_t found, std::size_t kept);

    // The grab run: discovery again, then each chosen candidate in turn.
    // Without a list every discovered candidate is taken; without a
    // destination the dated default folder.
    void grab(const QUrl& pageURL, const std::optional<std::vector<WebGalleryCandidate>>& candidates,
              const std::optional<QUrl>& destination, const WebGalleryGrabOptions& options, const Emit& send);
    std::vector<QUrl> grabAll(const QUrl& pageURL, const std::optional<QUrl>& destination,
                              const WebGalleryGrabOptions& options = {});

    // After a discovery: the page was on a loopback or private address the
    // user gave, so its images may be fetched from such addresses too.
    bool pageIsPrivate() const { return pageIsPrivate_; }

    static QUrl defaultOutputFolder(const QUrl& pageURL, const QDate& date = QDate::currentDate());
    // The file name of a written image, before any "-2" for a name this run already used.
    static QString fileName(const QUrl& candidateURL, GrabOutputFormat format);

private:
    std::vector<WebGalleryCandidate> discoverAll(const QUrl& pageURL, const WebGalleryGrabOptions& options);
    // None when the candidate is skipped by an option; `skipReason` then says which and why.
    std::optional<QUrl> downloadAndConvert(const WebGalleryCandidate& candidate, const QString& folder,
                                           const WebGalleryGrabOptions& options, QSet<QString>& namesOfRun,
                                           QString& skipReason);
    std::optional<qint64> headContentLength(const QUrl& url);
    QByteArray fetchImage(const QUrl& url);
    bool cancelled() const { return isCancelled_ && isCancelled_(); }

    IsCancelled isCancelled_;
    // Set by a page on a loopback or private address that the user gave:
    // its images may come from such addresses too.
    bool pageIsPrivate_ = false;
    QUrl pageURL_;
    std::size_t foundCount_ = 0;
};
