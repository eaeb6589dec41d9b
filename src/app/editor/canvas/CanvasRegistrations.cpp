/*
 * CanvasRegistrar forwards registrations to the overlay, drag and context-menu registries and
 * keeps what it registered, so removeAll can take it all back. registerAll runs each family once
 * against one registrar in a function-local State, and a flag guards repeat calls. unregisterAll
 * removes everything and clears the flag, so registerAll can run again.
 */
#include "app/editor/canvas/CanvasRegistrations.h"

#include "app/editor/canvas/PhotoCanvasContextMenu.h"

#include "app/editor/canvas/CanvasHistogramPanel.h"
#include "app/editor/canvas/CanvasSelectionTools.h"
#include "app/editor/canvas/CanvasStandardOverlays.h"
#include "app/editor/canvas/CanvasStrokePatches.h"
#include "app/editor/canvas/CanvasToolDrags.h"
#include "app/editor/geometry/GeometryOverlays.h"
#include "app/editor/layers/LayerCanvasRegistrations.h"
#include "app/editor/figures/FigureCanvasRegistrations.h"
#include "app/editor/vision/OCROverlays.h"

#include <algorithm>

void CanvasRegistrar::overlay(CanvasLayerRow row, CanvasExtensions::OverlayFactory factory) {
    // A zero handle means nothing was registered, so nothing is kept.
    if (const int handle = CanvasExtensions::registerOverlay(row, std::move(factory))) overlays_.push_back(handle);
}

void CanvasRegistrar::drag(const ToolGesture& gesture, CanvasExtensions::DragFactory factory) {
    // An empty factory, or a gesture already registered here, is ignored; the first factory for a
    // gesture stays.
    if (!factory || std::find(drags_.begin(), drags_.end(), &gesture) != drags_.end()) return;
    CanvasExtensions::registerDrag(gesture, std::move(factory));
    drags_.push_back(&gesture);
}

void CanvasRegistrar::menu(ContextMenuRegistry::Menu which, ContextMenuRegistry::Filler filler) {
    if (const int handle = ContextMenuRegistry::add(which, std::move(filler))) menus_.push_back(handle);
}

void CanvasRegistrar::removeAll() {
    for (int handle : overlays_) CanvasExtensions::removeOverlay(handle);
    // Drags are removed by gesture, the way they were recorded.
    for (const ToolGesture* gesture : drags_) CanvasExtensions::removeDrag(*gesture);
    for (int handle : menus_) ContextMenuRegistry::remove(handle);
    // Clearing the lists makes a second removeAll do nothing.
    overlays_.clear();
    drags_.clear();
    menus_.clear();
}

namespace CanvasRegistrations {
namespace {

// A new family of layers, drags or menu items is a file of its own and one line here.
using Registration = void (*)(CanvasRegistrar&);
// Families run in this order, and rows of equal rank keep their registration order, so this list
// decides stacking among them.
constexpr Registration kFamilies[] = {
    &CanvasStandardOverlays::registerOverlays,
    &CanvasToolDrags::registerDrags,
    &CanvasHistogramPanel::registerOverlays,
    &CanvasSelectionTools::registerAll,
    &GeometryOverlays::registerOverlays,
    &OCROverlays::registerOverlays,
    &LayerCanvasRegistrations::registerAll,
    &CanvasStrokePatches::registerOverlays,
    &FigureCanvasRegistrations::registerAll,
};

struct State {
    CanvasRegistrar registrar;
    bool registered = false;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void registerAll() {
    // The photo menu can be taken back on its own: it comes back with every
    // start (registering it twice adds nothing).
    PhotoCanvasContextMenu::registerWithCanvas();
    State& s = state();
    // The flag makes repeat calls do nothing until unregisterAll resets it.
    if (s.registered) return;
    s.registered = true;
    for (Registration family : kFamilies) family(s.registrar);
}

void unregisterAll() {
    State& s = state();
    // The registrar's overlays, drags and menus go first, then the photo menu, and the flag resets
    // last.
    s.registrar.removeAll();
    PhotoCanvasContextMenu::unregisterFromCanvas();
    s.registered = false;
}

bool isRegistered() { return state().registered; }

}  // namespace CanvasRegistrations
