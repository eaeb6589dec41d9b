#pragma once
#include "app/editor/frames/PhotoFrameStyle.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// A cell of the frames page's grid: the photo inset over the style's colour,
// with the style's title below. An approximation only; the page draws no
// real frame.
class FrameThumb : public QWidget {
    Q_OBJECT
public:
    static constexpr int swatchHeight = 90;

    static QColor previewFill(PhotoFrameStyle style);
    // Margin of the photo inside the swatch, in points.
    static double inset(PhotoFrameStyle style);

    FrameThumb(PhotoFrameStyle style, QWidget* parent = nullptr);

    PhotoFrameStyle style() const { return style_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    void setPhoto(const QImage& photo);
    // The swatch's rectangle inside the cell.
    QRect swatchRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    PhotoFrameStyle style_;
    bool selected_ = false;
    QImage photo_;
};
