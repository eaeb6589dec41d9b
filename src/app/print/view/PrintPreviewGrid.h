#pragma once
#include "app/print/ops/PrintLabModel.h"

#include <QImage>
#include <QWidget>

#include <optional>

// The sheet of N × N cells, each the photo filled in (or a cyan stand-in),
// with dashed red trim guides inside every cell when asked for.
class PrintPreviewGrid : public QWidget {
    Q_OBJECT
public:
    explicit PrintPreviewGrid(QWidget* parent = nullptr);
    void setLayout(PrintCellMode mode, bool cutBorder, std::optional<QImage> photo);

    // The cells in widget coordinates, row by row.
    std::vector<QRectF> cellRects() const;
    double gap() const { return cutBorder_ ? 4.0 : 2.0; }
    QSize sizeHint() const override { return QSize(420, 320); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PrintCellMode mode_ = PrintCellMode::oneByOne;
    bool cutBorder_ = true;
    std::optional<QImage> photo_;
};
