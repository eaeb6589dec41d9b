/*
 * Registers the image-generation sheet with the module registry so that its visibility follows a
 * published flag. It also makes sure the flag's owner is watched, so that changes to the flag
 * reach the registry.
 */
#include "app/generation/GenerationModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/generation/view/GrokImagineSheet.h"
#include "platform/observation/Published.h"

#include <algorithm>

void registerGenerationModule(AppRegistries& registries, GrokImagineAPI& grok, ImageEditorViewModel& editor,
                              ShellRequests& shell, Published<bool>& showFlag, ObservableObject& flagOwner) {
    ModuleRegistry& modules = registries.modules;
    modules.addSheet({QStringLiteral("grokImagine"), [&showFlag] { return showFlag.get(); },
                      [&showFlag](bool v) { showFlag = v; },
                      [&grok, &editor, &shell, &showFlag](QWidget* window) -> QDialog* {
                          // The sheet's close callback only clears the flag, which is the same
                          // flag the registry reads and writes. Closing from inside the sheet
                          // therefore goes through the same path as closing from outside.
                          return new GrokImagineSheet(grok, editor, shell, [&showFlag] { showFlag = false; }, window);
                      }});
    // The flag's owner may already be watched by another module; one watch is enough.
    const auto& sources = modules.sheetSources();
    if (std::find(sources.begin(), sources.end(), &flagOwner) == sources.end()) modules.watchForSheets(&flagOwner);
}
