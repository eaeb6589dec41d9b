#pragma once
#include <QList>
#include <QUrl>

// The pictures a browsed folder offers: regular files (or links to them) with
// one of the ten image extensions, in the order the folder lists them, at most 40.
namespace GIFFolderListing {
inline constexpr int maxEntries = 40;
bool isImageName(const QString& fileName);
QList<QUrl> imagesIn(const QUrl& folder);
}  // namespace GIFFolderListing
