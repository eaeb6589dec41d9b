// History Brush, Art History Brush, Magic Eraser, Color Replacement, Healing
// Brush, Remove and Content-Aware Move: the chrome, a hint, and the tool made
// the active effect on show. History Brush also clears the subtract flag it
// has no control for, so it never turns into an eraser.
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/brush/BrushPart.h"

namespace {

// Sets the brush's active effect to the tool, then builds a chrome whose only extra content is one
// hint label, and names it so it can be found by object name.
QWidget* hintOnlyPanel(EditorScreen& app, const char* name, StudioTool tool, BrushChrome::Switches sw, const char* hint,
                       QWidget* parent) {
    // This runs on every panel build, so showing any of these panels switches the active brush
    // effect to that tool.
    OptionPanelParts::showAsEffect(*app.editor, tool);
    BrushChrome* c = OptionPanelParts::hintChrome(app, title(tool), sw, QString::fromUtf8(hint), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// All four chrome switches on; the other panels here pass their own mix, down to all false for
// Content-Aware Move.
constexpr BrushChrome::Switches kAll{true, true, true, true};

}  // namespace

QWidget* makeHistoryToolPanel(EditorScreen& app, QWidget* parent) {
    // Written before hintOnlyPanel runs, on every build of this panel.
    app.editor->brush().brushSubtractMode = false;
    return hintOnlyPanel(app, "HistoryToolPanel", StudioTool::history, {true, true, true, false},
                         "Paint original pixels from the opened photo back onto the edit.", parent);
}

QWidget* makeArtHistoryToolPanel(EditorScreen& app, QWidget* parent) {
    return hintOnlyPanel(app, "ArtHistoryToolPanel", StudioTool::artHistory, {true, true, true, false},
                         "Paint a stylized history/original look into the edit.", parent);
}

QWidget* makeMagicEraserToolPanel(EditorScreen& app, QWidget* parent) {
    // Magic Eraser turns off only the second of the four switches.
    return hintOnlyPanel(app, "MagicEraserToolPanel", StudioTool::magicEraser, {true, false, true, true},
                         "Click to erase contiguous similar colors to white.", parent);
}

QWidget* makeColorReplacementToolPanel(EditorScreen& app, QWidget* parent) {
    return hintOnlyPanel(app, "ColorReplacementToolPanel", StudioTool::colorReplacement, kAll,
                         "Brush replaces local color with the current paint color.", parent);
}

QWidget* makeHealingBrushToolPanel(EditorScreen& app, QWidget* parent) {
    return hintOnlyPanel(app, "HealingBrushToolPanel", StudioTool::healingBrush, kAll,
                         "Paint to blend / heal local texture.", parent);
}

QWidget* makeRemoveToolPanel(EditorScreen& app, QWidget* parent) {
    return hintOnlyPanel(app, "RemoveToolPanel", StudioTool::removeTool, kAll,
                         "Brush over distractions to blend them out.", parent);
}

QWidget* makeContentAwareMoveToolPanel(EditorScreen& app, QWidget* parent) {
    // With every switch off, the hint is the whole panel body.
    return hintOnlyPanel(app, "ContentAwareMoveToolPanel", StudioTool::contentAwareMove, {false, false, false, false},
                         "Make a selection, then drag on the photo to relocate it.", parent);
}
