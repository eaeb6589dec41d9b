#pragma once
// The favourite font families of the text tool, kept in the user defaults,
// and the search over the installed families.

#include <QString>
#include <QStringList>

class UserDefaults;

namespace FontFavorites {

inline constexpr const char* key = "ravu.fontFavs";

// "Impact", "Arial Black", "Helvetica Bold", "Georgia".
const QStringList& defaults();
// The stored string list as it is; the defaults when the key is absent or holds anything else.
QStringList load(const UserDefaults& store);
void save(UserDefaults& store, const QStringList& favorites);

// Every installed family, sorted by code point.
QStringList installedFamilies();
// The families containing the trimmed search text, ignoring case, in their
// given order; all of them for an empty search.
QStringList filtered(const QStringList& fonts, const QString& search);

}  // namespace FontFavorites
