// The privacy policy and the program's web page.
#include "app/shell/commands/CommandFamilies.h"
#include "app/shell/commands/CommandIDs.h"
#include "app/shell/commands/WebPageLink.h"

#include "app/core/AppViewModel.h"

namespace CommandFamilies {

// Privacy Policy only raises app.showPrivacyPolicy; showing the sheet is left to whatever watches
// that flag. The web page item ignores the view model and calls WebPageLink::open.
void registerHelpCommands(CommandRegistry& r) {
    r.add({.id = CommandID::privacyPolicy,
           .title = QStringLiteral("Privacy Policy") + QChar(0x2026),
           .run = [](AppViewModel& app) { app.showPrivacyPolicy = true; }});
    r.add({.id = CommandID::webPage,
           .title = QStringLiteral("Quilmar Studio on the Web"),
           .run = [](AppViewModel&) { WebPageLink::open(); }});
}

}  // namespace CommandFamilies
