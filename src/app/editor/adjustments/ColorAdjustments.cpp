/*
 * Provides the default record, the change test and equality for ColorAdjustments. hasChanges
 * compares against one shared default instance through operator==, which checks every field and
 * treats look names as equal under canonical decomposition.
 */
#include "app/editor/adjustments/ColorAdjustments.h"

const ColorAdjustments& ColorAdjustments::defaultValue() {
    // A function-local static is built once, on first use, and C++ makes that initialisation
    // thread-safe.
    static const ColorAdjustments value{};
    return value;
}

bool ColorAdjustments::hasChanges() const { return !(*this == defaultValue()); }

static bool sameLookKey(const QString& a, const QString& b) {
    // Identical code units skip the cost of normalising both strings.
    if (a == b)
        return true;
    // "é" typed precomposed or as e + combining accent names the same look.
    return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

// Every field must be listed here. A field left out would be invisible to hasChanges. Because
// doubles use ==, a record with a NaN field never equals the default, so hasChanges reports it as
// changed.
bool operator==(const ColorAdjustments& a, const ColorAdjustments& b) {
    return a.exposure == b.exposure && a.contrast == b.contrast && a.saturation == b.saturation
        && a.temperature == b.temperature && a.tint == b.tint && a.highlights == b.highlights
        && a.shadows == b.shadows && a.sharpness == b.sharpness && a.vignette == b.vignette
        && a.blur == b.blur && a.brighten == b.brighten && a.darken == b.darken
        && a.deepen == b.deepen && a.vibrance == b.vibrance && a.clarity == b.clarity
        && a.negative == b.negative && a.vibranceProxy == b.vibranceProxy
        && a.clarityFeel == b.clarityFeel && a.lightOverlayAmount == b.lightOverlayAmount
        && a.lightOverlayHue == b.lightOverlayHue && a.lightOverlayScale == b.lightOverlayScale
        && a.lightOverlayStyle == b.lightOverlayStyle && a.lightOverlayFlipH == b.lightOverlayFlipH
        && a.lightOverlayFlipV == b.lightOverlayFlipV
        && a.lightOverlayRotate == b.lightOverlayRotate && a.filmGrain == b.filmGrain
        && a.colorProfile == b.colorProfile && a.filmAmount == b.filmAmount
        && sameLookKey(a.filmLookKey, b.filmLookKey);
}
