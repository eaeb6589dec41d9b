#pragma once
// The tool families, one file each; ToolRegistry.cpp lists them.

class ToolRegistry;

namespace ToolFamilies {
void registerDrawingTools(ToolRegistry& registry);
void registerSelectionTools(ToolRegistry& registry);
void registerFocusTools(ToolRegistry& registry);
void registerHealingTools(ToolRegistry& registry);
void registerRetouchTools(ToolRegistry& registry);
void registerNavigationTools(ToolRegistry& registry);
}  // namespace ToolFamilies
