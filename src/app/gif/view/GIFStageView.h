#pragma once
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class GIFCreatorViewModel;
class QMenu;
class RefreshCoalescer;

// The centre of the GIF screen: the selected frame as it will be exported
// (inside the scene frame), fitted over the canvas backdrop, with the paint
// gesture and its badge; an invitation when there is nothing to show.
class GIFStageView : public QWidget {
    Q_OBJECT
public:
    explicit GIFStageView(GIFCreatorViewModel& model, QWidget* parent = nullptr);

    static constexpr int margin = 16;
    // Where a picture of `picture` size is drawn inside an area of `area` size.
    static QRectF fitRect(QSizeF picture, QSizeF area);
    // The picture the stage shows for the selected frame (null when none).
    QImage shownImage() const;
    // A point on the stage (widget coordinates) in the frame picture's pixels, or none outside it.
    std::optional<QPointF> framePoint(QPointF widgetPoint) const;
    // Fills the stage's right-click menu (the editor's photo menu); none: no menu.
    std::function<void(QMenu&)> fillMenu;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    QRectF area() const;
    void paintAt(QPointF widgetPoint);

    GIFCreatorViewModel& model_;
    RefreshCoalescer* coalescer_;
    bool dragging_ = false;
    // The last composed preview, reused while nothing it depends on changed.
    mutable QString previewKey_;
    mutable QImage preview_;
};
