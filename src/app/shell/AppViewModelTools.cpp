/*
 * Turns a chosen studio tool into editor state through a constant table. Every tool but quickMask
 * has one ToolRow naming its brush, up to three clamp-or-assign presets for radius, strength and
 * hardness, one extra action and how its status line is made. selectTool first switches the shell
 * to the editor's tools category. It then applies the row in a fixed order: brush, extra switch,
 * presets, active effect, status line, and last any follow-up that writes its own status. The
 * other methods handle the pinned tool panel, which stops the tool from being closed or cleared,
 * and tool help.
 */
#include "app/core/AppViewModel.h"

#include "app/editor/tools/ToolHelpCatalog.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <QTimer>

#include <array>

namespace {

// How selecting a tool prepares the brush: one row per tool, applied in order
// (extra switch, then the size/strength/hardness presets, then the effect and the status line).
struct Preset {
    // Which brush field a preset targets; selectTool maps radius, strength and hardness onto the
    // editor's brushRadius, brushStrength and brushHardness.
    enum class Field : unsigned char { radius, strength, hardness };
    enum class Op : unsigned char { raise, lower, assign };  // raise/lower only move towards n
    Field field;
    Op op;
    double value;
};

// One optional step per row: the first four act before the presets are applied, the last two after
// the status line is written.
enum class Extra : unsigned char {
    none,
    clearCloneSource,
    adjustDodge,
    adjustBurn,
    subtractOff,
    detectSubject,    // after the status line
    perspectiveCrop,  // after the status line
};

// How the status line is chosen: ready builds it from the tool's title, fixed uses the row's text,
// and patch and contentAwareMove pick between two texts by whether a usable selection exists.
enum class Line : unsigned char { ready, fixed, patch, contentAwareMove };

struct ToolRow {
    StudioTool tool;
    EditorBrushTool brush;
    std::array<Preset, 3> presets;
    // Only the first presetCount entries of presets are applied; the rest stay default-initialized
    // and are ignored.
    int presetCount;
    Extra extra;
    Line line;
    const char* text;  // for Line::fixed
};

using F = Preset::Field;
using O = Preset::Op;
// Shorthands for the table: raise sets a floor, lower sets a ceiling, and setH assigns hardness
// outright.
constexpr Preset raiseR(double n) { return {F::radius, O::raise, n}; }
constexpr Preset lowerR(double n) { return {F::radius, O::lower, n}; }
constexpr Preset raiseS(double n) { return {F::strength, O::raise, n}; }
constexpr Preset lowerH(double n) { return {F::hardness, O::lower, n}; }
constexpr Preset setH(double n) { return {F::hardness, O::assign, n}; }

// Row with no presets and no extra; the optional line and text give the fixed and contentAwareMove
// forms.
constexpr ToolRow row(StudioTool t, EditorBrushTool b, Line line = Line::ready, const char* text = nullptr) {
    return {t, b, {}, 0, Extra::none, line, text};
}
// Full row; n must not exceed 3, the size of the presets array, because selectTool reads
// presets[0] up to presets[n-1].
constexpr ToolRow row(StudioTool t, EditorBrushTool b, std::array<Preset, 3> p, int n, Extra e = Extra::none,
                      Line line = Line::ready, const char* text = nullptr) {
    return {t, b, p, n, e, line, text};
}
// Rows whose status line is always the given text.
constexpr ToolRow fixedRow(StudioTool t, EditorBrushTool b, const char* text) { return row(t, b, Line::fixed, text); }
constexpr ToolRow fixedRow(StudioTool t, EditorBrushTool b, std::array<Preset, 3> p, int n, const char* text) {
    return row(t, b, p, n, Extra::none, Line::fixed, text);
}

using T = StudioTool;
using B = EditorBrushTool;

// quickMask has its own path in selectTool and no row here.
const ToolRow kRows[] = {
    row(T::draw, B::draw, {setH(100)}, 1),
    row(T::paint, B::paint),
    row(T::eraser, B::eraser),
    fixedRow(T::magicEraser, B::eraser, {raiseR(28)}, 1, "Magic Eraser \u2014 click to erase similar colors"),
    row(T::scatter, B::scatter),
    row(T::paintBucket, B::paint, {raiseR(24)}, 1),
    row(T::adjustColor, B::paint),
    fixedRow(T::colorReplacement, B::paint, {raiseR(32), raiseS(85)}, 2,
             "Color Replacement \u2014 paint with current color"),
    fixedRow(T::eyedropper, B::paint, "Eyedropper \u2014 click the photo to sample paint color"),
    row(T::sharpen, B::paint, {raiseR(32)}, 1),
    row(T::softenSkin, B::paint, {raiseR(32)}, 1),
    row(T::blur, B::paint, {raiseR(32)}, 1),
    row(T::bloom, B::paint, {raiseR(32)}, 1),
    row(T::mosaic, B::mosaic),
    row(T::removeStain, B::healingAI),
    row(T::spotHealing, B::healingAI),
    fixedRow(T::healingBrush, B::healingAI, {raiseR(28)}, 1, "Healing Brush \u2014 paint to blend / remove"),
    row(T::cloneStamp, B::clone, {}, 0, Extra::clearCloneSource),
    row(T::patch, B::clone, {raiseR(40), raiseS(85), lowerH(55)}, 3, Extra::none, Line::patch),
    row(T::contentAwareMove, B::paint, Line::contentAwareMove),
    row(T::redEye, B::healingAI, {lowerR(40)}, 1),
    row(T::mixerBrush, B::paint),
    row(T::liquify, B::paint, {raiseR(48), raiseS(40)}, 2),
    fixedRow(T::removeTool, B::healingAI, {raiseR(32)}, 1, "Remove \u2014 brush over distractions to blend out"),
    fixedRow(T::marquee, B::paint, "Marquee \u2014 drag on photo \u00B7 Feather / Fill / Delete on the right"),
    fixedRow(T::lasso, B::paint,
             "Lasso \u2014 freehand drag a selection path \u00B7 Feather / Fill / Delete on the right"),
    fixedRow(T::polygonalLasso, B::paint,
             "Polygonal Lasso \u2014 drag a polyline selection \u00B7 Feather / Fill on the right"),
    fixedRow(T::magneticLasso, B::paint, "Magnetic Lasso \u2014 drag along edges \u00B7 snaps to contrast"),
    fixedRow(T::magicWand, B::paint,
             "Magic Wand \u2014 click to select by color \u00B7 Tolerance / Fill / Delete on the right"),
    fixedRow(T::quickSelection, B::paint, {raiseR(40)}, 1, "Quick Selection \u2014 brush to grow a selection"),
    row(T::objectSelect, B::paint, {}, 0, Extra::detectSubject, Line::fixed,
        "Object Selection \u2014 detecting subject\u2026"),
    row(T::dodge, B::paint, {raiseR(36), raiseS(50)}, 2, Extra::adjustDodge),
    row(T::burn, B::paint, {raiseR(36), raiseS(50)}, 2, Extra::adjustBurn),
    fixedRow(T::gradientFill, B::paint, "Gradient Fill \u2014 drag on photo (selection or full image)"),
    row(T::smudge, B::paint, {raiseR(28), raiseS(55), lowerH(40)}, 3),
    row(T::sponge, B::paint, {raiseR(32), raiseS(60)}, 2, Extra::subtractOff),
    fixedRow(T::history, B::paint, {raiseR(36), raiseS(70)}, 2,
             "History Brush \u2014 paint from last undo snapshot (or original)"),
    fixedRow(T::artHistory, B::paint, {raiseR(36), raiseS(70)}, 2,
             "Art History Brush \u2014 paint stylized history/original"),
    row(T::perspectiveCrop, B::paint, {}, 0, Extra::perspectiveCrop, Line::fixed,
        "Perspective Crop \u2014 correcting\u2026"),
    fixedRow(T::handTool, B::paint, "Hand \u2014 drag to pan the canvas"),
    fixedRow(T::zoomTool, B::paint, "Zoom \u2014 click to zoom in \u00B7 drag pinch / scroll also works"),
};
// Fails the build when a row is added or removed without updating this count; it does not check
// that the tools are distinct.
static_assert(std::size(kRows) == 41, "every tool but quickMask has a row");

// Linear search that returns the first row for the tool, or null for quickMask or any tool without
// a row.
const ToolRow* rowFor(StudioTool tool) {
    for (const ToolRow& r : kRows)
        if (r.tool == tool) return &r;
    return nullptr;
}

// Worked numbers: raiseR(32) turns a radius of 20 into 32 but leaves 40 alone; lowerR(40) turns 60
// into 40 and leaves 25; setH(100) always gives 100.
double applied(const Preset& p, double current) {
    switch (p.op) {
    case O::raise: return current < p.value ? p.value : current;
    case O::lower: return current > p.value ? p.value : current;
    case O::assign: return p.value;
    }
    // Reached only for an Op value outside the three enumerators, and leaves the field unchanged.
    return current;
}

// The selection is normalized, so each side must exceed 0.002 of the photo's size; a missing or
// hairline selection counts as none.
bool usableSelection(const std::optional<QRectF>& selection) {
    return selection && selection->width() > 0.002 && selection->height() > 0.002;
}

}  // namespace

