/*
 * Stores and restores the persisted subset of ColorAdjustments. One table of key and
 * member-pointer pairs drives every operation. forEachStoredField visits each variant and passes
 * the typed pointer to a generic lambda, so copying, equality, JSON writing and JSON reading are
 * each one loop. Overload resolution picks the write or read that matches each type, and a row
 * added to the table joins all four operations at once.
 */
#include "app/editor/adjustments/FavoriteSnapshot.h"

#include "app/core/JsonFields.h"

#include <variant>

namespace {

using StoredMember = std::variant<double ColorAdjustments::*, std::int64_t ColorAdjustments::*,
                                  QString ColorAdjustments::*>;

// The member is a variant, so one table can hold double, integer and string fields side by side.
struct StoredField {
    const char* key;  // the JSON key is the field's name
    StoredMember member;
};

// Every stored field once, in the order files list them.
const StoredField kStoredFields[] = {
    {"exposure", &ColorAdjustments::exposure},
    {"contrast", &ColorAdjustments::contrast},
    {"saturation", &ColorAdjustments::saturation},
    {"temperature", &ColorAdjustments::temperature},
    {"tint", &ColorAdjustments::tint},
    {"highlights", &ColorAdjustments::highlights},
    {"shadows", &ColorAdjustments::shadows},
    {"brighten", &ColorAdjustments::brighten},
    {"darken", &ColorAdjustments::darken},
    {"deepen", &ColorAdjustments::deepen},
    {"vibrance", &ColorAdjustments::vibrance},
    {"clarity", &ColorAdjustments::clarity},
    {"vignette", &ColorAdjustments::vignette},
    {"filmGrain", &ColorAdjustments::filmGrain},
    {"lightOverlayAmount", &ColorAdjustments::lightOverlayAmount},
    {"lightOverlayHue", &ColorAdjustments::lightOverlayHue},
    {"lightOverlayStyle", &ColorAdjustments::lightOverlayStyle},
    {"colorProfile", &ColorAdjustments::colorProfile},
    {"filmAmount", &ColorAdjustments::filmAmount},
    {"filmLookKey", &ColorAdjustments::filmLookKey},
};

// Calls fn(key, member) for every stored field, the member pointer typed.
template <typename Fn>
void forEachStoredField(Fn&& fn) {
    // std::visit instantiates the lambda once for each member type, so every fn passed in must
    // compile for all three types.
    for (const StoredField& f : kStoredFields)
        std::visit([&](auto member) { fn(f.key, member); }, f.member);
}

// Both sides may be a plain record or a snapshot, because FavoriteSnapshot derives from
// ColorAdjustments.
void copyStoredFields(ColorAdjustments& to, const ColorAdjustments& from) {
    forEachStoredField([&](const char*, auto member) { to.*member = from.*member; });
}

// Doubles go through JsonFields::number together with their key. Integers and strings are inserted
// as they are.
void write(QJsonObject& out, const char* key, double v) { out.insert(QLatin1String(key), JsonFields::number(v, key)); }
void write(QJsonObject& out, const char* key, std::int64_t v) { out.insert(QLatin1String(key), qint64(v)); }
void write(QJsonObject& out, const char* key, const QString& v) { out.insert(QLatin1String(key), v); }

// An empty optional leaves v untouched, so an absent key keeps whatever value the target already
// had.
void read(const QJsonObject& in, const char* key, double& v) {
    if (auto x = JsonFields::optionalNumber(in, key)) v = *x;
}
void read(const QJsonObject& in, const char* key, std::int64_t& v) {
    if (auto x = JsonFields::optionalInteger(in, key)) v = *x;
}
void read(const QJsonObject& in, const char* key, QString& v) {
    if (auto x = JsonFields::optionalString(in, key)) v = *x;
}

}  // namespace

// The base class is default-constructed first, so the snapshot's nine unstored fields hold initial
// values, not the values from `from`.
FavoriteSnapshot::FavoriteSnapshot(const ColorAdjustments& from) { copyStoredFields(*this, from); }

ColorAdjustments FavoriteSnapshot::toAdjustments() const {
    ColorAdjustments a;  // the nine unstored fields keep their initial values
    copyStoredFields(a, *this);
    return a;
}

bool operator==(const FavoriteSnapshot& a, const FavoriteSnapshot& b) {
    // This uses each type's own ==, so the look name is compared code unit by code unit, unlike
    // ColorAdjustments. A snapshot holding a NaN never equals itself.
    bool same = true;
    forEachStoredField([&](const char*, auto member) { same = same && a.*member == b.*member; });
    return same;
}

QJsonObject FavoriteSnapshot::toJson() const {
    QJsonObject out;
    forEachStoredField([&](const char* key, auto member) { write(out, key, this->*member); });
    return out;
}

FavoriteSnapshot FavoriteSnapshot::fromJson(const QJsonObject& object) {
    // Starting from a default snapshot is what gives absent keys their initial values.
    FavoriteSnapshot s;
    forEachStoredField([&](const char* key, auto member) { read(object, key, s.*member); });
    return s;
}
