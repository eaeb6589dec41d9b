#include "app/formats/ops/FlattenActions.h"

#include "app/design/ops/DesignViewModel.h"
#include "app/formats/ops/Flatten3DTo2D.h"
#include "app/studio3d/ops/Studio3DViewModel.h"

namespace FlattenActions {

namespace {
void report(Studio3DViewModel& studio, DesignViewModel& design, const QString& text) {
    studio.statusText = text;
    design.statusText = text;
}
}  // namespace

void flattenBatteryLaserToDesign(Studio3DViewModel& studio, DesignViewModel& design) {
    const BatteryTraySpec tray = studio.document->tray;
    VectorDocument sheet = Flatten3DTo2D::batteryTrayCutPaths(tray);
    const QString text = Flatten3DTo2D::cutSheetStatus(tray, sheet);
    design.page().document = std::move(sheet);
    report(studio, design, text);
    studio.lastAction = QStringLiteral("flattenBattery");
}

void flattenTopToDesign(Studio3DViewModel& studio, DesignViewModel& design) {
    VectorDocument page = Flatten3DTo2D::orthographicTop(studio.document.get(), 5);
    const QString text = QStringLiteral("Top view \u00B7 ") + QString::number(page.objects.size()) +
                         QStringLiteral(" outlines \u2192 Design");
    design.page().document = std::move(page);
    report(studio, design, text);
    studio.lastAction = QStringLiteral("flattenTop");
}

void flattenUnfoldToDesign(Studio3DViewModel& studio, DesignViewModel& design) {
    VectorDocument page = Flatten3DTo2D::unfoldTrayBox(studio.document->tray);
    const QString text = QStringLiteral("Unfolded tray box \u00B7 ") + QString::number(page.objects.size()) +
                         QStringLiteral(" paths \u2192 Design");
    design.page().document = std::move(page);
    report(studio, design, text);
    studio.lastAction = QStringLiteral("flattenUnfold");
}

}  // namespace FlattenActions
