/*
 * Finds candidate picture addresses in raw HTML text without a parser. The passes run in order:
 * img tags (size attributes, srcset and source attributes), then meta tags naming og or twitter
 * images, then anchors whose href names an image file. Each address is resolved against the base
 * URL. filterAndMerge then drops unreachable or junk addresses and merges duplicates, keeping the
 * largest. The scans check the cancel callback every 256 tags and throw
 * WebGalleryGrabError::cancelled() when it reports true.
 */
#include "app/grabber/model/GalleryDiscovery.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace GalleryDiscovery {
namespace {

constexpr auto kCaseless = QRegularExpression::CaseInsensitiveOption;

// The pattern is compiled once and matched anywhere in a candidate's full address, ignoring case.
const QRegularExpression& junkPattern() {
    static const QRegularExpression re(
        QStringLiteral("logo|icon|sprite|avatar|emoji|badge|adservice|doubleclick|1x1|pixel"), kCaseless);
    return re;
}

// These entries are lowercase and are compared with pathExtension's lowercased result.
const QStringList& imageExtensions() {
    static const QStringList list{"jpg", "jpeg", "png", "webp", "heic", "tif", "tiff", "gif", "bmp"};
    return list;
}

// Takes the text after the last dot of the last path segment, lowercased; the query is not part of
// the path. "photo.JPG" gives "jpg". A leading dot, as in ".png", or a trailing dot gives an empty
// result.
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
    // Saturates instead of overflowing: when h exceeds max/w, the product would be larger than
    // qint64 can hold.
    if (w != 0 && h > std::numeric_limits<qint64>::max() / w) return std::numeric_limits<qint64>::max();
    return w * h;
}

// Only ASCII white space counts; other Unicode spaces do not separate tokens here.
bool isSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f' || u == '\v';
}
char16_t asciiLower(QChar c) {
    const char16_t u = c.unicode();
    // Only A–Z are shifted, by 32; every other code unit is returned unchanged.
    return u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u;
}
bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }
bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}
qsizetype skipSpace(QStringView text, qsizetype i) {
    while (i < text.size() && isSpace(text[i])) ++i;
    return i;
}

// Only a present side between 1 and 119 counts as small; a missing, zero or negative side does
// not.
bool smallSide(const std::optional<qint64>& side) { return side && *side >= 1 && *side <= 119; }

void addCandidate(std::vector<WebGalleryCandidate>& out, const QUrl& url, const QString& idSuffix,
                  std::optional<qint64> w, std::optional<qint64> h, const QString& hint) {
    // The id is the encoded address plus a suffix, so one address found through several attributes
    // gets distinct ids.
    out.push_back({absoluteString(url) + idSuffix, url, w, h, hint, true});
}

}  // namespace

