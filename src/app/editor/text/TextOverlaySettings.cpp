/*
 * Holds the full text style and turns it to and from JSON. A single field list, visitFields,
 * drives both directions: the Writer visitor puts each field under its key, and the Reader visitor
 * demands each key with the right type. The four effect parameter sets are nested objects that
 * visitParams walks the same way. A read error from the shared field reader is rethrown as a
 * decode error whose message is meant for the user.
 */
#include "app/editor/text/TextOverlaySettings.h"

#include "app/core/JsonFields.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <limits>

// Values are given in field order: size, choke or spread, opacity, then x and y offset; a drop
// shadow is size 3, no spread, 65% opacity, offset (2, -2).
TextEffectParams TextEffectParams::defaults(TextEffectKind kind) {
    switch (kind) {
    case TextEffectKind::dropShadow: return {3, 0, 0.65, 2, -2};
    case TextEffectKind::outerGlow: return {8, 20, 0.45, 0, 0};
    case TextEffectKind::innerGlow: return {6, 30, 0.55, 0, 0};
    case TextEffectKind::innerShadow: return {5, 25, 0.45, 1.2, -1.2};
    }
    // A kind outside the enum gets the struct's own initial values.
    return {};
}

TextEffectParams TextOverlaySettings::params(TextEffectKind kind) const {
    switch (kind) {
    case TextEffectKind::dropShadow: return dropShadowParams;
    case TextEffectKind::outerGlow: return outerGlowParams;
    case TextEffectKind::innerGlow: return innerGlowParams;
    case TextEffectKind::innerShadow: return innerShadowParams;
    }
    return {};
}

// A kind outside the enum leaves every parameter set as it was.
void TextOverlaySettings::setParams(const TextEffectParams& p, TextEffectKind kind) {
    switch (kind) {
    case TextEffectKind::dropShadow: dropShadowParams = p; break;
    case TextEffectKind::outerGlow: outerGlowParams = p; break;
    case TextEffectKind::innerGlow: innerGlowParams = p; break;
    case TextEffectKind::innerShadow: innerShadowParams = p; break;
    }
}

namespace {

// One visitor lists every field once, in field order, for both directions.
template <typename S, typename V>
void visitParams(S& p, V&& v) {
    v("size", p.size);
    v("chokeSpread", p.chokeSpread);
    v("opacity", p.opacity);
    v("offsetX", p.offsetX);
    v("offsetY", p.offsetY);
}

// These keys are the stored format: renaming one makes files written before unreadable, since
// every key is required.
template <typename S, typename V>
void visitFields(S& s, V&& v) {
    // The fields shared with text layers come first, from the shared record's own field list.
    visitTextStyleFields(s, v);
    v("shadow", s.shadow);
    v("dropShadow", s.dropShadow);
    v("outerGlow", s.outerGlow);
    v("longShadow", s.longShadow);
    v("emboss", s.emboss);
    v("innerGlow", s.innerGlow);
    v("innerShadow", s.innerShadow);
    v("overlaysMasks", s.overlaysMasks);
    v("transformSkew", s.transformSkew);
    v("alignment", s.alignment);
    v("preserveAspect", s.preserveAspect);
    v("showBackground", s.showBackground);
    // Only red, green and blue of the background are stored; on read, alpha keeps its initial
    // value of 1.
    v("backgroundRed", s.backgroundColor.red);
    v("backgroundGreen", s.backgroundColor.green);
    v("backgroundBlue", s.backgroundColor.blue);
    v("angle", s.angle);
    v("letterSpacing", s.letterSpacing);
    v("lineSpacing", s.lineSpacing);
    v("useSpectrum", s.useSpectrum);
    v("dropShadowParams", s.dropShadowParams);
    v("outerGlowParams", s.outerGlowParams);
    v("innerGlowParams", s.innerGlowParams);
    v("innerShadowParams", s.innerShadowParams);
}

// Overload resolution on each field's type picks how it is written; a nested parameter set gets
// its own object.
struct Writer {
    QJsonObject& out;
    void operator()(const char* key, const QString& v) { out.insert(QLatin1String(key), v); }
    void operator()(const char* key, double v) { out.insert(QLatin1String(key), v); }
    void operator()(const char* key, bool v) { out.insert(QLatin1String(key), v); }
    void operator()(const char* key, int v) { out.insert(QLatin1String(key), v); }
    void operator()(const char* key, const TextEffectParams& p) {
        QJsonObject nested;
        visitParams(p, Writer{nested});
        out.insert(QLatin1String(key), nested);
    }
};

// Every read goes through the shared strict reader, so a wrong type is never
// replaced by a default; fromJson names the record in the message.
struct Reader {
    const QJsonObject& in;
    void operator()(const char* key, QString& v) const { v = JsonFields::requiredString(in, key); }
    void operator()(const char* key, double& v) const { v = JsonFields::requiredNumber(in, key); }
    void operator()(const char* key, bool& v) const { v = JsonFields::requiredBool(in, key); }
    // Integers are read as 64-bit, then range-checked; a stored 3000000000, for example, is
    // rejected rather than truncated.
    void operator()(const char* key, int& v) const {
        const std::int64_t n = JsonFields::requiredInteger(in, key);
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            JsonFields::fail(key, "not a whole number");
        v = static_cast<int>(n);
    }
    void operator()(const char* key, TextEffectParams& p) const {
        // The nested object must be present and an object; its five keys are then read with the
        // same strict rules.
        const QJsonObject nested = JsonFields::requiredObject(in, key);
        visitParams(p, Reader{nested});
    }
};

}  // namespace

QJsonObject TextOverlaySettings::toJson() const {
    QJsonObject out;
    visitFields(*this, Writer{out});
    return out;
}

QByteArray TextOverlaySettings::toJsonBytes() const {
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

// Starts from a default record, but since every key is required, no initial value survives a read
// except the background alpha.
TextOverlaySettings TextOverlaySettings::fromJson(const QJsonObject& object) {
    TextOverlaySettings s;
    try {
        visitFields(s, Reader{object});
    } catch (const JsonRecordError& e) {
        throw TextOverlayDecodeError(
            QStringLiteral("The text style could not be read: %1.").arg(QString::fromStdString(e.what())).toStdString());
    }
    return s;
}

TextOverlaySettings TextOverlaySettings::fromJsonBytes(const QByteArray& bytes) {
    // Malformed bytes are reported with Qt's parse error text.
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError)
        throw TextOverlayDecodeError(
            QStringLiteral("The text style could not be read: the file is not valid JSON (%1).")
                .arg(err.errorString())
                .toStdString());
    // Valid JSON whose top level is an array or a scalar is rejected here.
    if (!doc.isObject())
        throw TextOverlayDecodeError("The text style could not be read: the file holds no style record.");
    return fromJson(doc.object());
}
