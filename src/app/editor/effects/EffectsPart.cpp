/*
 * Fills the favourite and macro name lists from stored defaults at construction, silently, empty
 * when nothing is stored.
 */
#include "app/editor/effects/EffectsPart.h"

#include "platform/system/UserDefaults.h"

namespace {

QStringList storedNames(const char* key) {
    return UserDefaults::standard().stringList(QString::fromLatin1(key)).value_or(QStringList());
}

}  // namespace

EffectsPart::EffectsPart() {
    favoriteNames.setSilently(storedNames("ravu.favorites"));
    macroNames.setSilently(storedNames("ravu.macros"));
}
