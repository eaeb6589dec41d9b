#pragma once
#include <QList>
#include <QUrl>

class UserDefaults;

// The favourite image files and browsed folders of the GIF creator, kept in
// the user defaults newest first ("gif.favorites.paths", "gif.favorite.folders").
namespace GIFFavoritesStore {
inline constexpr int maxFavorites = 80;
inline constexpr int maxFolders = 20;
QList<QUrl> load(UserDefaults& defaults);
QList<QUrl> loadFolders(UserDefaults& defaults);
void save(UserDefaults& defaults, const QList<QUrl>& urls);
void saveFolders(UserDefaults& defaults, const QList<QUrl>& urls);
}  // namespace GIFFavoritesStore
