/*
 * Wires the photo editor into the app's registries. It registers each listed command family
 * against the screen and places commands in the menu bar by position numbers. Each sheet is
 * declared by a name, a Published<bool> flag that shows it, and a factory for its dialog. It also
 * registers the editor's view, chrome bar, status text and file-picking callbacks. Many callbacks
 * capture the screen or its editor by reference, so both must outlive the registries. The canvas
 * registrations run last.
 */
#include "app/editor/EditorFeatures.h"
#include "app/editor/vision/VisionPart.h"
#include "app/editor/geometry/CropPart.h"

#include "app/core/registry/AppRegistries.h"
#include "app/core/registry/CommandIDs.h"
#include "app/editor/canvas/CanvasChromeBar.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/geometry/StraightenSheet.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/output/SaveDialogView.h"
#include "app/editor/panels/EditorSheets.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/editor/session/EditorCommands.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/ToolsPaletteSheet.h"
#include "app/editor/vision/OCRResultsSheet.h"

namespace {

void addCommands(CommandRegistry& r, EditorScreen& screen) {
    using namespace EditorCommands;
    // Each family is a function taking the registry and the screen, and this list fixes the order
    // in which they register.
    for (auto family : {&registerFileCommands, &registerEditCommands, &registerImageCommands, &registerToolsCommands,
                        &registerViewCommands, &registerPhotoMenuCommands, &registerSelectionCommands, &registerLayerCommands,
                        &registerEffectCommands})
        family(r, screen);
}

void addMenuEntries(MenuRegistry& m) {
    namespace C = CommandID;
    const QString file = QStringLiteral("File"), edit = QStringLiteral("Edit"), image = QStringLiteral("Image"),
                  tools = QStringLiteral("Tools"), view = QStringLiteral("View");
    // Within a block, the position numbers step by 10; between blocks in the same menu they jump
    // by 100.
    m.addToMenuBar(file, 120, {C::save});
    m.addToMenuBar(file, 130, {C::saveProject});
    m.addToMenuBar(file, 140, {C::exportImage});
    m.addToMenuBar(file, 200, {C::print});
    m.addToMenuBar(edit, 100, {C::undo});
    m.addToMenuBar(edit, 110, {C::redo});
    m.addToMenuBar(edit, 200, {C::selectTextInPhoto});
    m.addToMenuBar(edit, 210, {C::editTextInPhoto});
    m.addToMenuBar(edit, 220, {C::copyTextFromPhoto});
    m.addToMenuBar(edit, 300, {C::straighten});
    m.addToMenuBar(image, 100, {C::rotateLeft});
    m.addToMenuBar(image, 110, {C::rotateRight});
    m.addToMenuBar(image, 120, {C::flipHorizontal});
    m.addToMenuBar(image, 200, {C::cutOutAI});
    m.addToMenuBar(image, 210, {C::removeBackground});
    m.addToMenuBar(tools, 100, {C::screenCapture});
    m.addToMenuBar(tools, 110, {C::colorPicker});
    m.addToMenuBar(tools, 120, {C::rename});
    m.addToMenuBar(tools, 210, {C::expandCanvas});
    m.addToMenuBar(view, 100, {C::viewFit});
    m.addToMenuBar(view, 110, {C::viewFill});
    m.addToMenuBar(view, 120, {C::viewActual});
    m.addToMenuBar(view, 200, {C::toggleRulers});
    m.addToMenuBar(view, 300, {C::toggleBrushMask});
}

void addSheets(ModuleRegistry& modules, EditorScreen& a) {
    ImageEditorViewModel& e = *a.editor;
    // The helper turns a name, a flag and a factory into a module sheet whose getter and setter
    // read and write the flag. The flag is captured by reference, so it has to outlive the
    // registry.
    auto sheet = [&modules](const char* name, Published<bool>& flag, std::function<QDialog*(QWidget*)> make) {
        modules.addSheet({QString::fromLatin1(name), [&flag] { return flag.get(); }, [&flag](bool v) { flag = v; },
                          std::move(make)});
    };
    sheet("saveDialog", a.showSaveDialog, [&a](QWidget* w) { return new SaveDialogView(a, w); });
    sheet("toolsPalette", a.showToolsPalette, [&a](QWidget* w) { return ToolsPaletteSheet::makeSheet(a, w); });
    sheet("toolHelp", a.showToolHelp, [&a](QWidget* w) { return EditorSheets::makeToolHelp(a, w); });
    sheet("rename", a.showRenameSheet, [&a](QWidget* w) { return EditorSheets::makeRename(a, w); });
    sheet("symbolsPicker", a.showSymbolsPicker, [&a](QWidget* w) { return EditorSheets::makeSymbolsPicker(a, w); });
    sheet("saveTemplate", a.showSaveTemplateSheet, [&a](QWidget* w) { return EditorSheets::makeSaveTemplate(a, w); });
    sheet("loadTemplate", a.showLoadTemplateSheet, [&a](QWidget* w) { return EditorSheets::makeLoadTemplate(a, w); });
    // The OCR and straighten flags belong to the editor's vision and crop parts rather than to the
    // screen, so their factories capture the editor instead.
    sheet("ocrResults", e.vision().showOCREditSheet, [&e](QWidget* w) { return OCRResultsSheet::forEditor(e, w); });
    sheet("straighten", e.crop().showStraightenSheet, [&e](QWidget* w) { return StraightenSheet::forEditor(e, w); });
    // The screen, the editor and every part from parts() are handed to watchForSheets, covering
    // every object whose flags are declared above.
    modules.watchForSheets(&a);
    modules.watchForSheets(&e);
    for (EditorPart* part : e.parts()) modules.watchForSheets(part);
}

}  // namespace

void registerEditorFeatures(AppRegistries& registries, EditorScreen& screen) {
    addCommands(registries.commands, screen);
    addMenuEntries(registries.menus);
    ModuleRegistry& modules = registries.modules;
    // The factory receives the parent widget each time the editor module's view is built.
    modules.registerView(AppModule::editor, [&screen](QWidget* parent) { return new EditorWorkspaceView(screen, parent); });
    // Zoom controls and the navigator sit over the bottom bar while the editor shows.
    modules.registerChrome(AppModule::editor, [&screen](QWidget* parent) { return new CanvasChromeBar(&screen, parent); });
    // The text lambda reads screen.editor on each call rather than keeping the pointer it saw at
    // registration.
    modules.registerStatus(AppModule::editor, screen.editor, [&screen] { return screen.editor->statusText(); });
    addSheets(modules, screen);
    // The photo panel keeps only the first URL the open panel returns, and yields nullopt when it
    // returns none.
    modules.setFileIntake({.photoPanel =
                               [] {
                                   const QList<QUrl> urls = FileHandlingManager::presentOpenPanel(false);
                                   return urls.isEmpty() ? std::nullopt : std::optional<QUrl>(urls.first());
                               },
                           .folderPanel = [] { return FileHandlingManager::presentFolderPanel(); },
                           .localFile = [](const QVariant& item) { return FileHandlingManager::url(item); }});
    // The canvas's overlays, drags and photo menu are the same for every window.
    CanvasRegistrations::registerAll();
}
