#pragma once
#include "app/core/EnumTable.h"

#include <QString>
#include <QStringList>

#include <vector>

// The drawn objects an animation can play inside; raw value = case name.
enum class GIFSceneFrameKind {
    none, retroTV, flatTV, smartphone, computerMonitor, microwave,
    washingMachine, dishwasher, refrigerator, ovenWindow, carWindshield, carSideWindow,
    airplaneWindowOutside, airplaneWindowInside, trainWindow, submarinePorthole, spaceshipViewport, pictureFrameGold,
    toiletSeat, fishBowl, keyhole, binoculars, sunglasses, toastSlot,
    hauntedMirror, bloodyFrame, cryptDoor, staticTVHorror, christmasWreath, halloweenPumpkin,
    valentineHeart, easterEgg, summerSunglasses, winterSnowflake, fireworksBorder, ticketStub,
    polaroidStack, stainedGlass, comicPanel, securityCamera, crystalBall, pictureInPictureTV,
    newspaper, wantedPoster, vhsTape, smartphoneNotch, portalDoor, arcadeCabinet,
    jukebox, lighthouseWindow, castleGate, periscope, filmStrip, mailbox,
    scubaMask, telescope, postcard, radarScope, fortuneCookie, pocketWatch,
    boombox, photoBooth, fireplace
};

template <>
struct EnumTraits<GIFSceneFrameKind> {
    static std::span<const EnumCase<GIFSceneFrameKind>> cases();
    static constexpr bool hasSystemImage = false;
};

// The hole a scene frame leaves for the animation, as fractions of the
// canvas measured from the top left; the content is clipped to a rounded
// rectangle (cornerRadius: a fraction of the hole's shorter side) or to the
// inscribed ellipse.
struct GIFViewport {
    double x = 0, y = 0, w = 1, h = 1;
    double cornerRadius = 0;
    bool oval = false;
    bool operator==(const GIFViewport&) const = default;
};

namespace GIFSceneFrames {
// "None", "Screens", "Appliances", "Vehicles", "Funny", "Horror", "Seasonal".
const QStringList& categories();
QString category(GIFSceneFrameKind kind);
// The kinds of a category in declaration order; exact names only.
std::vector<GIFSceneFrameKind> kinds(const QString& category);
GIFViewport viewport(GIFSceneFrameKind kind);
}  // namespace GIFSceneFrames
