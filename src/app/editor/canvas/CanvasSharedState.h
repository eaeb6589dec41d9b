#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

// What a drag and the overlay that draws it share on one canvas: a marquee
// being dragged, a lasso's draft path. Each canvas has its own; a tool's
// drag and overlay reach the same object by its type, through
// CanvasContext::shared, and two canvases never see each other's.
class CanvasSharedState {
public:
    // This canvas's one T, value-initialised on first use.
    template <class T>
    T& get() {
        std::shared_ptr<void>& slot = slots_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};
