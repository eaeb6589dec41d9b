#pragma once
// The arithmetic behind moving, resizing, stretching and turning layers on
// the canvas. The overlays measure the pointer; this turns the measurements
// into new sizes, positions and angles. Start values live in the canvas's
// LayerGestureState, so each gesture works from where it began and does not
// drift however many steps it reports.

#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include <optional>

class ImageEditorViewModel;

struct LayerGestureState {
    std::optional<double> rotateStartAngle;
    std::optional<double> rotateStartDegrees;
    std::optional<double> resizeStartValue;     // font size (text) or scaleX (image)
    std::optional<double> resizeStartDistance;  // scaleY (image)
    // Start values of the layers in the current gesture: positions during a
    // move, (fontSize, 0) or (scaleX, scaleY) during a resize, (angle, 0)
    // during a turn.
    QHash<QUuid, QPointF> groupDragOrigins;
};

class LayerCanvasGestures {
public:
    LayerCanvasGestures(ImageEditorViewModel& editor, LayerGestureState& state) : editor_(editor), state_(state) {}

    static constexpr double kMinImageScale = 0.05;
    static constexpr double kMaxImageScale = 1.5;
    static constexpr double kStretchTravel = 140;  // points of outward travel that double the start scale

    // `degrees` since the knob drag began; the whole selection turns when it holds the layer.
    void applyLayerRotation(const QUuid& layerID, double degrees, bool isText);
    void applyTextResize(const QUuid& layerID, double factor, double baseFont);
    void applyImageResize(const QUuid& layerID, double factor, double baseScaleX, double baseScaleY);
    // handleID 4 top, 5 bottom, 6 leading, 7 trailing; translation in points along the layer's axes.
    void applyImageStretch(const QUuid& layerID, int handleID, QPointF translation, double baseScaleX,
                           double baseScaleY);
    // A knob drag in the layer's frame space (`frame` as the chrome draws it):
    // the turn since the drag began, applied as applyLayerRotation does.
    void turnByKnob(const QUuid& layerID, QSizeF frame, QPointF local, QPointF localStart, bool isText);
    // A body drag: `travel` points since the press, over a displayed photo of
    // `display` points; `position` is the pressed layer's own.
    void dragBy(const QUuid& layerID, QPointF position, QPointF travel, QSizeF display, bool additive);
    // `additive`: Shift or Ctrl held now. Records the start positions once per drag.
    void beginGroupDragIfNeeded(const QUuid& primaryID, QPointF position, bool additive);
    // Total movement since the drag began, in fractions of the displayed photo.
    void applyGroupDrag(double dx, double dy);
    void snapshotScaleBaselines(std::optional<QUuid> excluding);
    void applyScaleFactorToSelection(double factor, const QUuid& primaryID);

    // Ends (or cancels) a gesture: its start values are forgotten.
    void endHandleDrag();
    void endKnobDrag();
    void endMove();
    // Ends whichever gesture is under way.
    void endAll();

private:
    ImageEditorViewModel& editor_;
    LayerGestureState& state_;
};
