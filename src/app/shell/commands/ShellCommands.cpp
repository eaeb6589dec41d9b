/*
 * Registers the shell's commands on the app's command registry, lays out the menu bar and ties the
 * privacy-policy sheet to its flag. registerAll first adds the commands through a CommandAdder
 * bound to the app view model. It then declares the menus in order and places commands into them
 * by id and number. Finally it adds a sheet entry that reads and writes app.showPrivacyPolicy, and
 * asks the module registry to watch the app. The menu placements name ids added in the first step.
 */
#include "app/shell/commands/ShellCommands.h"

#include "app/core/registry/AppRegistries.h"
#include "app/core/registry/CommandIDs.h"
#include "app/core/registry/CommandOn.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/PrivacyPolicyView.h"
#include "app/shell/commands/WebPageLink.h"

namespace ShellCommands {

namespace {

using RootCommand = CommandOn<AppViewModel>;

void addCommands(const CommandAdder<AppViewModel>& r) {
    const QString ellipsis(QChar(0x2026));
    r.add({.id = CommandID::openImage,
           .title = QStringLiteral("Open") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+O")),
           .symbol = QStringLiteral("folder"),
           .run = [](AppViewModel& app) { app.openImage(); }});
    r.add({.id = CommandID::openProject,
           .title = QStringLiteral("Open Project") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+O")),
           .run = [](AppViewModel& app) { app.openProject(); }});
    r.add({.id = CommandID::grokImagine,
           .title = QStringLiteral("Grok Imagine") + ellipsis,
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+G")),
           .run = [](AppViewModel& app) { app.showGrokImagine = true; }});
    // mutate flips the flag in a single call rather than by reading it and then assigning, so true
    // becomes false and false becomes true.
    r.add({.id = CommandID::toggleInspector,
           .title = QStringLiteral("Toggle Inspector"),
           .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+I")),
           .symbol = QStringLiteral("sidebar.right"),
           .run = [](AppViewModel& app) { app.isInspectorVisible.mutate([](bool& on) { on = !on; }); }});
    r.add({.id = CommandID::circuitToolbox,
           .title = QStringLiteral("Circuit"),
           .symbol = QStringLiteral("memorychip"),
           .run =
               [](AppViewModel& app) {
                   app.selectedModule = AppModule::design;
                   // A part already armed stays armed.
                   if (!app.design->tools().circuitTool().has_value()) app.design->selectCircuitTool(CircuitKind::resistor);
                   app.design->statusText = QStringLiteral("Design \u00B7 circuit toolbox");
               }});
    r.add({.id = CommandID::returnToGIF,
           .title = QStringLiteral("Return to GIF"),
           .symbol = QStringLiteral("film.stack"),
           .enabled = [](const AppViewModel& app) { return app.isEditingGIFFrame(); },
           .run = [](AppViewModel& app) { app.returnEditedFrameToGIF(); }});
    r.add({.id = CommandID::privacyPolicy,
           .title = QStringLiteral("Privacy Policy") + ellipsis,
           .run = [](AppViewModel& app) { app.showPrivacyPolicy = true; }});
    r.add({.id = CommandID::webPage,
           .title = QStringLiteral("Quilmar Studio on the Web"),
           .run = [](AppViewModel&) { WebPageLink::open(); }});
}

}  // namespace

void registerAll(AppRegistries& registries, AppViewModel& app) {
    addCommands(CommandAdder<AppViewModel>{registries.commands, app});

    MenuRegistry& m = registries.menus;
    namespace C = CommandID;
    // This fixes the order of the six menus. Edit and Image are declared but receive no items in
    // this function.
    m.declareMenuBar({QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Image"), QStringLiteral("Tools"),
                      QStringLiteral("View"), QStringLiteral("Help")});
    // Each placement names a declared menu, a number and a brace list that starts with a command
    // id. The numbers repeat across menus, with 100 and 110 used in both File and Help.
    m.addToMenuBar(QStringLiteral("File"), 100, {C::openImage});
    m.addToMenuBar(QStringLiteral("File"), 110, {C::openProject});
    m.addToMenuBar(QStringLiteral("Tools"), 200, {C::grokImagine});
    m.addToMenuBar(QStringLiteral("View"), 210, {C::toggleInspector});
    m.addToMenuBar(QStringLiteral("Help"), 100, {C::privacyPolicy});
    m.addToMenuBar(QStringLiteral("Help"), 110, {C::webPage, nullptr, true});

    ModuleRegistry& modules = registries.modules;
    // The getter and setter capture app by reference, so app must outlive the module registry's
    // use of them. The factory builds the sheet with PrivacyPolicyView::makeSheet on the widget it
    // is given.
    modules.addSheet({QStringLiteral("privacyPolicy"), [&app] { return app.showPrivacyPolicy.get(); },
                      [&app](bool v) { app.showPrivacyPolicy = v; },
                      [](QWidget* w) { return PrivacyPolicyView::makeSheet(w); }});
    modules.watchForSheets(&app);
}

}  // namespace ShellCommands
