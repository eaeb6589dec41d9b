#pragma once
#include "app/core/EnumTable.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

// The file format grabbed images are written in.
enum class GrabOutputFormat { jpeg, png, webp, tiff };

template <>
struct EnumTraits<GrabOutputFormat> {
    static std::span<const EnumCase<GrabOutputFormat>> cases();
    static constexpr bool hasSystemImage = false;
};

QString fileExtension(GrabOutputFormat format);

struct WebGalleryGrabOptions {
    GrabOutputFormat outputFormat = GrabOutputFormat::jpeg;
    int maxLongEdge = 0;         // 0 or less keeps the size
    double jpegQuality = 0.92;
    bool skipExisting = true;
    bool ignoreLogosAdsNav = true;
    qint64 minFileBytes = 4096;
    int maxImages = 500;         // the most one grab fetches
};

// One image found on a page.
struct WebGalleryCandidate {
    QString id;
    QUrl url;
    std::optional<qint64> width;
    std::optional<qint64> height;
    QString sourceHint;
    bool selected = true;

    friend bool operator==(const WebGalleryCandidate&, const WebGalleryCandidate&) = default;
};

// The grabber's failures; what() is the text the user sees.
class WebGalleryGrabError : public std::runtime_error {
public:
    enum class Kind { fetchFailed, invalidURL, noCandidates, outputFolder, cancelled };
    static WebGalleryGrabError fetchFailed(const QString& text) { return {Kind::fetchFailed, text}; }
    static WebGalleryGrabError invalidURL() { return {Kind::invalidURL, QStringLiteral("Enter a valid page URL.")}; }
    static WebGalleryGrabError noCandidates() {
        return {Kind::noCandidates, QStringLiteral("No downloadable images found on that page.")};
    }
    static WebGalleryGrabError outputFolder() {
        return {Kind::outputFolder, QStringLiteral("Could not create the output folder.")};
    }
    static WebGalleryGrabError cancelled() { return {Kind::cancelled, QStringLiteral("Grab cancelled.")}; }

    Kind kind() const { return kind_; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    WebGalleryGrabError(Kind kind, const QString& text) : std::runtime_error(text.toStdString()), kind_(kind) {}
    Kind kind_;
};

// One event of a grab run.
struct WebGalleryGrabEvent {
    struct Status { QString text; };
    struct Progress { double value; };
    struct Discovered { std::vector<WebGalleryCandidate> candidates; };
    struct Saved { QUrl url; };
    struct Finished {
        int saved;
        int skipped;
        int leftByCap = 0;  // chosen but over the per-grab cap
        int cap = 0;
        // "Done — saved n, skipped m", and what the cap left when it left any.
        QString text() const;
    };
    std::variant<Status, Progress, Discovered, Saved, Finished> value;
};
