#include "app/grabber/model/GalleryDiscovery.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <map>

namespace GalleryDiscovery {
namespace {

constexpr auto kCaseless = QRegularExpression::CaseInsensitiveOption;

const QRegularExpression& junkPattern() {
    static const QRegularExpression re(
        QStringLiteral("logo|icon|sprite|avatar|emoji|badge|adservice|doubleclick|1x1|pixel"), kCaseless);
    return re;
}

const QStringList& imageExtensions() {
    static const QStringList list{"jpg", "jpeg", "png", "webp", "heic", "tif", "tiff", "gif", "bmp"};
    return list;
}

QString pathExtension(const QUrl& url) {
    const QString last = url.path().section(QLatin1Char('/'), -1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == last.size() - 1) return {};
    return last.mid(dot + 1).toLower();
}

// (w or 0) × (h or 0), saturating: attribute numbers may be absurd.
qint64 area(const WebGalleryCandidate& c) {
    const qint64 w = std::max<qint64>(c.width.value_or(0), 0);
    const qint64 h = std::max<qint64>(c.height.value_or(0), 0);
    if (w != 0 && h > std::numeric_limits<qint64>::max() / w) return std::numeric_limits<qint64>::max();
    return w * h;
}

bool smallSide(const std::optional<qint64>& side) { return side && *side >= 1 && *side <= 119; }

void addCandidate(std::vector<WebGalleryCandidate>& out, const QUrl& url, const QString& idSuffix,
                  std::optional<qint64> w, std::optional<qint64> h, const QString& hint) {
    out.push_back({absoluteString(url) + idSuffix, url, w, h, hint, true});
}

}  // namespace

QString absoluteString(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

std::optional<QString> stringAttr(const QString& name, const QString& attributes) {
    const QRegularExpression re(QRegularExpression::escape(name) +
                                    QStringLiteral(R"(\s*=\s*(?:["']([^"']+)["']|([^\s>]+)))"),
                                kCaseless);
    if (!re.isValid()) return std::nullopt;
    const auto m = re.match(attributes);
    if (!m.hasMatch()) return std::nullopt;
    if (!m.captured(1).isEmpty()) return m.captured(1);
    if (!m.captured(2).isEmpty()) return m.captured(2);
    return std::nullopt;
}

std::optional<qint64> intAttr(const QString& name, const QString& attributes) {
    const auto value = stringAttr(name, attributes);
    if (!value) return std::nullopt;
    QString digits;
    for (QChar c : *value)
        if (c.isNumber()) digits.append(c);
    if (digits.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

std::optional<QUrl> resolveURL(const QString& value, const QUrl& baseURL) {
    const QString text = value.trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1String("data:"))) return std::nullopt;
    const QUrl parsed(text);
    if (!parsed.isValid()) return std::nullopt;
    if (!parsed.scheme().isEmpty()) return parsed;
    const QUrl resolved = baseURL.resolved(parsed);
    if (!resolved.isValid() || resolved.isEmpty()) return std::nullopt;
    return resolved;
}

bool looksLikeImageURL(const QUrl& url) {
    const QString ext = pathExtension(url);
    if (ext.isEmpty() || imageExtensions().contains(ext)) return true;
    return !url.isLocalFile();
}

std::optional<QUrl> largestFromSrcset(const QString& srcset, const QUrl& baseURL) {
    static const QRegularExpression spaces(QStringLiteral(R"(\s+)"));
    std::optional<QUrl> best;
    double bestScore = -1.0;
    for (const QString& rawPiece : srcset.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList tokens = rawPiece.trimmed().split(spaces, Qt::SkipEmptyParts);
        if (tokens.isEmpty()) continue;
        const auto url = resolveURL(tokens[0], baseURL);
        if (!url) continue;
        double score = 1.0;
        if (tokens.size() > 1) {
            const QString d = tokens[1].toLower();
            bool ok = false;
            if (d.endsWith(QLatin1Char('w'))) {
                const double n = d.chopped(1).toDouble(&ok);
                if (ok) score = n;
            } else if (d.endsWith(QLatin1Char('x'))) {
                const double n = d.chopped(1).toDouble(&ok);
                if (ok) score = n * 1000.0;
            }
        }
        if (score > bestScore) {
            best = url;
            bestScore = score;
        }
    }
    return best;
}

std::vector<WebGalleryCandidate> parseCandidates(const QString& html, const QUrl& baseURL) {
    static const QRegularExpression imgTag(QStringLiteral(R"(<img\b([^>]+)>)"), kCaseless);
    static const QRegularExpression metaTag(QStringLiteral(R"(<meta\b([^>]+)>)"), kCaseless);
    static const QRegularExpression link(
        QStringLiteral(R"(<a\b[^>]*\bhref\s*=\s*["']([^"']+\.(?:jpe?g|png|webp|heic|tiff?))["'])"), kCaseless);
    std::vector<WebGalleryCandidate> out;

