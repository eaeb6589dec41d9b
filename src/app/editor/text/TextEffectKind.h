#pragma once
// The four text effects that carry parameters. Stored as the raw value alone.

#include "app/core/EnumTable.h"

class QJsonValue;

enum class TextEffectKind { dropShadow, outerGlow, innerGlow, innerShadow };

template <>
struct EnumTraits<TextEffectKind> {
    static std::span<const EnumCase<TextEffectKind>> cases();
    static constexpr bool hasSystemImage = false;
};

namespace TextEffectKinds {

// The name of the second parameter: "Spread" for the outer kinds, "Choke" for the inner ones.
QString chokeLabel(TextEffectKind kind);

// A single JSON string, the raw value.
QJsonValue toJson(TextEffectKind kind);
// Throws JsonRecordError unless `value` is a string naming a case exactly.
TextEffectKind fromJson(const QJsonValue& value);

}  // namespace TextEffectKinds
