/*
 * Holds the catalogue of scene frames in two tables. The case table gives each kind its raw name
 * and display title. A parallel table gives each kind its category and the viewport hole the
 * animation shows through. Both tables are indexed by the kind's enum value, so row i of each
 * describes the i-th declared case, and compile-time checks guard their order and length. The free
 * functions read the second table: category and viewport look a kind up directly, while kinds
 * scans every case for one category.
 */
#include "app/gif/model/GIFSceneFrameKind.h"

namespace {

// Each row holds the value, the raw name, the title and no system image. The raw name repeats the
// case identifier, while the title is the shorter label, for instance washingMachine shows as
// Washer and refrigerator as Fridge Door.
constexpr EnumCase<GIFSceneFrameKind> kKinds[] = {
    {GIFSceneFrameKind::none, "none", "None", nullptr},
    {GIFSceneFrameKind::retroTV, "retroTV", "Retro TV", nullptr},
    {GIFSceneFrameKind::flatTV, "flatTV", "Flat TV", nullptr},
    {GIFSceneFrameKind::smartphone, "smartphone", "Smartphone", nullptr},
    {GIFSceneFrameKind::computerMonitor, "computerMonitor", "Monitor", nullptr},
    {GIFSceneFrameKind::microwave, "microwave", "Microwave", nullptr},
    {GIFSceneFrameKind::washingMachine, "washingMachine", "Washer", nullptr},
    {GIFSceneFrameKind::dishwasher, "dishwasher", "Dishwasher", nullptr},
    {GIFSceneFrameKind::refrigerator, "refrigerator", "Fridge Door", nullptr},
    {GIFSceneFrameKind::ovenWindow, "ovenWindow", "Oven Window", nullptr},
    {GIFSceneFrameKind::carWindshield, "carWindshield", "Car Windshield", nullptr},
    {GIFSceneFrameKind::carSideWindow, "carSideWindow", "Car Side Window", nullptr},
    {GIFSceneFrameKind::airplaneWindowOutside, "airplaneWindowOutside", "Plane Window (Out)", nullptr},
    {GIFSceneFrameKind::airplaneWindowInside, "airplaneWindowInside", "Plane Window (In)", nullptr},
    {GIFSceneFrameKind::trainWindow, "trainWindow", "Train Window", nullptr},
    {GIFSceneFrameKind::submarinePorthole, "submarinePorthole", "Sub Porthole", nullptr},
    {GIFSceneFrameKind::spaceshipViewport, "spaceshipViewport", "Spaceship Port", nullptr},
    {GIFSceneFrameKind::pictureFrameGold, "pictureFrameGold", "Gold Frame", nullptr},
    {GIFSceneFrameKind::toiletSeat, "toiletSeat", "Toilet Seat (funny)", nullptr},
    {GIFSceneFrameKind::fishBowl, "fishBowl", "Fish Bowl", nullptr},
    {GIFSceneFrameKind::keyhole, "keyhole", "Keyhole", nullptr},
    {GIFSceneFrameKind::binoculars, "binoculars", "Binoculars", nullptr},
    {GIFSceneFrameKind::sunglasses, "sunglasses", "Sunglasses", nullptr},
    {GIFSceneFrameKind::toastSlot, "toastSlot", "Toaster Slot", nullptr},
    {GIFSceneFrameKind::hauntedMirror, "hauntedMirror", "Haunted Mirror", nullptr},
    {GIFSceneFrameKind::bloodyFrame, "bloodyFrame", "Bloody Frame", nullptr},
    {GIFSceneFrameKind::cryptDoor, "cryptDoor", "Crypt Door", nullptr},
    {GIFSceneFrameKind::staticTVHorror, "staticTVHorror", "Horror Static TV", nullptr},
    {GIFSceneFrameKind::christmasWreath, "christmasWreath", "Christmas", nullptr},
    {GIFSceneFrameKind::halloweenPumpkin, "halloweenPumpkin", "Halloween", nullptr},
    {GIFSceneFrameKind::valentineHeart, "valentineHeart", "Valentine", nullptr},
    {GIFSceneFrameKind::easterEgg, "easterEgg", "Easter", nullptr},
    {GIFSceneFrameKind::summerSunglasses, "summerSunglasses", "Summer", nullptr},
    {GIFSceneFrameKind::winterSnowflake, "winterSnowflake", "Winter", nullptr},
    {GIFSceneFrameKind::fireworksBorder, "fireworksBorder", "Fireworks", nullptr},
    {GIFSceneFrameKind::ticketStub, "ticketStub", "Ticket Stub", nullptr},
    {GIFSceneFrameKind::polaroidStack, "polaroidStack", "Polaroid Stack", nullptr},
    {GIFSceneFrameKind::stainedGlass, "stainedGlass", "Stained Glass", nullptr},
    {GIFSceneFrameKind::comicPanel, "comicPanel", "Comic Panel", nullptr},
    {GIFSceneFrameKind::securityCamera, "securityCamera", "Security Cam", nullptr},
    {GIFSceneFrameKind::crystalBall, "crystalBall", "Crystal Ball", nullptr},
    {GIFSceneFrameKind::pictureInPictureTV, "pictureInPictureTV", "PiP TV", nullptr},
    {GIFSceneFrameKind::newspaper, "newspaper", "Newspaper", nullptr},
    {GIFSceneFrameKind::wantedPoster, "wantedPoster", "Wanted Poster", nullptr},
    {GIFSceneFrameKind::vhsTape, "vhsTape", "VHS Tape", nullptr},
    {GIFSceneFrameKind::smartphoneNotch, "smartphoneNotch", "Phone Notch", nullptr},
    {GIFSceneFrameKind::portalDoor, "portalDoor", "Portal Door", nullptr},
    {GIFSceneFrameKind::arcadeCabinet, "arcadeCabinet", "Arcade Cabinet", nullptr},
    {GIFSceneFrameKind::jukebox, "jukebox", "Jukebox", nullptr},
    {GIFSceneFrameKind::lighthouseWindow, "lighthouseWindow", "Lighthouse Window", nullptr},
    {GIFSceneFrameKind::castleGate, "castleGate", "Castle Gate", nullptr},
    {GIFSceneFrameKind::periscope, "periscope", "Periscope", nullptr},
    {GIFSceneFrameKind::filmStrip, "filmStrip", "Film Strip", nullptr},
    {GIFSceneFrameKind::mailbox, "mailbox", "Mailbox", nullptr},
    {GIFSceneFrameKind::scubaMask, "scubaMask", "Scuba Mask", nullptr},
    {GIFSceneFrameKind::telescope, "telescope", "Telescope", nullptr},
    {GIFSceneFrameKind::postcard, "postcard", "Postcard", nullptr},
    {GIFSceneFrameKind::radarScope, "radarScope", "Radar Scope", nullptr},
    {GIFSceneFrameKind::fortuneCookie, "fortuneCookie", "Fortune Cookie", nullptr},
    {GIFSceneFrameKind::pocketWatch, "pocketWatch", "Pocket Watch", nullptr},
    {GIFSceneFrameKind::boombox, "boombox", "Boombox", nullptr},
    {GIFSceneFrameKind::photoBooth, "photoBooth", "Photo Booth", nullptr},
    {GIFSceneFrameKind::fireplace, "fireplace", "Fireplace", nullptr},
};
// The build stops here if enumTableInOrder rejects the row order; cases() hands this array out
// unchanged.
static_assert(enumTableInOrder(kKinds));
// Pins the table at the 63 declared cases, none through fireplace. A new row must raise this
// number, and the kInfo check below then requires a matching row there.
static_assert(std::size(kKinds) == 63);

// The per-kind data the case table has no room for: the category name that kinds() and category()
// match on, and the hole left for the animation.
struct KindInfo {
    // Must be spelled exactly as one of the names in categories(). kinds() compares strings, so a
    // misspelled category drops the kind from every list.
    const char* category;
    // Fractions of the canvas. Take retroTV's row on a 320 × 320 canvas: x 0.12 and y 0.10 put the
    // hole's top left at 38.4, 32, and w 0.76 and h 0.62 make it 243.2 × 198.4. Its radius 0.08 of
    // the shorter side rounds the corners by about 15.9. Rows with oval true, such as
    // washingMachine's 0.56 × 0.56 square, clip to the inscribed ellipse instead.
    GIFViewport viewport;
};

// Row i belongs to the kind of row i above.
const KindInfo kInfo[] = {
    {"None", {0.00, 0.00, 1.00, 1.00, 0.00, false}},
    {"Screens", {0.12, 0.10, 0.76, 0.62, 0.08, false}},
    {"Screens", {0.06, 0.08, 0.88, 0.72, 0.02, false}},
    {"Screens", {0.28, 0.08, 0.44, 0.78, 0.12, false}},
    {"Screens", {0.12, 0.08, 0.76, 0.58, 0.03, false}},
    {"Appliances", {0.10, 0.18, 0.58, 0.55, 0.04, false}},
    {"Appliances", {0.22, 0.18, 0.56, 0.56, 0.50, true}},
    {"Appliances", {0.14, 0.12, 0.72, 0.55, 0.04, false}},
    {"Appliances", {0.18, 0.12, 0.64, 0.70, 0.03, false}},
    {"Appliances", {0.18, 0.22, 0.64, 0.42, 0.06, false}},
    {"Vehicles", {0.08, 0.18, 0.84, 0.52, 0.18, false}},
    {"Vehicles", {0.16, 0.20, 0.68, 0.48, 0.22, false}},
    {"Vehicles", {0.28, 0.18, 0.44, 0.58, 0.45, true}},
    {"Vehicles", {0.28, 0.18, 0.44, 0.58, 0.45, true}},
    {"Vehicles", {0.14, 0.16, 0.72, 0.55, 0.08, false}},
    {"Vehicles", {0.22, 0.18, 0.56, 0.56, 0.50, true}},
    {"Vehicles", {0.22, 0.18, 0.56, 0.56, 0.50, true}},
    {"Funny", {0.12, 0.12, 0.76, 0.70, 0.02, false}},
    {"Funny", {0.22, 0.20, 0.56, 0.52, 0.50, true}},
    {"Funny", {0.20, 0.16, 0.60, 0.58, 0.50, true}},
    {"Funny", {0.38, 0.22, 0.24, 0.42, 0.50, true}},
    {"Funny", {0.12, 0.28, 0.32, 0.36, 0.50, true}},
    {"Funny", {0.10, 0.32, 0.34, 0.28, 0.40, true}},
    {"Funny", {0.28, 0.30, 0.44, 0.18, 0.10, false}},
    {"Horror", {0.16, 0.12, 0.68, 0.68, 0.50, true}},
    {"Horror", {0.12, 0.12, 0.76, 0.70, 0.04, false}},
    {"Horror", {0.22, 0.10, 0.56, 0.72, 0.35, false}},
    {"Horror", {0.14, 0.12, 0.72, 0.58, 0.06, false}},
    {"Seasonal", {0.22, 0.20, 0.56, 0.56, 0.50, true}},
    {"Seasonal", {0.20, 0.22, 0.60, 0.48, 0.35, false}},
    {"Seasonal", {0.24, 0.22, 0.52, 0.50, 0.40, false}},
    {"Seasonal", {0.28, 0.16, 0.44, 0.62, 0.50, true}},
    {"Seasonal", {0.10, 0.30, 0.34, 0.28, 0.40, true}},
    {"Seasonal", {0.18, 0.16, 0.64, 0.64, 0.08, false}},
    {"Seasonal", {0.14, 0.14, 0.72, 0.68, 0.06, false}},
    {"Funny", {0.18, 0.22, 0.64, 0.48, 0.04, false}},
    {"Seasonal", {0.16, 0.12, 0.68, 0.58, 0.02, false}},
    {"Seasonal", {0.18, 0.16, 0.64, 0.64, 0.08, false}},
    {"Funny", {0.10, 0.10, 0.80, 0.70, 0.02, false}},
    {"Screens", {0.12, 0.14, 0.76, 0.62, 0.04, false}},
    {"Funny", {0.22, 0.16, 0.56, 0.56, 0.50, true}},
    {"Screens", {0.08, 0.10, 0.84, 0.68, 0.03, false}},
    {"Funny", {0.14, 0.22, 0.72, 0.52, 0.02, false}},
    {"Funny", {0.16, 0.18, 0.68, 0.52, 0.02, false}},
    {"Screens", {0.18, 0.28, 0.64, 0.38, 0.04, false}},
    {"Screens", {0.30, 0.10, 0.40, 0.74, 0.14, false}},
    {"Horror", {0.24, 0.12, 0.52, 0.70, 0.42, false}},
    {"Screens", {0.22, 0.14, 0.56, 0.42, 0.04, false}},
    {"Funny", {0.28, 0.18, 0.44, 0.38, 0.08, false}},
    {"Vehicles", {0.30, 0.16, 0.40, 0.52, 0.45, false}},
    {"Horror", {0.22, 0.20, 0.56, 0.58, 0.28, false}},
    {"Vehicles", {0.28, 0.22, 0.44, 0.44, 0.50, true}},
    {"Screens", {0.18, 0.18, 0.64, 0.64, 0.02, false}},
    {"Appliances", {0.22, 0.28, 0.56, 0.38, 0.12, false}},
    {"Funny", {0.20, 0.26, 0.60, 0.42, 0.45, false}},
    {"Vehicles", {0.26, 0.22, 0.48, 0.48, 0.50, true}},
    {"Seasonal", {0.12, 0.14, 0.76, 0.58, 0.02, false}},
    {"Screens", {0.18, 0.16, 0.64, 0.64, 0.50, true}},
    {"Funny", {0.22, 0.30, 0.56, 0.28, 0.35, false}},
    {"Funny", {0.26, 0.22, 0.48, 0.48, 0.50, true}},
    {"Screens", {0.22, 0.28, 0.56, 0.32, 0.06, false}},
    {"Screens", {0.28, 0.14, 0.44, 0.58, 0.04, false}},
    {"Appliances", {0.22, 0.22, 0.56, 0.48, 0.08, false}},
};
// Only the length is checked; the rows must also follow the enum order, because category() and
// viewport() index this table by the kind's value. Categories are not contiguous: ticketStub is a
// Funny row between Seasonal ones, and later rows mix Screens, Funny, Horror, Vehicles and
// Appliances. That is why kinds() scans every case instead of taking a range.
static_assert(std::size(kInfo) == std::size(kKinds));

}  // namespace