// The fully encoded form serves as both the id prefix and the merge key in filterAndMerge.
QString absoluteString(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

std::optional<QString> stringAttr(const QString& name, const QString& attributes) {
    return stringAttr(name, QStringView(attributes));
}

namespace {

// The value after the `=` at `eq`: quoted (a non-empty run without quotes,
// closed by either quote) or else a bare run up to white space or `>`.
std::optional<QStringView> valueAfter(QStringView text, qsizetype eq) {
    const qsizetype n = text.size();
    const qsizetype i = skipSpace(text, eq + 1);
    // An `=` with nothing but white space after it has no value.
    if (i >= n) return std::nullopt;
    if (isQuote(text[i])) {
        qsizetype end = i + 1;
        while (end < n && !isQuote(text[end])) ++end;
        // Example: `= "a b"` yields `a b`. A bare value, as in `=x>`, yields `x`.
        if (end < n && end > i + 1) return text.mid(i + 1, end - i - 1);
    }
    qsizetype end = i;
    while (end < n && !isSpace(text[end]) && text[end] != QLatin1Char('>')) ++end;
    if (end > i) return text.mid(i, end - i);
    return std::nullopt;
}

// For each name, its value at the first place the name is followed by
// optional white space, `=` and a value (anywhere, even inside another
// value). One pass over the `=` signs: a name always ends where the white
// space before one begins.
template <std::size_t N>
std::array<std::optional<QStringView>, N> firstValues(QStringView text, const std::array<QStringView, N>& names) {
    std::array<std::optional<QStringView>, N> out;
    std::size_t left = N;
    // Each `=` is visited once, and the loop stops early once every name has a value.
    for (qsizetype eq = text.indexOf(QLatin1Char('=')); eq >= 0 && left > 0; eq = text.indexOf(QLatin1Char('='), eq + 1)) {
        qsizetype end = eq;
        while (end > 0 && isSpace(text[end - 1])) --end;
        // The outer optional is empty until valueAfter has run for this sign, and the inner one is
        // empty when the sign had no value.
        std::optional<std::optional<QStringView>> value;  // read once per sign, when a name fits
        for (std::size_t k = 0; k < N; ++k) {
            if (out[k] || names[k].isEmpty() || end < names[k].size()) continue;
            // The name only has to end right before the sign, with no check on the character
            // before it, so "src" also matches the tail of "data-src=".
            if (text.mid(end - names[k].size(), names[k].size()).compare(names[k], Qt::CaseInsensitive) != 0) continue;
            if (!value) value = valueAfter(text, eq);
            // A name with no usable value after this sign keeps looking at later signs.
            if (*value) {
                out[k] = **value;
                --left;
            }
        }
    }
    return out;
}

std::optional<QString> owned(const std::optional<QStringView>& v) {
    return v ? std::optional<QString>(v->toString()) : std::nullopt;
}

}  // namespace

std::optional<QString> stringAttr(QStringView name, QStringView text) {
    return owned(firstValues<1>(text, {name})[0]);
}

std::optional<qint64> intAttr(const QString& name, const QString& attributes) {
    return intAttr(name, QStringView(attributes));
}

namespace {

std::optional<qint64> number(const std::optional<QStringView>& value) {
    if (!value) return std::nullopt;
    QString digits;
    // Keeps every character QChar::isNumber accepts and drops the rest: "120px" gives 120 and
    // "1.5" gives 15.
    for (QChar c : *value)
        if (c.isNumber()) digits.append(c);
    if (digits.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok, 10);
    // Characters toLongLong cannot read, or too many digits, give no number.
    if (!ok) return std::nullopt;
    return n;
}

}  // namespace

std::optional<qint64> intAttr(QStringView name, QStringView attributes) {
    return number(firstValues<1>(attributes, {name})[0]);
}

std::optional<QUrl> resolveURL(const QString& value, const QUrl& baseURL) {
    const QString text = value.trimmed();
    // A data: value is rejected before parsing, and so is a value that is empty after trimming.
    if (text.isEmpty() || text.startsWith(QLatin1String("data:"))) return std::nullopt;
    const QUrl parsed(text);
    if (!parsed.isValid()) return std::nullopt;
    // A value with a scheme is returned as it stands. Otherwise it is resolved against the base:
    // "img/a.png" on a page at path /g/page.html gives path /g/img/a.png.
    if (!parsed.scheme().isEmpty()) return parsed;
    const QUrl resolved = baseURL.resolved(parsed);
    if (!resolved.isValid() || resolved.isEmpty()) return std::nullopt;
    return resolved;
}

bool looksLikeImageURL(const QUrl& url) {
    const QString ext = pathExtension(url);
    // Addresses with no extension or a known image extension pass. Otherwise, only local files are
    // rejected.
    if (ext.isEmpty() || imageExtensions().contains(ext)) return true;
    return !url.isLocalFile();
}

std::optional<QUrl> largestFromSrcset(const QString& srcset, const QUrl& baseURL) {
    // Scored first, resolved best first: one address is parsed, not one per entry.
    struct Entry {
        double score;
        QStringView address;
    };
    std::vector<Entry> entries;
    for (QStringView rawPiece : QStringView(srcset).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringView piece = rawPiece.trimmed();
        qsizetype i = 0;
        // The lambda advances the shared index i, so the first call reads the address and the
        // second reads the descriptor.
        const auto token = [&]() -> QStringView {
            while (i < piece.size() && isSpace(piece[i])) ++i;
            const qsizetype start = i;
            while (i < piece.size() && !isSpace(piece[i])) ++i;
            return piece.mid(start, i - start);
        };
        const QStringView address = token();
        if (address.isEmpty()) continue;
        const QStringView descriptor = token();
        double score = 1.0;
        if (!descriptor.isEmpty()) {
            const char16_t unit = asciiLower(descriptor.back());
            bool ok = false;
            // "800w" scores 800 and "2x" scores 2000, so density descriptors outrank widths below
            // 1000×. A missing or unreadable descriptor scores 1.
            if (unit == u'w') {
                const double n = descriptor.chopped(1).toDouble(&ok);
                if (ok) score = n;
            } else if (unit == u'x') {
                const double n = descriptor.chopped(1).toDouble(&ok);
                if (ok) score = n * 1000.0;
            }
        }
        // A NaN score compares false here and is dropped.
        if (score > -1.0) entries.push_back({score, address});  // nothing lower (or NaN) is ever taken
    }
    // A stable descending sort keeps page order among equal scores. Example: "a.jpg 1x, b.jpg 2x,
    // c.jpg 600w" scores 1000, 2000 and 600, so b.jpg is tried first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    for (const Entry& e : entries)
        if (auto url = resolveURL(e.address.toString(), baseURL)) return url;
    return std::nullopt;
}

namespace {

// `<name` in any case, not followed by a word character, from `from` on; -1
// when none. The tag names hold no letter with a non-ASCII case partner.
qsizetype findTagStart(QStringView html, QLatin1StringView open, qsizetype from) {
    const qsizetype n = html.size();
    for (qsizetype at = html.indexOf(QLatin1Char('<'), from); at >= 0; at = html.indexOf(QLatin1Char('<'), at + 1)) {
        const qsizetype after = at + open.size();
        // Once a `<` is too close to the end for the name, every later `<` is too, so the search
        // stops.
        if (after > n) return -1;
        qsizetype k = 1;
        while (k < open.size() && asciiLower(html[at + k]) == char16_t(open[k].unicode())) ++k;
        if (k < open.size()) continue;
        // The word-boundary test keeps "<a" from matching "<abbr" and "<img" from matching
        // "<imgx".
        if (after >= n || !isWordChar(html[after])) return at;
    }
    return -1;
}

// A link's address when `href` at `at` starts `href="….jpg"` (or another
// image extension, any case) at a word boundary; its closing quote's index in `end`.
std::optional<QStringView> imageHrefAt(QStringView html, qsizetype at, qsizetype& end) {
    static constexpr QLatin1StringView kExtensions[] = {QLatin1StringView(".jpg"),  QLatin1StringView(".jpeg"),
                                                        QLatin1StringView(".png"),  QLatin1StringView(".webp"),
                                                        QLatin1StringView(".heic"), QLatin1StringView(".tif"),
                                                        QLatin1StringView(".tiff")};
    if (at > 0 && isWordChar(html[at - 1])) return std::nullopt;
    // Skips the four letters of "href", then optional white space before the `=`.
    qsizetype i = skipSpace(html, at + 4);
    if (i >= html.size() || html[i] != QLatin1Char('=')) return std::nullopt;
    i = skipSpace(html, i + 1);
    // Only quoted values are considered; a bare href is ignored.
    if (i >= html.size() || !isQuote(html[i])) return std::nullopt;
    qsizetype close = i + 1;
    while (close < html.size() && !isQuote(html[close])) ++close;
    if (close >= html.size()) return std::nullopt;
    const QStringView value = html.mid(i + 1, close - i - 1);
    for (QLatin1StringView ext : kExtensions)
        if (value.size() > ext.size() && value.endsWith(ext, Qt::CaseInsensitive)) {
            end = close;
            return value;
        }
    return std::nullopt;
}

// Every `<tag …>` with something between the name and the first `>`: the
// text between, in page order. Each character is looked at a bounded number of times.
template <typename Visit>
void forEachTag(QStringView html, QLatin1StringView open, const std::function<bool()>& isCancelled, Visit visit) {
    qsizetype from = 0;
    int sinceCheck = 0;
    for (;;) {
        const qsizetype at = findTagStart(html, open, from);
        if (at < 0) return;
        const qsizetype body = at + open.size();
        const qsizetype close = html.indexOf(QLatin1Char('>'), body);
        if (close < 0) return;  // no later tag can close either
        // A tag whose name is followed directly by `>` has no attributes and is skipped.
        if (close > body) visit(html.mid(body, close - body));
        from = close + 1;
        // The callback is consulted every 256 tags to limit its cost; throwing unwinds out of
        // parseCandidates.
        if (isCancelled && ++sinceCheck >= 256) {
            sinceCheck = 0;
            if (isCancelled()) throw WebGalleryGrabError::cancelled();
        }
    }
}

}  // namespace

std::vector<WebGalleryCandidate> parseCandidates(const QString& html, const QUrl& baseURL,
                                                 const std::function<bool()>& isCancelled) {
    const QStringView page(html);
    std::vector<WebGalleryCandidate> out;

    static const std::array<QStringView, 8> kImageNames = {u"width",    u"height",   u"srcset",        u"data-srcset",
                                                           u"src",      u"data-src", u"data-lazy-src", u"data-original"};
    forEachTag(page, QLatin1StringView("<img"), isCancelled, [&](QStringView attrs) {
        // A single pass over the attribute text fills all eight names.
        const auto values = firstValues(attrs, kImageNames);
        const auto w = number(values[0]);
        const auto h = number(values[1]);
        // srcset wins over data-srcset when both are present.
        const auto srcset = values[2] ? values[2] : values[3];
        if (srcset)
            if (const auto url = largestFromSrcset(srcset->toString(), baseURL))
                addCandidate(out, *url, QString(), w, h, QStringLiteral("srcset"));
        // Each source-like attribute adds its own candidate with a "#name" suffix, even when its
        // address repeats one already added; filterAndMerge merges them later.
        for (std::size_t k = 4; k < kImageNames.size(); ++k) {
            if (!values[k]) continue;
            const auto url = resolveURL(values[k]->toString(), baseURL);
            if (url && looksLikeImageURL(*url)) {
                const QString attr = kImageNames[k].toString();
                addCandidate(out, *url, QLatin1Char('#') + attr, w, h, attr);
            }
        }
    });

    static const std::array<QStringView, 3> kMetaNames = {u"property", u"name", u"content"};
    forEachTag(page, QLatin1StringView("<meta"), isCancelled, [&](QStringView attrs) {
        const auto values = firstValues(attrs, kMetaNames);
        // property wins over name, and the key is lowercased before the three accepted keys are
        // compared.
        const auto key = values[0] ? values[0] : values[1];
        const QString k = key ? key->toString().toLower() : QString();
        if (k != QLatin1String("og:image") && k != QLatin1String("twitter:image") && k != QLatin1String("og:image:url"))
            return;
        if (!values[2]) return;
        // Meta candidates carry no size, so their area counts as 0 in filterAndMerge.
        if (const auto url = resolveURL(values[2]->toString(), baseURL))
            addCandidate(out, *url, QStringLiteral("#og"), std::nullopt, std::nullopt, k);
    });

    // Links: in each `<a …` the last `href` before its first `>` that names an
    // image file; after a match the scan goes on behind the address.
    qsizetype from = 0;
    int sinceCheck = 0;
    for (;;) {
        const qsizetype at = findTagStart(page, QLatin1StringView("<a"), from);
        if (at < 0) break;
        // A tag with no `>` runs to the end of the page.
        qsizetype close = page.indexOf(QLatin1Char('>'), at + 2);
        if (close < 0) close = page.size();
        std::optional<QStringView> found;
        qsizetype foundEnd = -1;
        // An `href` starts at most at the `>`: the search stays inside the tag.
        const QStringView tag = page.first(std::min(page.size(), close + 4));
        // Every href up to the `>` is tried, and a later image href replaces an earlier one.
        // imageHrefAt reads the whole page, so a quoted value may run past this `>`.
        for (qsizetype h = tag.indexOf(QLatin1StringView("href"), at + 2, Qt::CaseInsensitive); h >= 0;
             h = tag.indexOf(QLatin1StringView("href"), h + 1, Qt::CaseInsensitive)) {
            qsizetype end = -1;
            if (const auto value = imageHrefAt(page, h, end)) {
                found = value;
                foundEnd = end;
            }
        }
        // Example: for `<a href="x.jpg">`, the scan resumes after the `>`. If the matched
        // address's closing quote lies beyond that `>`, the scan resumes after the quote instead.
        if (found)
            if (const auto url = resolveURL(found->toString(), baseURL))
                addCandidate(out, *url, QStringLiteral("#href"), std::nullopt, std::nullopt, QStringLiteral("a[href]"));
        // Another `<a` before this `>` can only find the same or an earlier address.
        from = std::max(found ? foundEnd + 1 : qsizetype(0), close + 1);
        if (from >= page.size()) break;
        // Cancellation is checked every 256 anchors, as in forEachTag.
        if (isCancelled && ++sinceCheck >= 256) {
            sinceCheck = 0;
            if (isCancelled()) throw WebGalleryGrabError::cancelled();
        }
    }
    return out;
}

bool reachableFrom(const QUrl& pageURL, const QUrl& candidate) {
    const QString scheme = candidate.scheme().toLower();
    // http and https addresses need a host; every other scheme needs both page and candidate to be
    // local files.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !candidate.host().isEmpty();
    if (!pageURL.isLocalFile() || !candidate.isLocalFile()) return false;
    // A saved page keeps its pictures beside it (or in its "_files" folder):
    // nothing above the page's folder, and only image files.
    const QString folder = QDir::cleanPath(QFileInfo(pageURL.toLocalFile()).absolutePath());
    const QString path = QDir::cleanPath(candidate.toLocalFile());
    // Appending `/` keeps a sibling folder such as /s2 from passing for a page in /s; subfolders
    // such as /s/p_files pass.
    if (!path.startsWith(folder + QLatin1Char('/'))) return false;
    // A local file with no extension gives an empty string, which is not in the list, so it is
    // rejected.
    return imageExtensions().contains(pathExtension(candidate));
}

std::vector<WebGalleryCandidate> filterAndMerge(std::vector<WebGalleryCandidate> found, const QUrl& pageURL,
                                                bool ignoreLogosAdsNav) {
    // Keyed by the encoded address, so the output comes back sorted by address, not in page order.
    std::map<QString, WebGalleryCandidate> byAddress;  // sorted by address
    for (auto& c : found) {
        if (!reachableFrom(pageURL, c.url)) continue;
        QString key = absoluteString(c.url);
        // Junk and small-side filtering apply only when the flag is set; reachability is always
        // checked.
        if (ignoreLogosAdsNav && (junkPattern().match(key).hasMatch() || smallSide(c.width) || smallSide(c.height)))
            continue;
        auto it = byAddress.find(key);
        // For a repeated address, a strictly larger area replaces the kept candidate, so ties keep
        // the first one found. Example: a candidate with no width (area 0) followed by a 640×480
        // one keeps the second, along with its own id suffix.
        if (it == byAddress.end())
            byAddress.emplace(std::move(key), std::move(c));
        else if (area(c) > area(it->second))
            it->second = std::move(c);
    }
    std::vector<WebGalleryCandidate> out;
    out.reserve(byAddress.size());
    for (auto& [key, c] : byAddress) out.push_back(std::move(c));
    return out;
}

}  // namespace GalleryDiscovery