    for (auto it = imgTag.globalMatch(html); it.hasNext();) {
        const QString attrs = it.next().captured(1);
        const auto w = intAttr(QStringLiteral("width"), attrs);
        const auto h = intAttr(QStringLiteral("height"), attrs);
        auto srcset = stringAttr(QStringLiteral("srcset"), attrs);
        if (!srcset) srcset = stringAttr(QStringLiteral("data-srcset"), attrs);
        if (srcset)
            if (const auto url = largestFromSrcset(*srcset, baseURL))
                addCandidate(out, *url, QString(), w, h, QStringLiteral("srcset"));
        for (const char* name : {"src", "data-src", "data-lazy-src", "data-original"}) {
            const QString attr = QString::fromLatin1(name);
            const auto value = stringAttr(attr, attrs);
            if (!value) continue;
            const auto url = resolveURL(*value, baseURL);
            if (url && looksLikeImageURL(*url)) addCandidate(out, *url, QLatin1Char('#') + attr, w, h, attr);
        }
    }

    for (auto it = metaTag.globalMatch(html); it.hasNext();) {
        const QString attrs = it.next().captured(1);
        auto key = stringAttr(QStringLiteral("property"), attrs);
        if (!key) key = stringAttr(QStringLiteral("name"), attrs);
        const QString k = key.value_or(QString()).toLower();
        if (k != QLatin1String("og:image") && k != QLatin1String("twitter:image") && k != QLatin1String("og:image:url"))
            continue;
        const auto content = stringAttr(QStringLiteral("content"), attrs);
        if (!content) continue;
        if (const auto url = resolveURL(*content, baseURL))
            addCandidate(out, *url, QStringLiteral("#og"), std::nullopt, std::nullopt, k);
    }

    for (auto it = link.globalMatch(html); it.hasNext();) {
        if (const auto url = resolveURL(it.next().captured(1), baseURL))
            addCandidate(out, *url, QStringLiteral("#href"), std::nullopt, std::nullopt, QStringLiteral("a[href]"));
    }
    return out;
}

bool reachableFrom(const QUrl& pageURL, const QUrl& candidate) {
    const QString scheme = candidate.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !candidate.host().isEmpty();
    if (!pageURL.isLocalFile() || !candidate.isLocalFile()) return false;
    // A saved page keeps its pictures beside it (or in its "_files" folder):
    // nothing above the page's folder, and only image files.
    const QString folder = QDir::cleanPath(QFileInfo(pageURL.toLocalFile()).absolutePath());
    const QString path = QDir::cleanPath(candidate.toLocalFile());
    if (!path.startsWith(folder + QLatin1Char('/'))) return false;
    return imageExtensions().contains(pathExtension(candidate));
}

std::vector<WebGalleryCandidate> filterAndMerge(std::vector<WebGalleryCandidate> found, const QUrl& pageURL,
                                                bool ignoreLogosAdsNav) {
    std::vector<WebGalleryCandidate> kept;
    for (auto& c : found) {
        if (!reachableFrom(pageURL, c.url)) continue;
        if (ignoreLogosAdsNav &&
            (junkPattern().match(absoluteString(c.url)).hasMatch() || smallSide(c.width) || smallSide(c.height)))
            continue;
        kept.push_back(std::move(c));
    }
    std::map<QString, WebGalleryCandidate> byAddress;  // sorted by address
    for (auto& c : kept) {
        const QString key = absoluteString(c.url);
        auto it = byAddress.find(key);
        if (it == byAddress.end())
            byAddress.emplace(key, std::move(c));
        else if (area(c) > area(it->second))
            it->second = std::move(c);
    }
    std::vector<WebGalleryCandidate> out;
    out.reserve(byAddress.size());
    for (auto& [key, c] : byAddress) out.push_back(std::move(c));
    return out;
}

}  // namespace GalleryDiscovery
