#pragma once
#include "app/design/tools/DesignToolDescriptor.h"

#include <vector>

// Every design tool's descriptor, built once on first use from the tool
// families (DesignToolFamilies.h). The gesture engine and the toolbox read it.
class DesignToolRegistry {
public:
    static const DesignToolRegistry& shared();

    // Appends in registration order; a later descriptor of a tool is kept
    // (so a test can find it) but never chosen.
    void add(DesignToolDescriptor descriptor);
    const DesignToolDescriptor* find(DraxelToolboxTool tool) const;
    const std::vector<DesignToolDescriptor>& descriptors() const { return descriptors_; }

private:
    std::vector<DesignToolDescriptor> descriptors_;
};
