#pragma once
#include <QKeySequence>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

// What a command acts on when a context menu or the automation names it: the
// layer, figure or design object under the pointer, or a stored entry by name.
// Menus and toolbars pass none.
struct CommandContext {
    std::optional<QUuid> target{};
    // The stored entry a menu names (a favourite, a macro); empty: none.
    QString item{};
};

// One operation of the program, written once and offered wherever it
// appears: the menu bar, toolbars, the bottom bar, context menus and the
// automation all reach it by its id. A module registers its commands with
// their receivers already bound.
struct Command {
    const char* id = nullptr;
    QString title{};          // as the menu shows it, with "…" where it asks for more
    QKeySequence shortcut{};  // empty: none
    QString symbol{};         // system symbol name for buttons; empty: none
    // Whether the operation has something to act on now. Surfaces that show
    // state (toolbars) follow it; the menu bar never disables an item.
    std::function<bool()> enabled{};
    std::function<void(const CommandContext&)> run{};

    bool isEnabled() const { return !enabled || enabled(); }
    // The title without its trailing "…", as buttons show it.
    QString buttonTitle() const;
};

// Every command of the program, filled once at start-up by each module's
// registration.
class CommandRegistry {
public:
    // Appends in registration order; a second command with an id already
    // taken is kept (so a test can find it) but never chosen.
    void add(Command command);

    const Command* find(const char* id) const;
    const std::vector<Command>& commands() const { return commands_; }

    // Runs the command at once, whatever `enabled` says (the operation itself
    // copes with having nothing to act on). False when there is no such command.
    bool run(const char* id, const CommandContext& context = {}) const;

private:
    std::vector<Command> commands_;
};
