/*
 * Lists the export formats as extension and title pairs in a function-local static built on the
 * first call. A press only writes a not-available message, naming the entry's title, into the
 * design's status text.
 */
#include "app/design/view/LaserExportButtons.h"

#include "app/design/ops/DesignViewModel.h"

namespace LaserExportButtons {

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all = {
        {QStringLiteral("svg"), QStringLiteral("SVG (laser)")},
        {QStringLiteral("dxf"), QStringLiteral("DXF (CAD/laser)")},
        {QStringLiteral("pdf"), QStringLiteral("PDF")},
        {QStringLiteral("eps"), QStringLiteral("EPS")},
        {QStringLiteral("ai"), QStringLiteral("AI (PDF-compat)")},
        {QStringLiteral("dxlx"), QStringLiteral("DXLX (Quilmar Draxel XML)")},
        {QStringLiteral("png"), QStringLiteral("PNG preview")},
        {QStringLiteral("csv"), QStringLiteral("CSV cut list (mm/nm)")},
    };
    // The static lives for the whole program, so callers may keep the returned reference.
    return all;
}

void press(DesignViewModel& design, const Entry& entry) {
    design.statusText = QStringLiteral("Export ") + entry.title + QStringLiteral(" is not available yet");
}

}  // namespace LaserExportButtons
