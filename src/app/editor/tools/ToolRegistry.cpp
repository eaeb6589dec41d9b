/*
 * Keeps the tool descriptors in one process-wide registry that is filled on first access by
 * calling each function in kFamilies in turn, so descriptors are stored in family order and then
 * in the order each family adds them. shared() gives read-only access, while swap() edits that
 * same instance in place.
 */
#include "app/editor/tools/ToolRegistry.h"

#include "app/editor/tools/ToolFamilies.h"

namespace {

// A new family is a file of its own and one line here.
using Registration = void (*)(ToolRegistry&);
constexpr Registration kFamilies[] = {
    &ToolFamilies::registerDrawingTools,
    &ToolFamilies::registerSelectionTools,
    &ToolFamilies::registerFocusTools,
    &ToolFamilies::registerHealingTools,
    &ToolFamilies::registerRetouchTools,
    &ToolFamilies::registerNavigationTools,
};

}  // namespace

const ToolRegistry& ToolRegistry::shared() { return instance(); }

ToolRegistry& ToolRegistry::instance() {
    // A function-local static initialised by an immediately invoked lambda: the families run once,
    // on the first call to shared() or swap(), and concurrent first calls wait for that build to
    // finish.
    static ToolRegistry registry = [] {
        ToolRegistry r;
        for (Registration family : kFamilies) family(r);
        return r;
    }();
    return registry;
}

std::optional<ToolDescriptor> ToolRegistry::swap(ToolDescriptor descriptor) {
    std::vector<ToolDescriptor>& list = instance().descriptors_;
    for (ToolDescriptor& d : list) {
        if (d.tool != descriptor.tool) continue;
        // Exchanging in place keeps the tool's position in the list; only the first match is
        // replaced, which is the one find() returns.
        std::swap(d, descriptor);
        return descriptor;
    }
    list.push_back(std::move(descriptor));
    return std::nullopt;
}

void ToolRegistry::add(ToolDescriptor descriptor) { descriptors_.push_back(std::move(descriptor)); }

// A linear scan that returns the first match, so a later duplicate added for the same tool is
// never returned.
const ToolDescriptor* ToolRegistry::find(StudioTool tool) const {
    for (const ToolDescriptor& d : descriptors_)
        if (d.tool == tool) return &d;
    return nullptr;
}
