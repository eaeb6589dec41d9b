#pragma once
// One toolbox tool of the design page: its title and symbol (from the
// toolbox table) and what it does at the press, each move and the release of
// a gesture, with the draft it draws. Each family's file fills these in;
// DesignToolRegistry holds them and the gesture engine dispatches through it.

#include "app/design/model/DesignToolbox.h"

#include <QPointF>
#include <QString>

class DesignViewModel;

// One step of a gesture. p is snapped; raw is the pointer as given; start is
// the first draft point, or p when there is none (read at the release).
struct DesignToolGesture {
    DraxelToolboxTool tool;
    QPointF p;
    QPointF raw;
    QPointF start;
};

using DesignToolStep = void (*)(DesignViewModel& model, const DesignToolGesture& gesture);

// What the moves of a tool without its own move step do to the draft.
enum class DesignDraft : unsigned char {
    none,        // nothing
    stroke,      // every move point is appended
    rubberBand,  // the press point and the latest point
    angle,       // the angle clicks so far and the pointer, with a live angle readout
};

struct DesignToolDescriptor {
    DraxelToolboxTool tool = DraxelToolboxTool::pick;
    DesignDraft draft = DesignDraft::none;
    // The live distance readout follows the rubber band.
    bool measuresWhileMoving = false;
    // The release leaves draftPoints as they are (otherwise it empties them).
    bool keepsDraft = false;
    DesignToolStep press = nullptr;
    DesignToolStep move = nullptr;
    DesignToolStep release = nullptr;

    QString title() const { return ::title(tool); }
    QString symbol() const { return systemImage(tool); }
};
