#pragma once
#include "app/grabber/model/GrabRecords.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

// Finding a page's images in its markup: the text is scanned in one pass,
// not parsed, so tags inside comments and scripts count too.
namespace GalleryDiscovery {

// Every candidate in scan order (image tags, meta tags, links), unfiltered.
// `isCancelled` is polled as the scan goes; true throws WebGalleryGrabError::cancelled.
std::vector<WebGalleryCandidate> parseCandidates(const QString& html, const QUrl& baseURL,
                                                 const std::function<bool()>& isCancelled = {});

// The junk filter (when asked), then what the page may reach, then one
// candidate per address, sorted by address.
std::vector<WebGalleryCandidate> filterAndMerge(std::vector<WebGalleryCandidate> found, const QUrl& pageURL,
                                                bool ignoreLogosAdsNav);

std::optional<QString> stringAttr(const QString& name, const QString& attributes);
std::optional<QString> stringAttr(QStringView name, QStringView attributes);
std::optional<qint64> intAttr(const QString& name, const QString& attributes);
std::optional<qint64> intAttr(QStringView name, QStringView attributes);
std::optional<QUrl> largestFromSrcset(const QString& srcset, const QUrl& baseURL);
std::optional<QUrl> resolveURL(const QString& value, const QUrl& baseURL);
bool looksLikeImageURL(const QUrl& url);

// Whether a page at pageURL may lead to the candidate: a web page only to
// http and https addresses, a saved page also to image files in its own folder.
bool reachableFrom(const QUrl& pageURL, const QUrl& candidate);

// The address as text, the key of ids, merging and sorting.
QString absoluteString(const QUrl& url);

}  // namespace GalleryDiscovery
