#pragma once
#include <QWidget>

// A bar laid over the bottom of the canvas on a translucent dark panel: as
// wide as its content and centred, or as wide as the canvas. A child widget,
// so it stays above everything the canvas paints, layers included.
class CanvasBarPanel : public QWidget {
    Q_OBJECT
public:
    enum class Width { content, canvas };
    CanvasBarPanel(QWidget* canvas, Width width);

    // Shows or hides the bar, placed afresh at the canvas's bottom edge.
    void setShown(bool shown);
    void place();

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Width width_;
};
