#pragma once
#include "app/editor/canvas/CanvasExtensions.h"
#include "app/editor/canvas/ContextMenuRegistry.h"

#include <vector>

// Registers into the canvas registries and remembers what it registered, so
// the whole set can be taken back.
class CanvasRegistrar {
public:
    void overlay(CanvasLayerRow row, CanvasExtensions::OverlayFactory factory);
    // Once per gesture: several tools share one.
    void drag(const ToolGesture& gesture, CanvasExtensions::DragFactory factory);
    void menu(ContextMenuRegistry::Menu which, ContextMenuRegistry::Filler filler);

    // Removes everything registered through this registrar.
    void removeAll();

private:
    std::vector<int> overlays_;
    std::vector<const ToolGesture*> drags_;
    std::vector<int> menus_;
};

// What the editor registers on the canvas at program start-up: its own layers
// (masks, brush ring, rulers), the tools' gestures and the right-click menus. The
// families are listed in CanvasRegistrations.cpp, one line each.
namespace CanvasRegistrations {

// Registers every family; later calls do nothing until unregisterAll.
void registerAll();
// Takes back everything registerAll registered.
void unregisterAll();
bool isRegistered();

}  // namespace CanvasRegistrations
