/*
 * Collects entries per named menu, keeping the menu bar's menus and the context menus apart.
 * declareMenuBar fixes the bar's order; adding only appends; menuBar and contextMenu sort and
 * separate a copy each time they are asked.
 */
#include "app/core/registry/MenuRegistry.h"

#include <algorithm>

void MenuRegistry::declareMenuBar(std::vector<QString> titles) {
    for (const QString& t : titles) named(bar_, t);
}

// Finds a menu by title or appends it, so a menu added to without being declared lands after all
// declared ones.
MenuRegistry::Named& MenuRegistry::named(std::vector<Named>& list, const QString& title) {
    for (Named& n : list)
        if (n.title == title) return n;
    list.push_back({title, {}});
    return list.back();
}

void MenuRegistry::addToMenuBar(const QString& menu, int position, MenuEntry entry) {
    named(bar_, menu).placed.push_back({position, entry});
}

void MenuRegistry::addToContextMenu(const QString& menu, int position, MenuEntry entry) {
    named(context_, menu).placed.push_back({position, entry});
}

// Takes its own copy, so sorting leaves the stored order untouched.
std::vector<MenuEntry> MenuRegistry::laidOut(std::vector<Placed> placed) {
    // Equal positions keep registration order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.position < b.position; });
    std::vector<MenuEntry> out;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // Positions 110, 120, 210 give 110, 120, a separator, then 210. Integer division truncates
        // toward zero, so -50 and 50 fall in the same hundred.
        if (i > 0 && placed[i].position / 100 != placed[i - 1].position / 100) out.push_back(MenuEntry{});
        out.push_back(placed[i].entry);
    }
    return out;
}

std::vector<MenuRegistry::Menu> MenuRegistry::menuBar() const {
    std::vector<Menu> menus;
    for (const Named& n : bar_) menus.push_back({n.title, laidOut(n.placed)});
    return menus;
}

// An unknown menu name gives an empty list rather than an error.
std::vector<MenuEntry> MenuRegistry::contextMenu(const QString& menu) const {
    for (const Named& n : context_)
        if (n.title == menu) return laidOut(n.placed);
    return {};
}
