/*
 * Runs the studio's three flattenings and the tray's laser export. Each flattening builds a page
 * and lets PageLimits refuse it. Only after that does it set the studio's last action, replace the
 * design page and write the same status into both view models.
 */
#include "app/formats/ops/FlattenActions.h"

#include "app/design/model/PageLimits.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/formats/ops/Flatten3DTo2D.h"
#include "app/studio3d/ops/Studio3DViewModel.h"

namespace FlattenActions {

namespace {
void report(Studio3DViewModel& studio, DesignViewModel& design, const QString& text) {
    studio.statusText = text;
    design.statusText = text;
}

// A page beyond the largest the writers take is refused, the design page kept.
bool refusedPage(Studio3DViewModel& studio, DesignViewModel& design, const QString& what, const VectorDocument& page) {
    const QString refusal = PageLimits::pageRefusal(what, page.pageWidthMM, page.pageHeightMM);
    // An empty refusal text means the page fits.
    if (refusal.isEmpty()) return false;
    report(studio, design, refusal);
    return true;
}
}  // namespace

void flattenBatteryLaserToDesign(Studio3DViewModel& studio, DesignViewModel& design) {
    // The tray spec is copied once, so the sheet and its status line read the same values.
    const BatteryTraySpec tray = studio.document->tray;
    VectorDocument sheet = Flatten3DTo2D::batteryTrayCutPaths(tray);
    // A refused page is no flattening: the tag stays the one before.
    if (refusedPage(studio, design, QStringLiteral("Battery tray cut sheet"), sheet)) return;
    studio.lastAction = QStringLiteral("flattenBattery");
    // The status counts the sheet's objects, so it has to be built before the sheet is moved into
    // the design page.
    const QString text = Flatten3DTo2D::cutSheetStatus(tray, sheet);
    design.replacePage(std::move(sheet));
    report(studio, design, text);
}

void flattenTopToDesign(Studio3DViewModel& studio, DesignViewModel& design) {
    VectorDocument page = Flatten3DTo2D::orthographicTop(studio.document.get(), 5);
    // A refused page is no flattening: the tag stays the one before.
    if (refusedPage(studio, design, QStringLiteral("3D\u21922D top view"), page)) return;
    studio.lastAction = QStringLiteral("flattenTop");
    const QString text = QStringLiteral("3D\u21922D top view loaded into Design (") + QString::number(page.objects.size()) +
                         QStringLiteral(" paths)");
    design.replacePage(std::move(page));
    report(studio, design, text);
}

void flattenUnfoldToDesign(Studio3DViewModel& studio, DesignViewModel& design) {
    VectorDocument page = Flatten3DTo2D::unfoldTrayBox(studio.document->tray);
    // A refused page is no flattening: the tag stays the one before.
    if (refusedPage(studio, design, QStringLiteral("Unfolded 3D tray"), page)) return;
    studio.lastAction = QStringLiteral("flattenUnfold");
    const QString text = QStringLiteral("Unfolded 3D tray \u2192 2D flat-pack laser (") +
                         QString::number(page.objects.size()) + QStringLiteral(" parts)");
    design.replacePage(std::move(page));
    report(studio, design, text);
}

void exportBatteryLaser(Studio3DViewModel& studio, LaserExportManager::Format format, const QString& path) {
    // If the writer throws, the two lines after it never run, so the last action and the status
    // keep their earlier values.
    LaserExportManager::exportDocument(Flatten3DTo2D::batteryTrayCutPaths(studio.document->tray), format, path);
    studio.lastAction = QStringLiteral("export3d:") + rawValue(format) + QStringLiteral(":battery");
    studio.statusText = QStringLiteral("Exported 3D\u21922D ") + title(format);
}

}  // namespace FlattenActions
