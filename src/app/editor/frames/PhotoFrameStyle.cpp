/*
 * Holds one table row per frame style, pairing its enum case with the picker tab it appears under,
 * and answers every lookup from that table. kCases copies out just the enum cases for EnumTraits.
 * panelTab indexes the table by the style's value, and styles filters it by tab, keeping table
 * order. Compile-time checks tie the table to the enum's order and count, which is what makes
 * indexing by value sound. The tab helpers convert between tabs and their integer positions.
 */
#include "app/editor/frames/PhotoFrameStyle.h"

#include <array>
#include <iterator>

namespace {

using S = PhotoFrameStyle;
using Tab = PhotoFramePanelTab;

// A style's enum case beside its tab, kept apart so kCases can copy out the case alone in the
// shape every enum table shares.
struct Row {
    EnumCase<PhotoFrameStyle> c;
    Tab tab;
};

// Row i must describe the style whose underlying value is i, because panelTab indexes this array
// directly and rowsInOrder checks it at compile time. A new style needs a row at the same place as
// in the enum and a raised count below. Tabs are interleaved: roundedSoft (10) sits under shapes
// between frames rows, and styles() keeps that table order within each tab.
constexpr Row kRows[] = {
    {{S::none, "none", "None", nullptr}, Tab::frames},
    {{S::thinWhite, "thinWhite", "White Border", nullptr}, Tab::frames},
    {{S::thinBlack, "thinBlack", "Black Border", nullptr}, Tab::frames},
    {{S::matteIvory, "matteIvory", "Ivory Matte", nullptr}, Tab::frames},
    {{S::polaroid, "polaroid", "Polaroid", nullptr}, Tab::frames},
    {{S::filmStrip, "filmStrip", "Film Strip", nullptr}, Tab::frames},
    {{S::wood, "wood", "Wood", nullptr}, Tab::frames},
    {{S::goldOrnate, "goldOrnate", "Gold", nullptr}, Tab::frames},
    {{S::neonBlue, "neonBlue", "Neon", nullptr}, Tab::frames},
    {{S::scrapbook, "scrapbook", "Scrapbook", nullptr}, Tab::frames},
    {{S::roundedSoft, "roundedSoft", "Soft Round", nullptr}, Tab::shapes},
    {{S::newspaper, "newspaper", "Newsprint", nullptr}, Tab::frames},
    {{S::vintageFade, "vintageFade", "Vintage", nullptr}, Tab::frames},
    {{S::letterboxThinH, "letterboxThinH", "Letterbox Thin H", nullptr}, Tab::borders},
    {{S::letterboxMidH, "letterboxMidH", "Letterbox Mid H", nullptr}, Tab::borders},
    {{S::letterboxThickH, "letterboxThickH", "Letterbox Thick H", nullptr}, Tab::borders},
    {{S::letterboxThinV, "letterboxThinV", "Letterbox Thin V", nullptr}, Tab::borders},
    {{S::letterboxMidV, "letterboxMidV", "Letterbox Mid V", nullptr}, Tab::borders},
    {{S::letterboxThickV, "letterboxThickV", "Letterbox Thick V", nullptr}, Tab::borders},
    {{S::letterboxCinema, "letterboxCinema", "Cinema Letterbox", nullptr}, Tab::borders},
    {{S::doubleBorderWhite, "doubleBorderWhite", "Double White", nullptr}, Tab::borders},
    {{S::doubleBorderBlack, "doubleBorderBlack", "Double Black", nullptr}, Tab::borders},
    {{S::tripleBorder, "tripleBorder", "Triple Border", nullptr}, Tab::borders},
    {{S::greekKeyWhite, "greekKeyWhite", "Greek Key White", nullptr}, Tab::borders},
    {{S::greekKeyBlack, "greekKeyBlack", "Greek Key Black", nullptr}, Tab::borders},
    {{S::greekKeyGold, "greekKeyGold", "Greek Key Gold", nullptr}, Tab::borders},
    {{S::thickWhite, "thickWhite", "Thick White", nullptr}, Tab::borders},
    {{S::thickBlack, "thickBlack", "Thick Black", nullptr}, Tab::borders},
    {{S::dashedBorder, "dashedBorder", "Dashed Border", nullptr}, Tab::borders},
    {{S::dottedBorder, "dottedBorder", "Dotted Border", nullptr}, Tab::borders},
    {{S::cornerBracketsWhite, "cornerBracketsWhite", "Corners White", nullptr}, Tab::shapes},
    {{S::cornerBracketsBlack, "cornerBracketsBlack", "Corners Black", nullptr}, Tab::shapes},
    {{S::cornerBracketsGold, "cornerBracketsGold", "Corners Gold", nullptr}, Tab::shapes},
    {{S::lCornersWhite, "lCornersWhite", "L-Corners White", nullptr}, Tab::shapes},
    {{S::lCornersBlack, "lCornersBlack", "L-Corners Black", nullptr}, Tab::shapes},
    {{S::photoMountWhite, "photoMountWhite", "Mount White", nullptr}, Tab::frames},
    {{S::photoMountBlack, "photoMountBlack", "Mount Black", nullptr}, Tab::frames},
    {{S::photoMountIvory, "photoMountIvory", "Mount Ivory", nullptr}, Tab::frames},
    {{S::photoMountTape, "photoMountTape", "Mount Tape", nullptr}, Tab::frames},
    {{S::photoMountCorners, "photoMountCorners", "Mount Corners", nullptr}, Tab::frames},
    {{S::galleryWhite, "galleryWhite", "Gallery White", nullptr}, Tab::frames},
    {{S::galleryBlack, "galleryBlack", "Gallery Black", nullptr}, Tab::frames},
    {{S::shadowBox, "shadowBox", "Shadow Box", nullptr}, Tab::frames},
    {{S::ornateSilver, "ornateSilver", "Silver Ornate", nullptr}, Tab::frames},
    {{S::metalChrome, "metalChrome", "Chrome", nullptr}, Tab::frames},
    {{S::softPink, "softPink", "Soft Pink", nullptr}, Tab::frames},
    {{S::canvasStretch, "canvasStretch", "Canvas", nullptr}, Tab::frames},
    {{S::insetFrame, "insetFrame", "Inset Frame", nullptr}, Tab::frames},
    {{S::rusticBarn, "rusticBarn", "Rustic Barn", nullptr}, Tab::frames},
    {{S::colorBarRed, "colorBarRed", "Red Bars", nullptr}, Tab::borders},
    {{S::colorBarBlue, "colorBarBlue", "Blue Bars", nullptr}, Tab::borders},
};

// An immediately invoked lambda fills an array of the same length at compile time. cases() can
// then hand out a span over static storage with no work per call.
constexpr auto kCases = [] {
    std::array<EnumCase<PhotoFrameStyle>, std::size(kRows)> cases{};
    for (std::size_t i = 0; i < std::size(kRows); ++i) cases[i] = kRows[i].c;
    return cases;
}();

// Each row's enum value must cast to its own index: row 0 holds none (0) and row 50 holds
// colorBarBlue (50).
constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<std::size_t>(kRows[i].c.value) != i) return false;
    return true;
}
static_assert(rowsInOrder());
// The count ties the table to the enum's 51 cases. rowsInOrder alone would still pass if trailing
// enum cases had no row, and panelTab would then read past the array for them.
static_assert(std::size(kRows) == 51);

}  // namespace

