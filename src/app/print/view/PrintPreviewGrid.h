#pragma once
#include "app/print/ops/PrintLabModel.h"

#include <QImage>
#include <QWidget>

#include <optional>

// The page the lab writes, fitted into the widget: with Cell Size or Tile the
// paper with its margins and N × N cells, each the photo filled in (or a
// cyan stand-in) with dashed red trim guides when asked for; with 1×1 and a
// photo, the photo PDF's page, which is the photo itself.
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
    // True when the page is the photo alone (1×1 with a photo: no cells, no guides).
    bool showsPhotoPage() const { return mode_ == PrintCellMode::oneByOne && photo_ && !photo_->isNull(); }
    QSize sizeHint() const override { return QSize(420, 320); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PrintCellMode mode_ = PrintCellMode::oneByOne;
    bool cutBorder_ = true;
    std::optional<QImage> photo_;
    QString paper_ = QStringLiteral("A4");
};
