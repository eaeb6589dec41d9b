#pragma once
#include "app/core/registry/CommandModules.h"
#include "app/core/registry/CommandRegistry.h"

// A command written against the one object it acts on (the editor's screen,
// the root state, a module's state object); bound to that object when it is
// registered, so the registry itself knows no module.
template <class Receiver>
struct CommandOn {
    const char* id = nullptr;
    QString title{};
    QKeySequence shortcut{};
    QString symbol{};
    std::function<bool(const Receiver&)> enabled{};
    std::function<void(Receiver&)> run{};
    // For commands that act on what a context menu names (CommandContext::target).
    std::function<void(Receiver&, const CommandContext&)> runWith{};

    Command boundTo(Receiver& receiver) && {
        Command c{.id = id, .title = std::move(title), .shortcut = std::move(shortcut), .symbol = std::move(symbol)};
        if (enabled) c.enabled = [e = std::move(enabled), &receiver] { return e(receiver); };
        if (run) c.run = [r = std::move(run), &receiver](const CommandContext&) { r(receiver); };
        if (runWith) c.run = [r = std::move(runWith), &receiver](const CommandContext& context) { r(receiver, context); };
        return c;
    }
};

// Adds commands written against one receiver to a registry.
template <class Receiver>
struct CommandAdder {
    CommandRegistry& registry;
    Receiver& receiver;
    // Where the commands it adds act (CommandModules); empty: everywhere.
    std::vector<AppModule> modules{};
    void add(CommandOn<Receiver> command) const {
        if (!modules.empty()) CommandModules::set(command.id, modules);
        registry.add(std::move(command).boundTo(receiver));
    }
};
