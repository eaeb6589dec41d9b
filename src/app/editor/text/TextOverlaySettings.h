#pragma once
#include "app/core/TextStyleRecord.h"
#include "app/editor/text/TextEffectKind.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

class QJsonObject;

// Parameters of one text effect. JSON keys are the field names; all five are required when read.
struct TextEffectParams {
    double size = 6;
    double chokeSpread = 0;
    double opacity = 0.65;
    double offsetX = 2;
    double offsetY = -2;

    static TextEffectParams defaults(TextEffectKind kind);
    bool operator==(const TextEffectParams&) const = default;
};

// Thrown when a stored text style cannot be read; the message is shown to the user as is.
class TextOverlayDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The full style of one piece of text on a photo: the style text layers share
// and what only the live text has. Its JSON form is the text template file
// format: one key per field, every key required when read, no fallback to
// initial values.
struct TextOverlaySettings : TextStyleRecord {
    bool shadow = true;
    bool dropShadow = true;
    bool outerGlow = false;
    bool longShadow = false;
    bool emboss = false;
    bool innerGlow = false;
    bool innerShadow = false;
    bool overlaysMasks = false;
    bool transformSkew = false;
    int alignment = 1;  // 0 left, 1 centred, 2 right, 3 justified; others draw centred
    bool preserveAspect = true;
    bool showBackground = false;
    RGBAColor backgroundColor{0, 0, 0, 1};
    double angle = 0;
    double letterSpacing = 0;
    double lineSpacing = 0;
    bool useSpectrum = false;
    TextEffectParams dropShadowParams = TextEffectParams::defaults(TextEffectKind::dropShadow);
    TextEffectParams outerGlowParams = TextEffectParams::defaults(TextEffectKind::outerGlow);
    TextEffectParams innerGlowParams = TextEffectParams::defaults(TextEffectKind::innerGlow);
    TextEffectParams innerShadowParams = TextEffectParams::defaults(TextEffectKind::innerShadow);

    TextEffectParams params(TextEffectKind kind) const;
    void setParams(const TextEffectParams& params, TextEffectKind kind);

    bool operator==(const TextOverlaySettings&) const = default;

    QJsonObject toJson() const;
    QByteArray toJsonBytes() const;  // compact
    // Throws TextOverlayDecodeError on invalid JSON, a missing key, null or a wrong type.
    static TextOverlaySettings fromJson(const QJsonObject& object);
    static TextOverlaySettings fromJsonBytes(const QByteArray& bytes);
};
