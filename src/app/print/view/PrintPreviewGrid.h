#pragma once
#include "app/print/ops/PrintLabModel.h"

#include <QImage>
#include <QWidget>

#include <optional>

// The page the lab writes, fitted into the widget: the paper with its
// margins and N × N cells, each the photo (or a cyan stand-in) with dashed
// red trim guides when asked for. 1×1 fits the whole photo in its cell; more
// cells are filled by the photo, and the preview says when that cuts it.
class PrintPreviewGrid : public QWidget {
    Q_OBJECT
public:
    explicit PrintPreviewGrid(QWidget* parent = nullptr);
    void setLayout(PrintCellMode mode, bool cutBorder, std::optional<QImage> photo,
                   const QString& paper = QStringLiteral("A4"));

    // The page in widget coordinates, and the points of the page per pixel of the widget.
    QRectF pageRect() const;
    QSizeF pagePoints() const;
    // The cells in widget coordinates, row by row.
    std::vector<QRectF> cellRects() const;
    // Where the photo lies in each cell, in widget coordinates (empty without a photo).
    std::vector<QRectF> photoRects() const;
    // The note shown when the cells cut away part of the photo; empty when they do not.
    QString cropNote() const;
    QSize sizeHint() const override { return QSize(420, 320); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PrintCellMode mode_ = PrintCellMode::oneByOne;
    bool cutBorder_ = true;
    std::optional<QImage> photo_;
    QString paper_ = QStringLiteral("A4");
};
