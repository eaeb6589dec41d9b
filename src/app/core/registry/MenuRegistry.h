#pragma once
#include <QString>

#include <vector>

// One line of a menu: a command by id, or a separator (no command).
struct MenuEntry {
    const char* command = nullptr;
    const char* label = nullptr;   // null: the command's title
    bool runsInAction = false;     // menu bar: run inside the action (it opens a window of the system's own)
    bool showsKey = false;         // context menus: show the command's key after the title
    bool followsCommand = false;   // context menus: disabled while the command has nothing to act on
};

// The menu bar's menus and the context menus, as modules contribute them.
// Positions order the entries of one menu; entries whose positions differ in
// the hundreds are set apart by a separator.
class MenuRegistry {
public:
    struct Placed {
        int position;
        MenuEntry entry;
    };
    struct Menu {
        QString title;
        std::vector<MenuEntry> entries;  // separators included
    };

    // The menu bar's menus, left to right, before anything is added to them.
    void declareMenuBar(std::vector<QString> titles);
    void addToMenuBar(const QString& menu, int position, MenuEntry entry);
    // The declared menus in order, each with its entries sorted and separated.
    std::vector<Menu> menuBar() const;

    // Context menus by name ("photo", "photo.rotate").
    void addToContextMenu(const QString& menu, int position, MenuEntry entry);
    std::vector<MenuEntry> contextMenu(const QString& menu) const;

private:
    struct Named {
        QString title;
        std::vector<Placed> placed;
    };
    static std::vector<MenuEntry> laidOut(std::vector<Placed> placed);
    Named& named(std::vector<Named>& list, const QString& title);

    std::vector<Named> bar_;
    std::vector<Named> context_;
};
