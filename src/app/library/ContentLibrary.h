#pragma once
// The built-in content library: eleven packs of generated patterns and
// stickers. Nothing of it is stored on disk; a pack is one row of a constant table.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct ContentPack {
    enum class Kind { pattern, sticker };

    QString id;
    QString title;
    Kind kind = Kind::sticker;
    qint64 itemCount = 0;
    QString systemImage;
    quint64 seed = 0;

    bool operator==(const ContentPack&) const = default;

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRaw(const QString& raw);  // exact, case-sensitive
};

namespace ContentLibraryCatalog {

// The eleven packs in catalogue order; made once, the same list on every read.
const std::vector<ContentPack>& packs();
// The sum of itemCount over packs().
qint64 totalItems();

}  // namespace ContentLibraryCatalog
