#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A tile or label colour, components nominally 0...1.
struct ColorHex {
    double r = 0, g = 0, b = 0;

    ColorHex() = default;
    ColorHex(double red, double green, double blue) : r(red), g(green), b(blue) {}
    // Hue as a fraction of a turn (finite), saturation and lightness 0...1.
    static ColorHex fromHsl(double hue, double s, double l);

    bool operator==(const ColorHex&) const = default;
};

// The colour matrix of a look: output channel = row · (r, g, b, a) + bias.
struct FilmLookMatrix {
    std::array<double, 4> red, green, blue, bias;
};

// Colour controls of a look, in the order the look applies them.
struct FilmLookControls {
    float saturation, contrast, brightness;
};

// Every look of the film panel, and everything derived from a look's name.
// Looks not set by hand are derived from hashes of the name's UTF-8 bytes,
// so a name yields the same look on every run and machine.
class FilmLookCatalog {
public:
    // The film panel's eight tabs, in order; each list begins with "None".
    static const std::vector<QStringList>& packs();
    static const QStringList& packTitles();
    static const QStringList& filmTabLooks();

    // The colour transform of a look; "None" or "" returns `image` itself.
    static imaging::Image apply(const QString& key, const imaging::Image& image);

    // The whole adjustment record a look loads when picked on `tab`.
    static ColorAdjustments adjustments(const QString& name, int tab);
    // Sets the Film tab's values; hand-set looks ignore the seed.
    static void applyFilmTabSeed(const QString& name, double seed, ColorAdjustments& into);

    static std::array<ColorHex, 2> swatchColors(const QString& name);
    static ColorHex labelColor(const QString& name);

    // The pieces of the colour transform, exposed for the film panel and tests.
    static FilmLookMatrix matrixVectors(const QString& name);
    static FilmLookControls controlTriple(const QString& name);
    // Target neutral (kelvin, tint) of the looks that shift temperature.
    static std::optional<std::array<double, 2>> temperatureTarget(const QString& name);

    // H = H·m + byte over the UTF-8 bytes, wrapping at 2^64.
    static std::uint64_t nameHash(const QString& name, std::uint64_t multiplier);
};
