/*
 * Finds the help paragraph for a panel title. The title is lowercased and compared whole against
 * each registered tool descriptor's help keywords, then against the non-tool panel rows kept here,
 * and a generic paragraph built from the title answers anything unmatched. keywords() walks the
 * same two sources in the same order.
 */
#include "app/editor/tools/ToolHelpCatalog.h"

#include "app/editor/tools/ToolRegistry.h"

#include <array>

namespace {

// One non-tool panel's help: up to three keywords that all lead to the same text.
struct HelpRow {
    std::array<const char*, 3> keywords;  // unused slots are null
    const char* text;
};

// Panels that are not tools; every tool's help is in its descriptor.
const HelpRow kPanelRows[] = {
    {{"text"},
     "Text places a live text layer on the canvas. Edit font, color, outline/glow, then Place Text Layer. "
     "Apply / Merge burns text into pixels. Save As Template stores styles in Application Support."},
    {{"perspective"},
     "Perspective shows four corner handles. Drag corners to skew the image, then Apply to commit "
     "CIPerspectiveTransform."},
    {{"warp"},
     "Warp shows a 2\u00D72 mesh (3\u00D73 points). Drag points to bend the photo, then Apply to commit "
     "the mesh warp."},
};

}  // namespace

QString ToolHelpCatalog::help(const QString& title) {
    const QString key = title.toLower();
    for (const ToolDescriptor& d : ToolRegistry::shared().descriptors()) {
        // A descriptor with no help text is passed over even when a keyword matches, so the search
        // goes on to the panel rows and then the fallback.
        if (!d.help) continue;
        for (const char* keyword : d.helpKeywords)
            if (key == QLatin1String(keyword)) return QString::fromUtf8(d.help);
    }
    for (const HelpRow& row : kPanelRows) {
        for (const char* keyword : row.keywords) {
            if (keyword && key == QLatin1String(keyword)) return QString::fromUtf8(row.text);
        }
    }
    // The fallback starts with the title as passed, not the lowercased key, so "Crop" yields
    // "Crop: use the controls…".
    return title + QStringLiteral(
                       ": use the controls in this panel, then drag on the canvas when a brush is active. "
                       "Apply commits destructive edits; Undo reverses the last step.");
}

QStringList ToolHelpCatalog::keywords() {
    QStringList out;
    for (const ToolDescriptor& d : ToolRegistry::shared().descriptors())
        for (const char* keyword : d.helpKeywords) out << QString::fromUtf8(keyword);
    for (const HelpRow& row : kPanelRows)
        for (const char* keyword : row.keywords)
            if (keyword) out << QString::fromUtf8(keyword);
    return out;
}
