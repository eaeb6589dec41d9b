#pragma once
enum class StudioTool;

// Whether the brush's minus mode means something for the tool: painting tools
// erase, the sponge saturates, liquify reconstructs, the quick mask lowers.
// Every other tool paints as in plus mode.
bool brushMinusApplies(StudioTool tool);