// The shell state changes first, even for a tool without a row, so the editor's tools category is
// shown whatever happens below.
void AppViewModel::selectTool(StudioTool tool) {
    activeStudioTool = tool;
    selectedModule = AppModule::editor;
    editorCategory = EditorCategory::tools;
    showToolsPalette = false;

    ImageEditorViewModel& e = *editor;
    // Quick mask keeps a larger brush but raises a smaller one to 36, and sets its effect only
    // after enterQuickMask has run.
    if (tool == StudioTool::quickMask) {
        e.brush().selectedBrush = EditorBrushTool::paint;
        if (e.brush().brushRadius.get() < 36) e.brush().brushRadius = 36.0;
        e.enterQuickMask();  // writes its own status line
        e.brush().activeStudioEffect = StudioTool::quickMask;
        return;
    }

    const ToolRow* r = rowFor(tool);
    // A tool without a row leaves the brush, the effect and the status line as they were.
    if (!r) return;
    e.selection().isQuickMaskMode = false;  // the mask itself stays
    e.brush().selectedBrush = r->brush;
    // The extra switch runs before the presets; sponge, for example, turns subtract mode off
    // before its radius and strength clamps.
    switch (r->extra) {
    case Extra::clearCloneSource: e.brush().cloneSourcePoint = std::nullopt; break;
    case Extra::adjustDodge: e.brush().adjustColorMode = AdjustColorBrushMode::dodge; break;
    case Extra::adjustBurn: e.brush().adjustColorMode = AdjustColorBrushMode::burn; break;
    case Extra::subtractOff: e.brush().brushSubtractMode = false; break;
    default: break;
    }
    for (int i = 0; i < r->presetCount; ++i) {
        const Preset& p = r->presets[size_t(i)];
        // Binds a reference to the chosen field so the assignment below writes the editor's own
        // value, not a copy.
        Published<double>& field = p.field == F::radius     ? e.brush().brushRadius
                                   : p.field == F::strength ? e.brush().brushStrength
                                                            : e.brush().brushHardness;
        // Patch from radius 20, strength 90 and hardness 80: radius rises to 40, strength stays
        // 90, and hardness drops to 55.
        field = applied(p, field.get());
    }
    // Set after the brush is prepared, for every tool that has a row.
    e.brush().activeStudioEffect = tool;

    // Read once, before the status switch, and used only by the patch and contentAwareMove lines.
    const bool selection = usableSelection(e.selection().selectionNormalized.get());
    switch (r->line) {
    case Line::ready:
        e.statusText = title(tool) + QStringLiteral(" ready \u2014 drag on the photo \u00B7 set size/hardness on the right");
        break;
    case Line::fixed: e.statusText = QString::fromUtf8(r->text); break;
    case Line::patch:
        e.statusText = selection
                           ? QStringLiteral("Patch \u2014 Apply Patch Selection, or drag to sample/blend")
                           : QStringLiteral("Patch \u2014 drag to sample a source region into the tip (or marquee first)");
        break;
    case Line::contentAwareMove:
        e.statusText = selection ? QStringLiteral("Content-Aware Move \u2014 drag selection to relocate")
                                 : QStringLiteral("Content-Aware Move \u2014 make a selection first, then drag");
        break;
    }

    if (r->extra == Extra::detectSubject) {
        // Runs after selectTool has returned; its own lines replace "detecting subject…".
        QTimer::singleShot(0, this, [this] { editor->selectSubjectObject(); });
    }
    // Runs synchronously after the status line, so any status it writes replaces the row's
    // "correcting…" text.
    if (r->extra == Extra::perspectiveCrop) e.applyPerspectiveCropLite();
}

