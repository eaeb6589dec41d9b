/*
 * A catalogue of film looks sorted into eight tabs, the first being a hand-set Film tab. Names
 * that appear in the hand-set table use its colour matrix and adjustment values. Every other name
 * gets values derived from a polynomial hash of its UTF-8 bytes, so a given name always yields the
 * same look. apply runs a chain on an image: the colour matrix, then the colour controls, then an
 * optional temperature shift. After each stage it crops back to the input's extent and keeps the
 * previous image if a stage yields nothing. adjustments builds the ColorAdjustments for a name on
 * a given tab, and the swatch and label colours come from hashed hues.
 */
#include "app/editor/looks/FilmLooks.h"

#include "platform/imaging/Filters.h"

#include <QHash>
#include <cmath>

namespace {

using Fields = void (*)(ColorAdjustments&);

struct HandSetLook {
    const char* name;
    FilmLookMatrix matrix;
    // Only captureless lambdas are used, which is what lets them convert to this plain function
    // pointer.
    Fields film;  // the Film tab's five values
};

// The hand-set looks of the Film tab: colour matrix and adjustment values.
const std::vector<HandSetLook>& handSetLooks() {
    // The table is built once. findHandSet keeps pointers into it, so the vector must never be
    // changed after it is built.
    static const std::vector<HandSetLook> looks = {
        {"Cinema", {{1.05, 0.02, -0.04, 0}, {-0.02, 0.98, 0.04, 0}, {-0.06, 0.04, 1.08, 0}, {0.01, 0, -0.01, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.32; a.saturation = 0.92; a.temperature = 6000; a.highlights = 0.25; a.vignette = 0.85; }},
        {"Cross Process", {{1.15, -0.1, 0.12, 0}, {0.08, 0.9, -0.05, 0}, {-0.12, 0.18, 1.2, 0}, {0.02, -0.01, 0.03, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.28; a.saturation = 1.35; a.temperature = 4800; a.tint = 18; a.vibrance = 35; }},
        {"Velvia", {{1.12, -0.05, 0.02, 0}, {-0.04, 1.15, -0.04, 0}, {0.02, -0.06, 1.18, 0}, {0, 0.01, 0, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.2; a.saturation = 1.55; a.temperature = 6400; a.sharpness = 0.4; a.vibrance = 40; }},
        {"Provia", {{1.02, 0.01, 0, 0}, {0, 1.04, 0.02, 0}, {-0.02, 0.02, 1.08, 0}, {0, 0, 0.01, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.08; a.saturation = 1.12; a.temperature = 5600; a.tint = 8; a.clarity = 25; }},
        {"Portra", {{1.08, 0.04, -0.02, 0}, {0.02, 1, 0.02, 0}, {-0.01, 0.01, 0.95, 0}, {0.015, 0.01, 0, 0}},
         [](ColorAdjustments& a) { a.exposure = 0.08; a.contrast = 0.98; a.saturation = 1.05; a.temperature = 7200; a.tint = -6; }},
        {"Agfa", {{1, 0.05, 0, 0}, {0.03, 0.96, 0.03, 0}, {0, 0.04, 0.92, 0}, {0.01, 0.005, -0.01, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.12; a.saturation = 0.88; a.temperature = 6100; a.vignette = 0.4; a.filmGrain = 0.2; }},
        {"Kinsfolk", {{1.1, 0.06, -0.05, 0}, {0.04, 0.95, 0.02, 0}, {-0.03, 0.02, 0.88, 0}, {0.02, 0.01, -0.02, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.05; a.saturation = 0.78; a.temperature = 7800; a.shadows = 0.2; a.vignette = 0.3; }},
        {"Primavera", {{1.05, -0.02, 0.04, 0}, {-0.03, 1.12, -0.02, 0}, {0.02, -0.04, 1.05, 0}, {0.01, 0.015, 0, 0}},
         [](ColorAdjustments& a) { a.exposure = 0.12; a.saturation = 1.25; a.temperature = 6800; a.tint = -12; a.vibrance = 28; }},
        {"Cafeteria", {{1.14, 0.08, -0.06, 0}, {0.05, 0.98, 0, 0}, {-0.04, 0.03, 0.9, 0}, {0.025, 0.01, -0.015, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.15; a.saturation = 1.1; a.temperature = 8200; a.highlights = -0.15; a.darken = 8; }},
        {"Cocktail", {{1.2, -0.08, 0.1, 0}, {0.1, 0.88, 0.08, 0}, {-0.05, 0.12, 1.15, 0}, {0.02, 0, 0.02, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.22; a.saturation = 1.4; a.temperature = 5400; a.tint = 22; a.vibrance = 45; }},
        {"Gourmand", {{1.12, 0.05, -0.03, 0}, {0.03, 1.02, -0.02, 0}, {-0.02, 0.02, 0.93, 0}, {0.01, 0, -0.01, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.1; a.saturation = 1.18; a.temperature = 7600; a.shadows = -0.1; a.deepen = 15; }},
        {"Patissier", {{1.06, 0.03, 0.02, 0}, {0.02, 1.04, 0.02, 0}, {0.01, 0.02, 0.98, 0}, {0.02, 0.015, 0.01, 0}},
         [](ColorAdjustments& a) { a.exposure = 0.15; a.contrast = 0.92; a.saturation = 0.95; a.temperature = 7000; a.brighten = 12; }},
        {"Picnic Basket", {{1.08, 0.02, -0.02, 0}, {-0.02, 1.1, 0.02, 0}, {0.02, -0.03, 1, 0}, {0.01, 0.01, 0, 0}},
         [](ColorAdjustments& a) { a.saturation = 1.22; a.temperature = 7400; a.tint = -8; a.vibrance = 30; a.clarity = 18; }},
        {"Street Food", {{1.15, 0.04, -0.05, 0}, {0.02, 1.05, 0.02, 0}, {-0.04, 0.03, 1.1, 0}, {0.01, 0, 0.01, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.25; a.saturation = 1.3; a.temperature = 6600; a.sharpness = 0.35; a.clarity = 30; }},
        {"O00", {{0.95, 0.05, 0.05, 0}, {0.05, 0.92, 0.05, 0}, {0.05, 0.05, 1.05, 0}, {-0.01, -0.01, 0.02, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.18; a.saturation = 0.7; a.temperature = 5200; a.vignette = 0.55; a.filmGrain = 0.3; }},
        {"O01", {{1, 0.06, 0.02, 0}, {0.04, 0.97, 0.04, 0}, {0.02, 0.04, 1.02, 0}, {0.01, 0, 0.01, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.08; a.saturation = 0.85; a.temperature = 5900; a.tint = 10; a.highlights = 0.2; }},
        {"O02", {{1.1, -0.04, 0.04, 0}, {-0.02, 1.08, -0.02, 0}, {0.03, -0.04, 1.12, 0}, {0, 0.01, 0.01, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.2; a.saturation = 1.15; a.temperature = 6300; a.shadows = -0.15; a.vibrance = 20; }},
        {"Aconbury", {{1.04, 0.03, -0.04, 0}, {0.02, 1, 0.02, 0}, {-0.03, 0.03, 0.96, 0}, {0.01, 0.005, -0.01, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.05; a.saturation = 0.9; a.temperature = 6900; a.tint = -15; a.filmGrain = 0.18; }},
        {"Bagshot", {{1.07, 0.02, -0.03, 0}, {0.01, 1.03, 0.01, 0}, {-0.02, 0.02, 1, 0}, {0.01, 0, 0, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.14; a.saturation = 1.08; a.temperature = 7100; a.vignette = 0.45; a.clarity = 22; }},
        {"Cornwall", {{0.98, 0.02, 0.06, 0}, {0.02, 1.04, 0.04, 0}, {0.04, 0.02, 1.1, 0}, {-0.01, 0, 0.02, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.1; a.saturation = 1.05; a.temperature = 5000; a.tint = 12; a.shadows = 0.18; }},
        {"Delamere", {{1.02, 0.04, 0.02, 0}, {0.03, 0.98, 0.03, 0}, {0.02, 0.03, 0.94, 0}, {0.015, 0.01, 0, 0}},
         [](ColorAdjustments& a) { a.exposure = 0.1; a.contrast = 0.95; a.saturation = 0.82; a.temperature = 6500; a.vignette = 0.25; }},
        {"Exmoor", {{1, 0.05, -0.02, 0}, {0.03, 1.06, -0.03, 0}, {-0.02, 0.04, 0.97, 0}, {0, 0.01, -0.01, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.2; a.saturation = 0.95; a.temperature = 5800; a.highlights = 0.15; a.deepen = 20; }},
        {"Farndale", {{1.09, 0.03, -0.02, 0}, {-0.02, 1.08, 0.03, 0}, {0.02, -0.03, 1.04, 0}, {0.01, 0.01, 0, 0}},
         [](ColorAdjustments& a) { a.saturation = 1.2; a.temperature = 7300; a.tint = -10; a.brighten = 8; a.vibrance = 32; }},
        {"Gillingham", {{1.03, 0.04, 0, 0}, {0.02, 0.97, 0.04, 0}, {0, 0.04, 1.03, 0}, {0.005, 0, 0.005, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.16; a.saturation = 0.88; a.temperature = 6200; a.sharpness = 0.25; a.filmGrain = 0.22; }},
        {"Hastings", {{0.96, 0.04, 0.08, 0}, {0.04, 0.99, 0.05, 0}, {0.06, 0.03, 1.12, 0}, {-0.01, 0, 0.02, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.24; a.saturation = 1.1; a.temperature = 5400; a.tint = 16; a.vignette = 0.5; }},
        {"Irchenfield", {{1.05, 0.01, -0.02, 0}, {0.01, 1.05, 0.01, 0}, {-0.01, 0.02, 1.02, 0}, {0.005, 0.005, 0, 0}},
         [](ColorAdjustments& a) { a.contrast = 1.06; a.saturation = 1.02; a.temperature = 6700; a.shadows = 0.12; a.clarity = 28; }},
    };
    return looks;
}

const HandSetLook* findHandSet(const QString& name) {
    // The index is filled on first use. If a name were repeated, the later entry would replace the
    // earlier one.
    static const QHash<QString, const HandSetLook*> index = [] {
        QHash<QString, const HandSetLook*> h;
        for (const auto& look : handSetLooks())
            h.insert(QString::fromUtf8(look.name), &look);
        return h;
    }();
    // An unknown name gives nullptr, which sends callers down the hashed paths.
    return index.value(name, nullptr);
}

}  // namespace

// The hue is a fraction of the full turn, and s and l run from 0 to 1. Example: fromHsl(0, 1, 0.5)
// gives c = 1 and x = 0, in sector 0, with m = 0, so the result is (1, 0, 0).
ColorHex ColorHex::fromHsl(double hue, double s, double l) {
    const double c = s * (1 - std::fabs(2 * l - 1));
    const double h6 = hue * 6;
    const double x = c * (1 - std::fabs(std::fmod(h6, 2.0) - 1));
    // A hue of 1 gives 6 % 6 = 0, back to red. A negative hue ends up in the default case.
    const long long sector = static_cast<long long>(h6) % 6;  // truncates; negative stays negative
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    // Adding m to every channel lifts the colour to the requested lightness.
    const double m = l - c / 2;
    return {r + m, g + m, b + m};
}

const std::vector<QStringList>& FilmLookCatalog::packs() {
    // Every list begins with "None". The Film list continues with the hand-set names in table
    // order.
    static const std::vector<QStringList> lists = [] {
        std::vector<QStringList> p;
        QStringList film{"None"};
        for (const auto& look : handSetLooks())
            film << QString::fromUtf8(look.name);
        p.push_back(film);
        p.push_back({"None", "Mono Duo", "Noir Duo", "Cyan/Orange", "Teal/Rose", "Blue/Gold", "Purple/Lime", "Sepia Duo", "Ice/Fire"});
        p.push_back({"None", "Drama", "Vivid", "Chrome", "Soft Matte", "Punch", "Muted", "Glow", "Night"});
        p.push_back({"None", "Soft Glow", "Warm Leak", "Cool Mist", "Haze", "Flare Wash", "Prism"});
        p.push_back({"None", "Sepia Age", "Noir Archive", "Faded Print", "Amber Print", "Silver Gelatin"});
        p.push_back({"None", "Grainy", "Dusty", "Scratched", "Speckled", "Fogged"});
        p.push_back({"None", "Canvas", "Paper", "Linen", "Film Base", "Emulsion"});
        p.push_back({"None", "Punch", "Mute", "Night", "Sunrise", "Fog", "Vintage"});
        return p;
    }();
    return lists;
}

const QStringList& FilmLookCatalog::packTitles() {
    // Titles line up with packs() by index, and those are the same tab numbers that adjustments
    // switches on (0 for Film through 7 for Extras).
    static const QStringList titles{"Film", "Duotone", "Looks", "Overlays", "Old Photos", "Dirt", "Textures", "Extras"};
    return titles;
}

const QStringList& FilmLookCatalog::filmTabLooks() { return packs()[0]; }

std::uint64_t FilmLookCatalog::nameHash(const QString& name, std::uint64_t multiplier) {
    std::uint64_t h = 0;
    // The hash is h = h × multiplier + byte, wrapping modulo 2^64. Example: "AB" with 33 gives 65
    // × 33 + 66 = 2211.
    for (const char byte : name.toUtf8())
        h = h * multiplier + static_cast<std::uint8_t>(byte);
    return h;
}

FilmLookMatrix FilmLookCatalog::matrixVectors(const QString& name) {
    if (const HandSetLook* look = findHandSet(name))
        return look->matrix;
    const std::uint64_t h = nameHash(name, 33);
    // k is one of 0, 0.0025, …, 0.0225.
    const double k = double((h / 11) % 10) / 400.0;
    // Each diagonal entry falls between 0.9 and 1.14, and dividing h by 3 and by 7 varies it
    // across the rows.
    auto diagonal = [](std::uint64_t v) { return double(v % 25) / 100.0 + 0.9; };
    return {{diagonal(h), k, -k, 0}, {-k, diagonal(h / 3), k, 0}, {k, -k, diagonal(h / 7), 0}, {k / 2, 0, -k / 2, 0}};
}

FilmLookControls FilmLookCatalog::controlTriple(const QString& name) {
    struct Named {
        const char* name;
        FilmLookControls controls;
    };
    // Several names deliberately share a triple, for example the three "Noir"/"Mono" entries.
    static const Named named[] = {
        {"Cinema", {0.95f, 1.12f, -0.02f}},       {"Cross Process", {1.2f, 1.15f, 0.01f}},
        {"Velvia", {1.25f, 1.1f, 0.f}},           {"Provia", {1.05f, 1.04f, 0.f}},
        {"Portra", {1.02f, 0.98f, 0.02f}},        {"Agfa", {0.92f, 1.06f, 0.f}},
        {"Mono Duo", {0.2f, 1.15f, 0.f}},         {"Noir Duo", {0.2f, 1.15f, 0.f}},
        {"Noir Archive", {0.2f, 1.15f, 0.f}},     {"Sepia Age", {0.55f, 1.05f, 0.02f}},
        {"Sepia Duo", {0.55f, 1.05f, 0.02f}},     {"Amber Print", {0.55f, 1.05f, 0.02f}},
        {"Grainy", {0.9f, 1.08f, -0.01f}},        {"Dusty", {0.9f, 1.08f, -0.01f}},
        {"Scratched", {0.9f, 1.08f, -0.01f}},
    };
    // Matching is exact and case-sensitive; any other name falls through to the hash.
    for (const auto& n : named)
        if (name == QLatin1String(n.name))
            return n.controls;
    const std::uint64_t h = nameHash(name, 17);
    // The fallback components fall in 0.85–1.24, 0.95–1.24 and −0.03–0.04, in declaration order.
    return {float(double(h % 40) / 100.0 + 0.85), float(double((h / 5) % 30) / 100.0 + 0.95),
            float(double((h / 9) % 8) / 100.0 - 0.03)};
}

std::optional<std::array<double, 2>> FilmLookCatalog::temperatureTarget(const QString& name) {
    const bool cocktail = name == QLatin1String("Cocktail");
    const bool startsWithO = name.startsWith(QLatin1Char('O'));
    // Only three cases get a target: "Cocktail" gives {4800, 25}, any name beginning with a
    // capital O gives {5200, 15}, and "Cross Process" gives {5200, 25}.
    if (!cocktail && !startsWithO && name != QLatin1String("Cross Process"))
        return std::nullopt;
    return std::array<double, 2>{cocktail ? 4800.0 : 5200.0, startsWithO ? 15.0 : 25.0};
}

// A hand-set look sets its own five values and ignores the seed.
void FilmLookCatalog::applyFilmTabSeed(const QString& name, double seed, ColorAdjustments& into) {
    if (const HandSetLook* look = findHandSet(name)) {
        look->film(into);
        return;
    }
    // Example: a seed of 50 gives contrast ≈ 1.217, saturation 1.15, temperature 6400, tint 2.5
    // and vignette 0.2.
    into.contrast = 1.05 + seed / 300;
    into.saturation = 0.9 + seed / 200;
    into.temperature = 5500 + 18 * seed;
    into.tint = seed / 4 - 10;
    into.vignette = seed / 250;
}

ColorAdjustments FilmLookCatalog::adjustments(const QString& name, int tab) {
    ColorAdjustments a;
    a.filmLookKey = name;
    // "None" returns default adjustments that still carry the key.
    if (name == QLatin1String("None"))
        return a;
    // The seed runs from 0 to 96 and is the same for a given name whichever tab is asked.
    const std::uint64_t s = nameHash(name, 31) % 97;
    const double d = double(s);
    switch (tab) {
    case 0:
        applyFilmTabSeed(name, d, a);
        break;
    case 1:  // Duotone
        a.contrast = 1.05 + d / 400;
        a.saturation = 0.15 + d / 200;
        a.temperature = 5000 + 20 * d;
        a.tint = d / 3 - 20;
        a.vignette = 0.2 + d / 300;
        break;
    case 2:  // Looks
        a.contrast = 1.1 + d / 350;
        a.saturation = 0.85 + d / 180;
        a.vibrance = d / 2 - 20;
        a.clarity = d / 2 + 10;
        break;
    case 3:  // Overlays
        a.exposure = 0.05;
        a.lightOverlayAmount = 0.45 + d / 400;
        // The hue d / 97 always stays below 1, and the style takes the values 0, 1 or 2.
        a.lightOverlayHue = d / 97;
        a.lightOverlayStyle = std::int64_t(s % 3);
        break;
    case 4:  // Old Photos
        a.contrast = 0.95;
        a.saturation = 0.35 + d / 300;
        a.temperature = 5800 + 15 * d;
        a.vignette = 0.7 + d / 400;
        a.filmGrain = 0.25 + d / 400;
        break;
    case 5:  // Dirt
        a.contrast = 1.1;
        a.vignette = 0.35;
        a.clarity = 20 + d / 3;
        a.filmGrain = 0.55 + d / 300;
        break;
    case 6:  // Textures
        a.saturation = 0.9;
        a.temperature = 6200 + 10 * d;
        a.sharpness = 0.2 + d / 400;
        a.filmGrain = 0.15;
        break;
    default:  // Extras, and any index outside the tabs
        a.exposure = d / 500 - 0.1;
        a.contrast = 1.05 + d / 250;
        a.saturation = 0.7 + d / 150;
        a.highlights = d / 200;
        break;
    }
    return a;
}

std::array<ColorHex, 2> FilmLookCatalog::swatchColors(const QString& name) {
    if (name == QLatin1String("None"))
        return {ColorHex(0.25, 0.25, 0.28), ColorHex(0.4, 0.4, 0.42)};
    const std::uint64_t h = nameHash(name, 31);
    // The second hue uses 7 × h, which may wrap before the modulo; a darker, less saturated second
    // colour forms the pair.
    return {ColorHex::fromHsl(double(h % 360) / 360.0, 0.55, 0.42),
            ColorHex::fromHsl(double((7 * h) % 360) / 360.0, 0.45, 0.28)};
}

ColorHex FilmLookCatalog::labelColor(const QString& name) {
    if (name == QLatin1String("None"))
        return {0.35, 0.35, 0.38};
    return ColorHex::fromHsl(double(nameHash(name, 13) % 360) / 360.0, 0.65, 0.38);
}

namespace {
// A filter that yields nothing leaves the image it was given.
imaging::Image orInput(const imaging::Image& out, const imaging::Image& in) { return out.node() ? out : in; }
imaging::Vector4 vec(const std::array<double, 4>& v) { return {v[0], v[1], v[2], v[3]}; }
}  // namespace

imaging::Image FilmLookCatalog::apply(const QString& key, const imaging::Image& image) {
    using namespace imaging;
    // Both an empty key and "None" return the input untouched.
    if (key.isEmpty() || key == QLatin1String("None"))
        return image;
    const Rect e = image.extent();
    const FilmLookMatrix m = matrixVectors(key);
    // The alpha row {0,0,0,1} passes alpha through. Each stage is cropped to the input's extent,
    // so the result keeps the input's bounds.
    Image x = orInput(colorMatrix(image, vec(m.red), vec(m.green), vec(m.blue), {0, 0, 0, 1}, vec(m.bias)), image)
                  .cropped(e);
    const FilmLookControls c = controlTriple(key);
    x = orInput(colorControls(x, c.saturation, c.brightness, c.contrast), x).cropped(e);
    // The shift runs from a neutral {6500, 0} towards the look's target temperature and tint.
    if (const auto target = temperatureTarget(key))
        x = orInput(temperatureAndTint(x, {6500, 0}, {(*target)[0], (*target)[1]}), x).cropped(e);
    return x;
}
