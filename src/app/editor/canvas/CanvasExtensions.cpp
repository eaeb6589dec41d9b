/*
 * Keeps two process-wide registries as function-local statics. The first is a list of overlay
 * factories ordered by layer row, each with an integer handle for removal. The second is a map
 * from a gesture's address to its drag factory. Register and remove functions edit these directly,
 * and overlays() and dragFactory() expose them for reading.
 */
#include "app/editor/canvas/CanvasExtensions.h"

#include <algorithm>
#include <map>

namespace CanvasExtensions {
namespace {
// Function-local statics are built on first use, so registrations from other translation units
// never meet an unconstructed container.
std::vector<OverlayEntry>& overlayList() {
    static std::vector<OverlayEntry> list;
    return list;
}
std::map<const ToolGesture*, DragFactory>& dragMap() {
    static std::map<const ToolGesture*, DragFactory> map;
    return map;
}
}  // namespace

int registerOverlay(CanvasLayerRow row, OverlayFactory factory) {
    // Handles count up from 1 and are never reused, which leaves 0 free to mean an empty factory.
    static int lastHandle = 0;
    if (!factory) return 0;
    auto& list = overlayList();
    // Keep rows in stack order; within a row, registration order.
    auto it = list.begin();
    while (it != list.end() && int(it->row) <= int(row)) ++it;
    list.insert(it, OverlayEntry{row, std::move(factory), ++lastHandle});
    return lastHandle;
}

void removeOverlay(int handle) {
    auto& list = overlayList();
    list.erase(std::remove_if(list.begin(), list.end(), [handle](const OverlayEntry& e) { return e.handle == handle; }),
               list.end());
}

void registerDrag(const ToolGesture& gesture, DragFactory factory) {
    // Keyed by address, so removeDrag and dragFactory must be given the same ToolGesture object.
    if (factory) dragMap()[&gesture] = std::move(factory);
}

void removeDrag(const ToolGesture& gesture) { dragMap().erase(&gesture); }

const std::vector<OverlayEntry>& overlays() { return overlayList(); }

const DragFactory* dragFactory(const ToolGesture& gesture) {
    auto& m = dragMap();
    auto it = m.find(&gesture);
    // Points into the map; removeDrag for the same gesture leaves this pointer dangling.
    return it == m.end() ? nullptr : &it->second;
}

}  // namespace CanvasExtensions
