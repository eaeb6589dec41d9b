#pragma once
#include <QString>
#include <cstdint>

// Every non-destructive adjustment of the photo editor. A plain value: the
// pipeline (ImageProcessingManager::render) decides what each value does.
// An aggregate, so a record with chosen fields reads
// ColorAdjustments{.contrast = 1.2, .filmLookKey = "Velvia"}.
struct ColorAdjustments {
    double exposure = 0;            // EV stops
    double contrast = 1;            // 1 = unchanged
    double saturation = 1;          // 1 = unchanged, 0 = grey
    double temperature = 6500;      // target white point, kelvin
    double tint = 0;
    double highlights = 0;
    double shadows = 0;
    double sharpness = 0;
    double vignette = 0;
    double blur = 0;                // Gaussian radius, pixels
    double brighten = 0;            // colour-panel values, 0...100
    double darken = 0;
    double deepen = 0;
    double vibrance = 0;
    double clarity = 0;
    bool negative = false;
    bool vibranceProxy = false;
    bool clarityFeel = false;
    double lightOverlayAmount = 0;  // 0...1
    double lightOverlayHue = 0.08;  // fraction of a hue turn
    double lightOverlayScale = 1;
    std::int64_t lightOverlayStyle = 0;  // 1 bokeh, 2 star, 4 glow, else flare
    bool lightOverlayFlipH = false;
    bool lightOverlayFlipV = false;
    std::int64_t lightOverlayRotate = 0;  // degrees
    double filmGrain = 0;
    std::int64_t colorProfile = 0;  // 0 none, 1 mild, 2 vivid
    double filmAmount = 100;        // percent
    QString filmLookKey = QStringLiteral("None");

    // The record with every field at its default.
    static const ColorAdjustments& defaultValue();

    // True when any field differs from the default by the equality below.
    bool hasChanges() const;

    // Field by field: doubles numerically (0 == -0, NaN equals nothing, not
    // even itself), the look name by canonical Unicode equivalence.
    friend bool operator==(const ColorAdjustments& a, const ColorAdjustments& b);
};
