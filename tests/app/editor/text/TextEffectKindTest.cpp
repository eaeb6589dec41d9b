/*
 * Checks the four text effect kinds against one table: the order allCases yields, and each kind's
 * raw string, display title and second-parameter label, which is Spread for the outer effects and
 * Choke for the inner ones. A second test round-trips every kind through its JSON form, a bare
 * string equal to the raw value. It also expects fromJson to throw JsonRecordError for a title,
 * the wrong case, an empty string and values that are not strings.
 */
#include "app/core/JsonFields.h"
#include "app/editor/text/TextEffectKind.h"

#include <QJsonValue>
#include <gtest/gtest.h>

TEST(TextEffectKind, TitlesChokeLabelsAndOrder) {
    using K = TextEffectKind;
    const struct {
        K kind;
        const char* raw;
        const char* title;
        const char* choke;
    } rows[] = {
        {K::dropShadow, "dropShadow", "Drop Shadow", "Spread"},
        {K::outerGlow, "outerGlow", "Outer Glow", "Spread"},
        {K::innerGlow, "innerGlow", "Inner Glow", "Choke"},
        {K::innerShadow, "innerShadow", "Inner Shadow", "Choke"},
    };
    // Comparing sizes first stops the indexed loop below from reading past allCases when the kinds
    // and the table disagree in length.
    ASSERT_EQ(allCases<K>().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(allCases<K>()[i], rows[i].kind);
        EXPECT_EQ(rawValue(rows[i].kind), QString::fromLatin1(rows[i].raw));
        EXPECT_EQ(title(rows[i].kind), QString::fromLatin1(rows[i].title));
        EXPECT_EQ(TextEffectKinds::chokeLabel(rows[i].kind), QString::fromLatin1(rows[i].choke));
    }
}

TEST(TextEffectKind, CodedAsItsRawValueAlone) {
    for (TextEffectKind k : allCases<TextEffectKind>()) {
        const QJsonValue coded = TextEffectKinds::toJson(k);
        ASSERT_TRUE(coded.isString());
        EXPECT_EQ(coded.toString(), rawValue(k));
        EXPECT_EQ(TextEffectKinds::fromJson(coded), k);
    }
    // Each bad value misses a valid raw value in one way: a title, lower case, empty, a number,
    // null or a boolean, so decoding must match the raw string exactly and with its case.
    for (const QJsonValue& bad : {QJsonValue(QStringLiteral("Outer Glow")), QJsonValue(QStringLiteral("outerglow")),
                                  QJsonValue(QStringLiteral("")), QJsonValue(1), QJsonValue(), QJsonValue(true)})
        EXPECT_THROW(TextEffectKinds::fromJson(bad), JsonRecordError);
}
