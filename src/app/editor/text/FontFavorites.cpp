/*
 * Keeps the text tool's favourite families as one string list under a single user-defaults key,
 * with four built-in names as the fallback. It also lists the installed families and filters them
 * by a search text.
 */
#include "app/editor/text/FontFavorites.h"

#include "platform/system/UserDefaults.h"

#include <QFontDatabase>

#include <algorithm>

namespace FontFavorites {

const QStringList& defaults() {
    static const QStringList list{QStringLiteral("Impact"), QStringLiteral("Arial Black"),
                                  QStringLiteral("Helvetica Bold"), QStringLiteral("Georgia")};
    return list;
}

// An empty list that was stored comes back empty; only an absent value gives the defaults.
QStringList load(const UserDefaults& store) {
    return store.stringList(QString::fromLatin1(key)).value_or(defaults());
}

void save(UserDefaults& store, const QStringList& favorites) {
    store.setStringList(QString::fromLatin1(key), favorites);
}

QStringList installedFamilies() {
    QStringList families = QFontDatabase::families();
    // QString's operator< compares UTF-16 code units, so "Zapfino" sorts before "arial".
    std::sort(families.begin(), families.end());
    return families;
}

QStringList filtered(const QStringList& fonts, const QString& search) {
    const QString needle = search.trimmed();
    // A search of only spaces trims to empty and returns every font.
    if (needle.isEmpty()) return fonts;
    QStringList out;
    for (const QString& name : fonts)
        if (name.contains(needle, Qt::CaseInsensitive)) out.append(name);
    return out;
}

}  // namespace FontFavorites
