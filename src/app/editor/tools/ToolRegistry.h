#pragma once
#include "app/editor/tools/ToolDescriptor.h"

#include <optional>
#include <vector>

// Every studio tool's descriptor. Tool selection, tool help and the canvas's
// gesture routing read it; the tools palette and options panels will too.
// Built once, on first use, from the tool families listed in ToolRegistry.cpp.
class ToolRegistry {
public:
    static const ToolRegistry& shared();

    // Appends in registration order; a second descriptor for a tool is kept
    // (so a test can find it) but never chosen.
    void add(ToolDescriptor descriptor);

    // Puts `descriptor` in the place of its tool's first one and returns the
    // one it replaced (or adds it and returns nothing): tests swap a tool in
    // and back.
    static std::optional<ToolDescriptor> swap(ToolDescriptor descriptor);

    // The first descriptor of the tool, or null.
    const ToolDescriptor* find(StudioTool tool) const;
    const std::vector<ToolDescriptor>& descriptors() const { return descriptors_; }

private:
    static ToolRegistry& instance();
    std::vector<ToolDescriptor> descriptors_;
};