// Returns a view of static storage, so the span stays valid for the program's life.
std::span<const EnumCase<GIFSceneFrameKind>> EnumTraits<GIFSceneFrameKind>::cases() { return kKinds; }

namespace GIFSceneFrames {

// The category names in a fixed order, built on the first call and returned by reference to a
// function-local static.
const QStringList& categories() {
    // Every category string used in kInfo appears here, so each kind falls in exactly one of these
    // categories.
    static const QStringList names = {"None", "Screens", "Appliances", "Vehicles", "Funny", "Horror", "Seasonal"};
    return names;
}

// Looks the row up by the kind's numeric value. The kind must be a declared case, since nothing
// checks the index against the 63 rows.
QString category(GIFSceneFrameKind kind) { return QString::fromLatin1(kInfo[std::size_t(kind)].category); }

// Matches the name exactly, case included; an unknown name gives an empty vector.
std::vector<GIFSceneFrameKind> kinds(const QString& category) {
    // Answers None without a scan. Only the none row carries that category, so a scan would give
    // the same single kind.
    if (category == QLatin1String("None")) return {GIFSceneFrameKind::none};
    std::vector<GIFSceneFrameKind> out;
    // Walks every case in declaration order and keeps those whose row names this category. For
    // Vehicles that gives the seven transport rows first, then lighthouseWindow, periscope and
    // telescope.
    for (GIFSceneFrameKind k : allCases<GIFSceneFrameKind>())
        if (category == QLatin1String(kInfo[std::size_t(k)].category)) out.push_back(k);
    return out;
}

// Copies the hole out of the kind's row and, like category(), trusts the kind to be a declared
// case. For none this is the whole canvas, 0, 0, 1 × 1, with square corners.
GIFViewport viewport(GIFSceneFrameKind kind) { return kInfo[std::size_t(kind)].viewport; }

}  // namespace GIFSceneFrames
