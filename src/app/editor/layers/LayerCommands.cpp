// The commands of the layer, figure and text menus. They act on the active
// layer (image first, else text) or, for figures, on the figure the menu was
// opened on (CommandContext::target), else the active one.
#include "app/editor/session/EditorCommands.h"

#include "app/editor/figures/FigureOperations.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayerCommandIDs.h"
#include "app/editor/layers/LayerContextMenu.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/text/TextPanelBindings.h"
#include "app/editor/text/TextTemplateStore.h"

namespace EditorCommands {

namespace {

using ScreenCommand = CommandOn<EditorScreen>;
using Operation = void (*)(ImageEditorViewModel&);

// Wraps a plain editor operation; the editor is read from the screen only when the command runs.
ScreenCommand onEditor(const char* id, const QString& title, Operation operation) {
    return {.id = id, .title = title, .run = [operation](EditorScreen& app) { operation(*app.editor); }};
}

// The image layer operation when an image layer is active, else the text one.
ScreenCommand imageFirst(const char* id, const QString& title, Operation image, Operation text) {
    // The image-or-text choice is made each time the command runs, so it follows whichever layer
    // is active at that moment, not at registration.
    return {.id = id, .title = title, .run = [image, text](EditorScreen& app) {
                ImageEditorViewModel& e = *app.editor;
                (e.layers().activeImageLayerID->has_value() ? image : text)(e);
            }};
}

ScreenCommand turn(const char* id, const QString& title, double degrees) {
    return {.id = id, .title = title, .run = [degrees](EditorScreen& app) {
                ImageEditorViewModel& e = *app.editor;
                // Same image-first rule as imageFirst, with the angle captured: -90 turns left, 90
                // right.
                if (e.layers().activeImageLayerID->has_value())
                    LayerOps::rotateImageLayer(e, degrees);
                else
                    TextLayerOps::rotateTextLayer(e, degrees);
            }};
}

ScreenCommand opacity(const char* id, double value) {
    // The title comes from the value: 0.75 gives int(75) and so "75%". Only the active image layer
    // is changed; there is no text fallback.
    return {.id = id, .title = QStringLiteral("%1%").arg(int(value * 100)), .run = [value](EditorScreen& app) {
                LayerOps::setActiveImageLayerOpacity(*app.editor, value);
            }};
}

// Makes the figure the menu names the active one first.
ScreenCommand onFigure(const char* id, const QString& title, Operation operation) {
    // Uses runWith to receive the context; with no target the operation acts on whichever figure
    // is already active. The new active figure stays set after the command.
    return {.id = id, .title = title, .runWith = [operation](EditorScreen& app, const CommandContext& context) {
                if (context.target) app.editor->figures().activeFigureStrokeID = *context.target;
                operation(*app.editor);
            }};
}

}  // namespace

void registerLayerCommands(CommandRegistry& registry, EditorScreen& screen) {
    namespace L = LayerCommandID;
    // Every command below is added through r, tied to this registry and screen.
    const CommandAdder<EditorScreen> r{registry, screen, photoModules()};
    // The ellipsis (U+2026) marks titles of commands that open a picker or sheet instead of acting
    // at once.
    const QString ellipsis(QChar(0x2026));
    r.add(imageFirst(L::deleteLayer, QStringLiteral("Delete"), &LayerOps::deleteImageLayer, &TextLayerOps::deleteTextLayer));
    r.add(imageFirst(L::duplicate, QStringLiteral("Duplicate"), &LayerOps::duplicateImageLayer,
                     &TextLayerOps::duplicateTextLayer));
    // Clipboard copy and the boundary toggle need the whole screen, so they go straight to
    // LayerContextMenu.
    r.add({.id = L::copyToClipboard, .title = QStringLiteral("Copy to Clipboard"),
           .run = [](EditorScreen& app) { LayerContextMenu::copyToClipboard(app); }});
    r.add(onEditor(L::copyMask, QStringLiteral("Copy Mask"), &SelectionOps::copyMaskToPasteboard));
    r.add(onEditor(L::mergeAll, QStringLiteral("Merge All Layers"), &LayerOps::mergeAllLayers));
    r.add(onEditor(L::mergeSelected, QStringLiteral("Merge Selected Layers"), &LayerOps::mergeSelectedLayers));
    r.add({.id = L::toggleBoundary, .title = QStringLiteral("Show Boundary"),
           .run = [](EditorScreen& app) { LayerContextMenu::toggleBoundary(app); }});
    r.add(imageFirst(L::bringToFront, QStringLiteral("Bring To Front"), &LayerOps::bringImageLayerToFront,
                     &TextLayerOps::bringTextLayerToFront));
    r.add(imageFirst(L::bringForward, QStringLiteral("Bring Forward"), &LayerOps::bringImageLayerForward,
                     &TextLayerOps::bringTextLayerForward));
    r.add(imageFirst(L::sendBackward, QStringLiteral("Send Backward"), &LayerOps::sendImageLayerBackward,
                     &TextLayerOps::sendTextLayerBackward));
    r.add(imageFirst(L::sendToBack, QStringLiteral("Send To Back"), &LayerOps::sendImageLayerToBack,
                     &TextLayerOps::sendTextLayerToBack));
    // Four fixed opacity steps, titled from their values.
    r.add(opacity(L::opacity100, 1.0));
    r.add(opacity(L::opacity75, 0.75));
    r.add(opacity(L::opacity50, 0.5));
    r.add(opacity(L::opacity25, 0.25));
    r.add(turn(L::rotateLeft, QStringLiteral("Rotate 90\u00B0 CCW"), -90));
    r.add(turn(L::rotateRight, QStringLiteral("Rotate 90\u00B0 CW"), 90));
    r.add(turn(L::rotate180, QStringLiteral("Rotate 180\u00B0"), 180));
    r.add(onEditor(L::flipHorizontal, QStringLiteral("Flip Horizontal"), &LayerOps::flipSelectedLayersHorizontal));
    r.add(onEditor(L::flipVertical, QStringLiteral("Flip Vertical"), &LayerOps::flipSelectedLayersVertical));
    // Reset Rotation always calls the text operation, even when an image layer is active.
    r.add(onEditor(L::resetRotation, QStringLiteral("Reset Rotation"), &TextLayerOps::resetTextRotation));
    // Only raises the screen's flag; the picker itself is shown by the screen.
    r.add({.id = L::symbols, .title = QStringLiteral("Symbols") + ellipsis,
           .run = [](EditorScreen& app) { app.showSymbolsPicker = true; }});
    r.add({.id = L::saveTemplate, .title = QStringLiteral("Save As Template"), .run = [](EditorScreen& app) {
               // A fresh listing: never propose the name of a template already saved.
               app.templateNameDraft = LayerContextMenu::proposedTemplateName(TextTemplateStore::listNames());
               app.showSaveTemplateSheet = true;
           }});
    r.add({.id = L::loadTemplate, .title = QStringLiteral("Load Template") + ellipsis, .run = [](EditorScreen& app) {
               // Names are listed afresh each time, so templates saved since the last opening
               // appear.
               app.templateNames = TextTemplateStore::listNames();
               app.showLoadTemplateSheet = true;
           }});
    // Burning and resetting text are plain editor operations with no image-first choice.
    r.add(onEditor(L::burnText, QStringLiteral("Burn into photo"), &LayerOps::burnTextLayerIntoImage));
    r.add(onEditor(L::resetText, QStringLiteral("Reset text"), &TextPanelBindings::resetText));
    // Figure commands go through onFigure so they act on the figure the menu was opened on.
    r.add(onFigure(L::duplicateFigure, QStringLiteral("Duplicate Figure"), &FigureOps::duplicateActiveFigureStroke));
    r.add(onFigure(L::addBend, QStringLiteral("Add Bend"), &FigureOps::addMidBendOnActiveFigure));
    r.add(onFigure(L::flipFigureHorizontal, QStringLiteral("Flip Horizontal"),
                   &FigureOps::flipActiveFigureStrokeHorizontal));
    r.add(onFigure(L::flipFigureVertical, QStringLiteral("Flip Vertical"), &FigureOps::flipActiveFigureStrokeVertical));
    r.add(onFigure(L::deleteFigure, QStringLiteral("Delete Figure"), &FigureOps::deleteActiveFigureStroke));
    // Merge All Figures covers every figure, so it has no target to select and uses onEditor.
    r.add(onEditor(L::mergeAllFigures, QStringLiteral("Merge All Figures"), &FigureOps::mergeAllFigureStrokes));
}

}  // namespace EditorCommands