// The span points into kCases, which has static storage, so it stays valid for the program's life.
std::span<const EnumCase<PhotoFrameStyle>> EnumTraits<PhotoFrameStyle>::cases() { return kCases; }

namespace PhotoFrameStyles {

// Runs in constant time because the value is the row index: letterboxCinema (19) reads row 19 and
// yields borders. Only the declared cases are valid arguments.
PhotoFramePanelTab panelTab(PhotoFrameStyle style) { return kRows[static_cast<std::size_t>(style)].tab; }

// Scans all 51 rows on each call and returns a fresh vector; for shapes it yields roundedSoft
// first, then the five corner styles.
std::vector<PhotoFrameStyle> styles(PhotoFramePanelTab tab) {
    std::vector<PhotoFrameStyle> out;
    for (const Row& r : kRows)
        if (r.tab == tab) out.push_back(r.c.value);
    return out;
}

// Built once on the first call and returned by reference, in position order: frames, shapes,
// borders.
const std::vector<PhotoFramePanelTab>& allPanelTabs() {
    static const std::vector<PhotoFramePanelTab> tabs{Tab::frames, Tab::shapes, Tab::borders};
    return tabs;
}

int panelTabRawValue(PhotoFramePanelTab tab) { return static_cast<int>(tab); }

// Only 0, 1 and 2 match the enum's explicit values, so -1 or 3 give nullopt rather than a tab the
// enum lacks. panelTabFromRaw(panelTabRawValue(t)) returns t for every tab.
std::optional<PhotoFramePanelTab> panelTabFromRaw(int raw) {
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<PhotoFramePanelTab>(raw);
}

}  // namespace PhotoFrameStyles
