/*
 * Collects every command into one registry that is built once, on the first call to shared(), by
 * running each family's registration function in kFamilies order. find scans linearly with strcmp
 * and returns the first match, so a later command with the same id is never chosen. run looks a
 * command up and calls its run function.
 */
#include "app/shell/CommandRegistry.h"

#include "app/shell/commands/CommandFamilies.h"

#include <cstring>

namespace {

// A new family of commands is a file of its own in commands/ and one line here.
using Registration = void (*)(CommandRegistry&);
// The order here is the registration order, and it decides which of two commands sharing an id
// find returns.
constexpr Registration kFamilies[] = {
    &CommandFamilies::registerFileCommands,  &CommandFamilies::registerEditCommands,
    &CommandFamilies::registerImageCommands, &CommandFamilies::registerToolsCommands,
    &CommandFamilies::registerViewCommands,  &CommandFamilies::registerModuleCommands,
    &CommandFamilies::registerHelpCommands,  &CommandFamilies::registerPhotoMenuCommands,
    &CommandFamilies::registerSelectionCommands,
};

}  // namespace

QString Command::buttonTitle() const {
    QString t = title;
    // Only one trailing U+2026 is removed; a title without it is returned unchanged.
    if (t.endsWith(QChar(0x2026))) t.chop(1);
    return t;
}

const CommandRegistry& CommandRegistry::shared() {
    // A function-local static is initialised exactly once, even under concurrent first calls.
    static const CommandRegistry registry = [] {
        CommandRegistry r;
        for (Registration family : kFamilies) family(r);
        return r;
    }();
    return registry;
}

void CommandRegistry::add(Command command) { commands_.push_back(std::move(command)); }

const Command* CommandRegistry::find(const char* id) const {
    // A null id finds nothing instead of reaching strcmp.
    if (!id) return nullptr;
    for (const Command& c : commands_)
        if (std::strcmp(c.id, id) == 0) return &c;
    return nullptr;
}

bool CommandRegistry::run(const char* id, AppViewModel& app) const {
    const Command* c = find(id);
    // A command registered without a run function counts as missing.
    if (!c || !c->run) return false;
    c->run(app);
    return true;
}
