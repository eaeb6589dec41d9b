/*
 * Tests the content catalogue and the items generated from it: eleven packs built once and
 * returned by reference, a fixed library total, exact string forms of the two pack kinds, items
 * numbered from zero with ids unique across the library, and field-by-field pack equality. The art
 * and library-screen tests depend on the pack order and counts fixed here.
 */
#include "app/library/ContentLibrary.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(ContentCatalog, ElevenPacksWithThePatternPackFirst) {
    const std::vector<ContentPack>& packs = ContentLibraryCatalog::packs();
    ASSERT_EQ(packs.size(), 11u);
    // Equal addresses show that packs() returns the same stored vector every time rather than a
    // fresh copy.
    EXPECT_EQ(&packs, &ContentLibraryCatalog::packs()) << "built once";
    EXPECT_EQ(ContentLibraryCatalog::totalItems(), 1397);
    int patterns = 0;
    for (const ContentPack& p : packs) {
        patterns += p.kind == ContentPack::Kind::pattern;
        // Each catalogue pack's seed equals its item count, so the seal pack's seed of 396 starts
        // its hues at 396 mod 360 = 36.
        EXPECT_EQ(p.seed, quint64(p.itemCount)) << p.id.toStdString();
    }
    EXPECT_EQ(patterns, 1);
    EXPECT_EQ(packs.front().id, QStringLiteral("pearl-patterns"));
    EXPECT_EQ(packs.front().kind, ContentPack::Kind::pattern);
    EXPECT_EQ(packs[2].id, QStringLiteral("seal-stickers"));
    EXPECT_EQ(packs[2].itemCount, 396);
}

TEST(ContentCatalog, KindsComeOnlyFromTheirExactRawText) {
    const struct {
        const char* raw;
        std::optional<ContentPack::Kind> kind;
    } cases[] = {
        {"sticker", ContentPack::Kind::sticker}, {"pattern", ContentPack::Kind::pattern},
        {"Sticker", std::nullopt},               {"stickers", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // Matching is exact and case-sensitive; a wrong case, a plural or an empty string gives no
        // kind.
        EXPECT_EQ(ContentPack::kindFromRaw(QString::fromLatin1(c.raw)), c.kind) << c.raw;
        if (c.kind) {
            // For each valid kind, rawValue returns the same text that kindFromRaw accepts.
            EXPECT_EQ(ContentPack::rawValue(*c.kind), QString::fromLatin1(c.raw));
        }
    }
}

TEST(ContentCatalog, ItemsAreNumberedInIndexOrderWithDistinctIds) {
    QSet<QString> ids;
    for (const ContentPack& pack : ContentLibraryCatalog::packs()) {
        const std::vector<ContentItem> items = ContentAssetFactory::items(pack);
        ASSERT_EQ(qint64(items.size()), pack.itemCount) << pack.id.toStdString();
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].index, qint64(i));
            EXPECT_EQ(items[i].packID, pack.id);
            ids.insert(items[i].id);
        }
        // Items are generated anew on each call, and two calls must compare equal.
        EXPECT_EQ(items, ContentAssetFactory::items(pack)) << "two calls give equal lists";
    }
    // The set drops duplicates, so its size equals the total only if every id in the library is
    // distinct.
    EXPECT_EQ(qint64(ids.size()), ContentLibraryCatalog::totalItems()) << "ids unique across the library";

    const std::vector<ContentItem> pearls = ContentAssetFactory::items(ContentLibraryCatalog::packs()[0]);
    // The id is the pack id plus the zero-based index, and the title is the pack title plus the
    // one-based number.
    EXPECT_EQ(pearls.front(), (ContentItem{"pearl-patterns-0", "pearl-patterns", 0, "Pearl Patterns 1"}));
    const std::vector<ContentItem> seals = ContentAssetFactory::items(ContentLibraryCatalog::packs()[2]);
    EXPECT_EQ(seals.back(), (ContentItem{"seal-stickers-395", "seal-stickers", 395, "Seal Stickers 396"}));
}

TEST(ContentCatalog, AnEmptyOrNegativeCountGivesNoItems) {
    for (qint64 count : {qint64(0), qint64(-3)}) {
        // A pack that is not in the catalogue; a zero or negative count must yield an empty list
        // rather than fail.
        const ContentPack mine{"my-stickers", "My Stickers", ContentPack::Kind::sticker, count, "person.crop.square", 0};
        EXPECT_TRUE(ContentAssetFactory::items(mine).empty()) << count;
    }
}

// Changing any single field, here the title or the seed, must make a copy unequal to the original.
TEST(ContentCatalog, PacksAreEqualOnlyWhenEveryFieldIs) {
    const ContentPack seal = ContentLibraryCatalog::packs()[2];
    ContentPack retitled = seal;
    retitled.title = QStringLiteral("Seals");
    ContentPack reseeded = seal;
    reseeded.seed = 1;
    EXPECT_EQ(seal, ContentLibraryCatalog::packs()[2]);
    EXPECT_NE(seal, retitled);
    EXPECT_NE(seal, reseeded);
}
