#pragma once
#include <QPointer>
#include <QWidget>

class CutOutModel;
class ImageCanvasView;

// Lies over the editor canvas and takes the pointer in the painting and
// magic modes: strokes and clicks are mapped through the canvas's picture
// rectangle into fractions of the photo, and the strokes are drawn back
// through it, so they stay on the photo whatever the fit, zoom or pan.
class CutOutStrokeLayer : public QWidget {
    Q_OBJECT
public:
    CutOutStrokeLayer(CutOutModel& model, ImageCanvasView& canvas);

    // Canvas point → photo fraction (clamped), and back.
    QPointF toPhoto(QPointF canvasPoint) const;
    QPointF toCanvas(QPointF photoPoint) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<CutOutModel> model_;
    QPointer<ImageCanvasView> canvas_;
    bool down_ = false;
};
