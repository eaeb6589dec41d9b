#pragma once
// The toolbox tool's share of a pointer gesture. The view model snaps the
// point and serves an armed circuit part itself; everything after that is
// looked up by tool in the design tool registry (design/tools), which
// defines these three calls.

#include "app/design/model/DesignToolbox.h"

#include <QPointF>

class DesignViewModel;

namespace DesignToolDispatch {

// p is the snapped point, raw the pointer as given (pan and zoom read it).
void press(DesignViewModel& model, DraxelToolboxTool tool, QPointF p, QPointF raw);
void move(DesignViewModel& model, DraxelToolboxTool tool, QPointF p, QPointF raw);
// Runs the tool's release, then empties the draft unless the tool keeps it.
void release(DesignViewModel& model, DraxelToolboxTool tool, QPointF p);

}  // namespace DesignToolDispatch
