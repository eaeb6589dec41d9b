/*
 * Keeps one process-wide list of menu fillers, each tagged with its menu and a handle. fill runs a
 * menu's fillers in the order they were added, and remove drops them by handle. The list is a
 * function-local static, so it is created on first use and shared by every canvas.
 */
#include "app/editor/canvas/ContextMenuRegistry.h"

#include <algorithm>
#include <vector>

namespace ContextMenuRegistry {
namespace {

struct Entry {
    Menu menu;
    Filler filler;
    int handle;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

}  // namespace

int add(Menu which, Filler filler) {
    // Handles start at 1 and only grow, so 0 never names an entry and can mark an empty filler.
    static int lastHandle = 0;
    if (!filler) return 0;
    entries().push_back(Entry{which, std::move(filler), ++lastHandle});
    return lastHandle;
}

// An unknown handle, including 0, removes nothing.
void remove(int handle) {
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(), [handle](const Entry& e) { return e.handle == handle; }),
               list.end());
}

void fill(Menu which, QMenu& menu, EditorScreen& app, std::optional<QUuid> figure) {
    // A filler may register or remove others; run over a copy.
    const std::vector<Entry> list = entries();
    for (const Entry& e : list)
        if (e.menu == which) e.filler(menu, app, figure);
}

bool hasFillers(Menu which) {
    return std::any_of(entries().begin(), entries().end(), [which](const Entry& e) { return e.menu == which; });
}

}  // namespace ContextMenuRegistry
