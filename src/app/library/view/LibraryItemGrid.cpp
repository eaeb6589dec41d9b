/*
 * Shows one pack's items in an icon-mode list view whose model keeps its own copy of the pack and
 * its items. The model produces a preview image only when the view asks a cell for its decoration,
 * so pictures are rendered through the asset factory's cache for cells that are painted. The
 * delegate draws that picture in a rounded frame with the elided title below it. The grid size is
 * recomputed on every resize so the columns share the viewport width, and a click is mapped back
 * to the model's item and emitted.
 */
#include "app/library/view/LibraryItemGrid.h"

#include "app/core/KVTheme.h"
#include "app/library/ops/LibraryBrowser.h"
#include "platform/ui/TextStyle.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyledItemDelegate>

namespace {

class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect cell = option.rect;
        // The frame is a pictureSide (88) square, centred horizontally at the top of the cell, and
        // the title takes the space below it.
        const QRectF frame(cell.center().x() - LibraryItemGrid::pictureSide / 2.0, cell.top(),
                           LibraryItemGrid::pictureSide, LibraryItemGrid::pictureSide);
        QPainterPath round;
        round.addRoundedRect(frame, 10, 10);
        // The hover tint is filled before clipping and before the picture, so it shows through
        // transparent parts of the picture.
        if (option.state.testFlag(QStyle::State_MouseOver)) p->fillPath(round, QColor(255, 255, 255, 22));
        p->setClipPath(round);
        p->drawImage(frame, index.data(Qt::DecorationRole).value<QImage>());
        p->setClipping(false);
        p->setFont(TextStyle::font(TextRole::caption2));
        p->setPen(KVTheme::text());
        // With a 108-high cell and the frame ending 88 below its top, this leaves a 4-pixel gap
        // and about 15 pixels for one line of text.
        const QRect text(cell.left(), int(frame.bottom()) + 4, cell.width(), cell.bottom() - int(frame.bottom()) - 4);
        p->drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                    p->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* view = qobject_cast<QListView*>(parent());
        // The cell is the grid cell less the spacing, so the spacing becomes the gap between
        // cells; without a list view parent the fallback is 96 × 108.
        return view ? view->gridSize() - QSize(LibraryItemGrid::spacing, LibraryItemGrid::spacing)
                    : QSize(LibraryItemGrid::minColumnWidth, LibraryItemGrid::cellHeight);
    }
};

}  // namespace

// Holds a copy of the pack and its items, and gives the view titles and lazily rendered previews.
class LibraryItemModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(const ContentPack& pack, const std::vector<ContentItem>& items) {
        beginResetModel();
        pack_ = pack;
        items_ = items;
        endResetModel();
    }
    const std::vector<ContentItem>& items() const { return items_; }

    // The list is flat: only the invalid root index has rows.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(items_.size()); }

    QVariant data(const QModelIndex& index, int role) const override {
        // Invalid indexes and rows past the end give an empty variant.
        if (!index.isValid() || index.row() >= int(items_.size())) return {};
        const ContentItem& item = items_[std::size_t(index.row())];
        switch (role) {
        case Qt::DecorationRole:
            // Rendered on demand at gridPreviewSize (128) through the factory's cache; the
            // delegate scales it into the 88 frame.
            return ContentAssetFactory::cachedPreviewImage(item, pack_, int(LibraryBrowser::gridPreviewSize));
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole: return item.title;
        default: return {};
        }
    }

private:
    ContentPack pack_;
    std::vector<ContentItem> items_;
};

LibraryItemGrid::LibraryItemGrid(QWidget* parent) : QListView(parent), model_(new LibraryItemModel(this)) {
    setObjectName(QStringLiteral("library.items"));
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // Uniform sizes let the view treat every item as the same size as the first.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Each margin is padding less half the spacing, 16 − 5 = 11 pixels.
    setViewportMargins(padding - spacing / 2, padding - spacing / 2, padding - spacing / 2, padding - spacing / 2);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, KVTheme::bg());
    setPalette(pal);
    viewport()->setAutoFillBackground(true);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        const std::vector<ContentItem>& items = model_->items();
        // Rows beyond the model's items are ignored before the item is copied into the signal.
        if (index.isValid() && index.row() < int(items.size())) emit itemClicked(items[std::size_t(index.row())]);
    });
    // Gives the view a grid before the first resize arrives.
    updateGrid();
}

void LibraryItemGrid::setItems(const ContentPack& pack, const std::vector<ContentItem>& items) {
    model_->setItems(pack, items);
    // A new list starts at the top instead of keeping the old scroll offset.
    scrollToTop();
}

int LibraryItemGrid::itemCount() const { return model_->rowCount({}); }

QString LibraryItemGrid::titleAt(int index) const { return model_->data(model_->index(index), Qt::DisplayRole).toString(); }

QRect LibraryItemGrid::cellRect(int index) const { return visualRect(model_->index(index)); }

// The counter lives in the asset factory, so it covers every grid, not only this one.
qint64 LibraryItemGrid::picturesDrawn() { return ContentAssetFactory::cachedPreviewsDrawn(); }

void LibraryItemGrid::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Columns are recomputed after the base class has applied the new size.
    updateGrid();
}

// Adaptive columns: as many of at least 96 as fit, sharing the width.
void LibraryItemGrid::updateGrid() {
    // The width is floored at one column so that a narrow or unsized viewport still gives a
    // positive grid.
    const int width = std::max(viewport()->width(), minColumnWidth + spacing);
    // For a 500-pixel viewport: 500 / 106 = 4 columns, each 125 wide, giving a grid cell of 125 ×
    // 118.
    const int columns = std::max(1, width / (minColumnWidth + spacing));
    const int column = width / columns;
    setGridSize(QSize(column, cellHeight + spacing));
}
