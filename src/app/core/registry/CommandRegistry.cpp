/*
 * Stores commands in registration order and finds, runs and titles them by id text.
 */
#include "app/core/registry/CommandRegistry.h"

#include <cstring>

QString Command::buttonTitle() const {
    QString t = title;
    // Only one trailing U+2026 is removed: "Export…" becomes "Export", while three ASCII dots
    // stay.
    if (t.endsWith(QChar(0x2026))) t.chop(1);
    return t;
}

void CommandRegistry::add(Command command) { commands_.push_back(std::move(command)); }

const Command* CommandRegistry::find(const char* id) const {
    if (!id) return nullptr;
    // A linear search comparing id texts, so a later command with the same id is never returned.
    for (const Command& c : commands_)
        if (c.id && std::strcmp(c.id, id) == 0) return &c;
    return nullptr;
}

bool CommandRegistry::run(const char* id, const CommandContext& context) const {
    const Command* c = find(id);
    if (!c || !c->run) return false;
    // The command's enabled check is not consulted here; the caller's context goes straight to
    // run.
    c->run(context);
    return true;
}