// A pinned panel keeps the active tool and only explains why in the status line.
void AppViewModel::closeActiveStudioToolIfAllowed() {
    if (pinnedToolPanel.get()) {
        editor->statusText = QStringLiteral("Tool panel pinned \u2014 unpin to close");
        return;
    }
    activeStudioTool = std::nullopt;
}

// Flips the pin and reports the new state in the editor's status line.
void AppViewModel::togglePinnedToolPanel() {
    pinnedToolPanel.mutate([](bool& pinned) { pinned = !pinned; });
    editor->statusText =
        pinnedToolPanel.get()
            ? QStringLiteral("Tool panel pinned \u2014 stays open when switching categories or tapping close")
            : QStringLiteral("Tool panel unpinned \u2014 close and category switch can dismiss the tool");
}

// Keeps the tool when moving to the tools category or while the panel is pinned; any other
// category clears it.
void AppViewModel::clearStudioToolOnCategoryChange(EditorCategory category) {
    if (category == EditorCategory::tools || pinnedToolPanel.get()) return;
    activeStudioTool = std::nullopt;
}

// Title, body and show flag are set together; the body comes from ToolHelpCatalog for the given
// title.
void AppViewModel::presentToolHelp(const QString& title) {
    toolHelpTitle = title;
    toolHelpBody = ToolHelpCatalog::help(title);
    showToolHelp = true;
}
