// Eraser, Sharpen, Soften Skin, Mosaic, Remove Stain, Spot Healing and Fix
// Red Eye: the brush chrome and one hint each; the Eraser also turns the
// subtract mode on whenever its panel is shown.
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/brush/BrushPart.h"

namespace {

QWidget* retouchPanel(EditorScreen& app, const char* name, StudioTool tool, BrushChrome::Switches sw, const char* hint,
                      QWidget* parent) {
    BrushChrome* c = OptionPanelParts::hintChrome(app, title(tool), sw, QString::fromUtf8(hint), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// All four switches on; only the Eraser and Red Eye panels pass their own sets.
constexpr BrushChrome::Switches kAll{true, true, true, true};

}  // namespace

QWidget* makeEraserToolPanel(EditorScreen& app, QWidget* parent) {
    // Runs on every construction, before the chrome exists, so the panel first shows in subtract
    // mode.
    app.editor->brush().brushSubtractMode = true;
    return retouchPanel(app, "EraserToolPanel", StudioTool::eraser, {true, true, false, true},
                        "Brush\u2212 erases toward white / background. Drag on the photo.", parent);
}

QWidget* makeSharpenToolPanel(EditorScreen& app, QWidget* parent) {
    return retouchPanel(app, "SharpenToolPanel", StudioTool::sharpen, kAll, "Paint to sharpen edges locally.", parent);
}

QWidget* makeSoftenSkinToolPanel(EditorScreen& app, QWidget* parent) {
    return retouchPanel(app, "SoftenSkinToolPanel", StudioTool::softenSkin, kAll,
                        "Paint over skin to soften while keeping edges.", parent);
}

QWidget* makeMosaicToolPanel(EditorScreen& app, QWidget* parent) {
    return retouchPanel(app, "MosaicToolPanel", StudioTool::mosaic, kAll,
                        "Paint to pixelate. Strength controls block size.", parent);
}

QWidget* makeRemoveStainToolPanel(EditorScreen& app, QWidget* parent) {
    return retouchPanel(app, "RemoveStainToolPanel", StudioTool::removeStain, kAll,
                        "Click/drag small blemishes \u2014 healing fill samples nearby skin.", parent);
}

QWidget* makeSpotHealingToolPanel(EditorScreen& app, QWidget* parent) {
    return retouchPanel(app, "SpotHealingToolPanel", StudioTool::spotHealing, kAll,
                        "Paint over spots \u2014 content-aware heal.", parent);
}

QWidget* makeRedEyeToolPanel(EditorScreen& app, QWidget* parent) {
    // Red Eye turns off three of the four switches that kAll enables.
    return retouchPanel(app, "RedEyeToolPanel", StudioTool::redEye, {true, false, false, true},
                        "Click each red pupil. Brush Size controls the correction area.", parent);
}
