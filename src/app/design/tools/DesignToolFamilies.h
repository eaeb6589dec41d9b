#pragma once
// The tool families, one file each, in toolbox order.
#include "app/design/tools/DesignToolDescriptor.h"

class DesignToolRegistry;

void addPickTools(DesignToolRegistry& registry);
void addEditShapeTools(DesignToolRegistry& registry);
void addCropTools(DesignToolRegistry& registry);
void addNavigationTools(DesignToolRegistry& registry);
void addCurveTools(DesignToolRegistry& registry);
void addShapeTools(DesignToolRegistry& registry);
void addTextTools(DesignToolRegistry& registry);
void addDimensionTools(DesignToolRegistry& registry);
void addEffectTools(DesignToolRegistry& registry);
void addFillTools(DesignToolRegistry& registry);

// Shared steps: a drawing press stores the press point as the draft's only point.
void startDraft(DesignViewModel& model, const DesignToolGesture& gesture);
// Tools that act on the selection first make sure something near p is selected.
void selectNear(DesignViewModel& model, const DesignToolGesture& gesture);
