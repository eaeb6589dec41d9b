/*
 * Keeps the favourite file URLs and folder URLs as lists of local paths under two user-default
 * keys, converting the paths back to URLs on read and cutting each list to its cap on write.
 */
#include "app/gif/ops/GIFFavoritesStore.h"

#include "platform/system/UserDefaults.h"

namespace GIFFavoritesStore {
namespace {
QList<QUrl> read(UserDefaults& d, const QString& key) {
    QList<QUrl> out;
    // A missing key reads as an empty list.
    for (const QString& path : d.stringList(key).value_or(QStringList{})) out.push_back(QUrl::fromLocalFile(path));
    return out;
}
void write(UserDefaults& d, const QString& key, const QList<QUrl>& urls, int cap) {
    QStringList paths;
    // Only the first cap entries are saved; for example, 85 favourites store the first 80.
    for (int i = 0; i < urls.size() && i < cap; ++i) paths.push_back(urls[i].toLocalFile());
    d.setStringList(key, paths);
}
}  // namespace

QList<QUrl> load(UserDefaults& d) { return read(d, QStringLiteral("gif.favorites.paths")); }
QList<QUrl> loadFolders(UserDefaults& d) { return read(d, QStringLiteral("gif.favorite.folders")); }
void save(UserDefaults& d, const QList<QUrl>& urls) { write(d, QStringLiteral("gif.favorites.paths"), urls, maxFavorites); }
void saveFolders(UserDefaults& d, const QList<QUrl>& urls) {
    write(d, QStringLiteral("gif.favorite.folders"), urls, maxFolders);
}
}  // namespace GIFFavoritesStore
