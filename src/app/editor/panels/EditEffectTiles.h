#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

// The named tiles of the Edit panel: the three grids' lists, each tile's
// symbol and tint, and the names that open a dialog or another module
// instead of running an effect.
namespace EditEffectTiles {

const QStringList& adjustments();      // 39 names ("Color Balance" twice)
const QStringList& effects();          // 30
const QStringList& transformations();  // 22

// Exact, case-sensitive matches; every other name gets "slider.horizontal.3"
// and white at 7 %.
QString editEffectIcon(const QString& name);
QColor editEffectTint(const QString& name);

// What a tap on a tile does, decided by its name.
enum class TileAction {
    curvesDialog,
    levelsDialog,
    colorBalanceDialog,
    channelMixerDialog,
    selectiveColorDialog,
    studio3DObjects,  // the 3D studio with its demonstration model
    studio3DPlanes,   // the 3D studio as it is
    collage,
    effect,           // the catalogue's effect, recorded as a macro step
};
TileAction tileAction(const QString& name);

}  // namespace EditEffectTiles
