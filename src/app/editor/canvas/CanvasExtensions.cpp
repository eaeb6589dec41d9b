#include "app/editor/canvas/CanvasExtensions.h"

#include <algorithm>
#include <map>

namespace CanvasExtensions {
namespace {
std::vector<OverlayEntry>& overlayList() {
    static std::vector<OverlayEntry> list;
    return list;
}
std::map<CanvasGestureRouter::Drag, DragFactory>& dragMap() {
    static std::map<CanvasGestureRouter::Drag, DragFactory> map;
    return map;
}
}  // namespace

int registerOverlay(CanvasLayerRow row, OverlayFactory factory) {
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

void registerDrag(CanvasGestureRouter::Drag drag, DragFactory factory) {
    if (factory) dragMap()[drag] = std::move(factory);
}

void removeDrag(CanvasGestureRouter::Drag drag) { dragMap().erase(drag); }

const std::vector<OverlayEntry>& overlays() { return overlayList(); }

const DragFactory* dragFactory(CanvasGestureRouter::Drag drag) {
    auto& m = dragMap();
    auto it = m.find(drag);
    return it == m.end() ? nullptr : &it->second;
}

}  // namespace CanvasExtensions
