#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <functional>

class QPainter;

// A picture in a rounded frame that outlines itself when selected: fill
// slots, stamp and texture cells, swatch grids. The picture is an image
// (drawn to fill the frame, cropped) or a figure drawn by its owner; either
// is made when the value behind it changes, not on every repaint.
class SelectableTile : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QSize size{36, 36};
        double corner = 5;
        QColor background;           // behind the picture; invalid: none
        double selectedWidth = 2;    // accent outline while selected
        QColor idleOutline;          // outline otherwise; invalid: none
        double idleWidth = 1;
    };
    using Figure = std::function<void(QPainter&, const QRectF& frame)>;

    explicit SelectableTile(const Look& look, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    void setFigure(Figure figure);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    QSize sizeHint() const override { return look_.size; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Look look_;
    QImage image_;
    Figure figure_;
    bool selected_ = false;
};
