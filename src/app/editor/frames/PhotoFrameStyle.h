#pragma once
// The photo frames the frame renderer draws around a photo, each listed under
// one of three picker tabs.

#include "app/core/EnumTable.h"

#include <optional>
#include <vector>

enum class PhotoFrameStyle {
    none, thinWhite, thinBlack, matteIvory, polaroid, filmStrip, wood, goldOrnate, neonBlue, scrapbook,
    roundedSoft, newspaper, vintageFade,
    letterboxThinH, letterboxMidH, letterboxThickH, letterboxThinV, letterboxMidV, letterboxThickV, letterboxCinema,
    doubleBorderWhite, doubleBorderBlack, tripleBorder, greekKeyWhite, greekKeyBlack, greekKeyGold,
    thickWhite, thickBlack, dashedBorder, dottedBorder,
    cornerBracketsWhite, cornerBracketsBlack, cornerBracketsGold, lCornersWhite, lCornersBlack,
    photoMountWhite, photoMountBlack, photoMountIvory, photoMountTape, photoMountCorners,
    galleryWhite, galleryBlack, shadowBox, ornateSilver, metalChrome, softPink, canvasStretch, insetFrame, rusticBarn,
    colorBarRed, colorBarBlue,
};

template <>
struct EnumTraits<PhotoFrameStyle> {
    static std::span<const EnumCase<PhotoFrameStyle>> cases();
    static constexpr bool hasSystemImage = false;
};

// The frame picker's tabs; the raw value is the position.
enum class PhotoFramePanelTab { frames = 0, shapes = 1, borders = 2 };

namespace PhotoFrameStyles {

PhotoFramePanelTab panelTab(PhotoFrameStyle style);
// The styles listed under `tab`, in declaration order.
std::vector<PhotoFrameStyle> styles(PhotoFramePanelTab tab);

const std::vector<PhotoFramePanelTab>& allPanelTabs();
int panelTabRawValue(PhotoFramePanelTab tab);
// 0 to 2; anything else is no tab.
std::optional<PhotoFramePanelTab> panelTabFromRaw(int raw);

}  // namespace PhotoFrameStyles
