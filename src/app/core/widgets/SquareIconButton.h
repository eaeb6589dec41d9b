#pragma once
#include <QAbstractButton>
#include <QColor>

#include <functional>

class QPainter;

// A square button of one symbol (or a drawn figure) on a rounded tile: the
// accent colour while selected, faint white otherwise. The mode buttons of
// the tool panels and pickers.
class SquareIconButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        int side = 36;
        int corner = 6;
        double idleOpacity = 0.08;  // of white, while not selected
        int symbolSize = 18;
        bool selectable = true;     // false: always the idle tile
    };
    using Figure = std::function<void(QPainter&, const QRectF& tile)>;

    SquareIconButton(const QString& symbol, const Look& look, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    const QString& symbol() const { return symbol_; }
    // Draws the figure instead of the symbol.
    void setFigure(Figure figure);

    QSize sizeHint() const override { return {look_.side, look_.side}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString symbol_;
    Look look_;
    Figure figure_;
    bool selected_ = false;
};
