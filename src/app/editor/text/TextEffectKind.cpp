/*
 * Maps each TextEffectKind to its raw JSON name and display title through one table, converts
 * kinds to and from JSON by that raw name, and names each kind's second parameter. Reading is
 * strict: only a string that names a case exactly yields a kind.
 */
#include "app/editor/text/TextEffectKind.h"

#include "app/core/JsonFields.h"

#include <QJsonValue>

#include <iterator>

namespace {

using K = TextEffectKind;

// Rows follow the enum's declaration order, which the static_assert below checks at compile time.
constexpr EnumCase<TextEffectKind> kCases[] = {
    {K::dropShadow, "dropShadow", "Drop Shadow", nullptr},
    {K::outerGlow, "outerGlow", "Outer Glow", nullptr},
    {K::innerGlow, "innerGlow", "Inner Glow", nullptr},
    {K::innerShadow, "innerShadow", "Inner Shadow", nullptr},
};
static_assert(enumTableInOrder(kCases));

}  // namespace

std::span<const EnumCase<TextEffectKind>> EnumTraits<TextEffectKind>::cases() {
    return {std::begin(kCases), std::end(kCases)};
}

namespace TextEffectKinds {

QString chokeLabel(TextEffectKind kind) {
    return kind == K::innerGlow || kind == K::innerShadow ? QStringLiteral("Choke") : QStringLiteral("Spread");
}

QJsonValue toJson(TextEffectKind kind) { return QJsonValue(rawValue(kind)); }

TextEffectKind fromJson(const QJsonValue& value) {
    // Non-strings are rejected before any lookup; both failures go through JsonFields::fail with
    // the field name.
    if (!value.isString()) JsonFields::fail("textEffectKind", "not a string");
    const std::optional<TextEffectKind> kind = fromRaw<TextEffectKind>(value.toString());
    if (!kind) JsonFields::fail("textEffectKind", "not a text effect");
    return *kind;
}

}  // namespace TextEffectKinds
