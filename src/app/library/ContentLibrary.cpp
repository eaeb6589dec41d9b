/*
 * Builds the built-in catalogue from a constant table. packs() turns the eleven rows into
 * ContentPacks once, on the first call, and totalItems() sums their counts. items() expands one
 * pack into ContentItems in index order, and rawValue and kindFromRaw convert Kind to and from its
 * stored string.
 */
#include "app/library/ContentLibrary.h"

QString ContentPack::rawValue(Kind kind) {
    return kind == Kind::pattern ? QStringLiteral("pattern") : QStringLiteral("sticker");
}

std::optional<ContentPack::Kind> ContentPack::kindFromRaw(const QString& raw) {
    if (raw == QLatin1String("pattern")) return Kind::pattern;
    if (raw == QLatin1String("sticker")) return Kind::sticker;
    return std::nullopt;
}

namespace ContentLibraryCatalog {

const std::vector<ContentPack>& packs() {
    using K = ContentPack::Kind;
    // Each pack's seed is its item count.
    static const std::vector<ContentPack> all = [] {
        struct Row {
            const char* id;
            const char* title;
            K kind;
            qint64 count;
            const char* symbol;
        };
        const Row rows[] = {
            {"pearl-patterns", "Pearl Patterns", K::pattern, 17, "circle.hexagongrid.fill"},
            {"traditional-figures", "Traditional Figures", K::sticker, 267, "figure.stand"},
            {"seal-stickers", "Seal Stickers", K::sticker, 396, "checkmark.seal.fill"},
            {"grocery-stickers", "Grocery Stickers", K::sticker, 184, "cart.fill"},
            {"beauty-stickers", "Beauty Stickers", K::sticker, 21, "sparkles"},
            {"art-supply-stickers", "Art Supply Stickers", K::sticker, 134, "paintpalette.fill"},
            {"sushi-stickers", "Sushi Stickers", K::sticker, 99, "leaf.fill"},
            {"dimsum-stickers", "Dimsum Stickers", K::sticker, 48, "fork.knife"},
            {"doughnut-stickers", "Doughnut Stickers", K::sticker, 50, "circle.dashed"},
            {"cupcake-stickers", "Cupcake Stickers", K::sticker, 75, "birthday.cake"},
            {"bread-stickers", "Bread Stickers", K::sticker, 106, "takeoutbag.and.cup.and.straw"},
        };
        std::vector<ContentPack> out;
        for (const Row& r : rows)
            out.push_back({QString::fromLatin1(r.id), QString::fromLatin1(r.title), r.kind, r.count, QString::fromLatin1(r.symbol),
                           quint64(r.count)});
        return out;
    }();
    return all;
}

qint64 totalItems() {
    qint64 sum = 0;
    // With the table above, the sum is 1397.
    for (const ContentPack& p : packs()) sum += p.itemCount;
    return sum;
}

}  // namespace ContentLibraryCatalog

namespace ContentAssetFactory {

std::vector<ContentItem> items(const ContentPack& pack) {
    std::vector<ContentItem> out;
    // Returning early also keeps a negative count out of the size_t cast in reserve.
    if (pack.itemCount <= 0) return out;
    out.reserve(std::size_t(pack.itemCount));
    const QString prefix = pack.id + QLatin1Char('-');
    const QString titlePrefix = pack.title + QLatin1Char(' ');
    for (qint64 i = 0; i < pack.itemCount; ++i)
        out.push_back({prefix + QString::number(i), pack.id, i, titlePrefix + QString::number(i + 1)});
    return out;
}

}  // namespace ContentAssetFactory
