#pragma once
#include <QKeySequence>
#include <QString>

#include <functional>
#include <vector>

class AppViewModel;

// One operation of the program, written once and offered wherever it
// appears: the menu bar, toolbars, the bottom bar, context menus and the
// automation all reach it by its id (see commands/CommandIDs.h).
struct Command {
    const char* id = nullptr;
    QString title{};          // as the menu shows it, with "…" where it asks for more
    QKeySequence shortcut{};  // empty: none
    QString symbol{};         // system symbol name for buttons; empty: none
    // Whether the operation has something to act on now. Surfaces that show
    // state (toolbars) follow it; the menu bar never disables an item.
    std::function<bool(const AppViewModel&)> enabled{};
    std::function<void(AppViewModel&)> run{};

    bool isEnabled(const AppViewModel& app) const { return !enabled || enabled(app); }
    // The title without its trailing "…", as buttons show it.
    QString buttonTitle() const;
};

// Every command of the program. Built once, on first use, from the command
// families listed in CommandRegistry.cpp.
class CommandRegistry {
public:
    static const CommandRegistry& shared();

    // Appends in registration order; a second command with an id already
    // taken is kept (so a test can find it) but never chosen.
    void add(Command command);

    const Command* find(const char* id) const;
    const std::vector<Command>& commands() const { return commands_; }

    // Runs the command at once, whatever `enabled` says (the operation itself
    // copes with having nothing to act on). False when there is no such command.
    bool run(const char* id, AppViewModel& app) const;

private:
    std::vector<Command> commands_;
};
