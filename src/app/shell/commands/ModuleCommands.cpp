// Moving between the editor and the other modules.
#include "app/shell/commands/CommandFamilies.h"
#include "app/shell/commands/CommandIDs.h"

#include "app/core/AppViewModel.h"
#include "app/design/DesignViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"

namespace CommandFamilies {

void registerModuleCommands(CommandRegistry& r) {
    r.add({.id = CommandID::circuitToolbox,
           .title = QStringLiteral("Circuit"),
           .symbol = QStringLiteral("memorychip"),
           .run =
               [](AppViewModel& app) {
                   // The module switches to design before the tool check, so the switch happens
                   // even when a tool is already armed.
                   app.selectedModule = AppModule::design;
                   // A part already armed stays armed.
                   if (!app.design->circuitTool().has_value()) app.design->selectCircuitTool(CircuitKind::resistor);
                   app.editor->statusText = QStringLiteral("Design \u00B7 circuit toolbox");
               }});
    // Return to GIF is enabled only while a GIF frame is being edited. Its run hands that frame
    // back to the GIF.
    r.add({.id = CommandID::returnToGIF,
           .title = QStringLiteral("Return to GIF"),
           .symbol = QStringLiteral("film.stack"),
           .enabled = [](const AppViewModel& app) { return app.isEditingGIFFrame(); },
           .run = [](AppViewModel& app) { app.returnEditedFrameToGIF(); }});
}

}  // namespace CommandFamilies
