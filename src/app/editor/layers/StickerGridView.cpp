/*
 * Shows the items of one content pack as a wrapping, four-column icon grid with one row per
 * 66-pixel band. StickerGridModel holds the pack and its items. It answers DecorationRole with a
 * cached preview from ContentAssetFactory, and the tooltip and accessible-text roles with the item
 * title. The view asks for those previews only when CellDelegate paints a cell. CellDelegate draws
 * a rounded translucent tile and fits the picture inside it. updateGrid recomputes the grid size
 * from the viewport width whenever the view or its viewport is resized. A click on a cell emits
 * itemTapped with the cell's row.
 */
#include "app/editor/layers/StickerGridView.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>


namespace {

// Each cell fills its grid place: the picture's column, less the gap between rows.
class CellDelegate : public QStyledItemDelegate {
public:
    // The view is kept so that sizeHint can answer with its current grid size, which keeps every
    // cell exactly one grid place.
    explicit CellDelegate(QListView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Example: a grid place of 74×66 becomes a 68×60 tile, inset 3 on each side, with the
        // 6-pixel row gap left empty at the bottom.
        const QRectF cell = QRectF(option.rect).adjusted(3, 0, -3, -StickerGridView::rowSpacing);
        // The painter is shared across cells, so the opacity and render hints set below must be
        // undone after each cell.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        const bool enabled = option.state.testFlag(QStyle::State_Enabled);
        // A disabled view, one with no open photo, dims the whole cell, tile and picture alike, to
        // 40%.
        if (!enabled) p->setOpacity(0.4);
        QPainterPath round;
        round.addRoundedRect(cell, 6, 6);
        // Hover is reported only because the constructor turns on mouse tracking; disabled cells
        // never brighten.
        const bool hovered = enabled && option.state.testFlag(QStyle::State_MouseOver);
        p->fillPath(round, QColor::fromRgbF(1, 1, 1, hovered ? 0.14f : 0.08f));
        // A null image, such as one from an out-of-range row, leaves just the empty tile.
        const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
        if (!picture.isNull()) {
            // Scaled to fit 52 high inside the margin, centred in the column.
            const QRectF room = cell.adjusted(4, 4, -4, -4);
            // The picture is drawn as a centred square whose side is the smaller side of the room.
            // Example: a 68×60 tile gives a 60×52 room, so the square is 52 by 52, with 4 pixels
            // spare on each side.
            const double side = std::min(room.width(), room.height());
            p->drawImage(QRectF(room.center().x() - side / 2, room.center().y() - side / 2, side, side), picture);
        }
        p->restore();
    }

    // Every index reports the same size, matching setUniformItemSizes in the view's constructor.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return view_->gridSize(); }

private:
    QListView* view_;
};

}  // namespace

class StickerGridModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // A full reset makes the view drop every index. Pictures are then requested again, only for
    // the cells that come into view.
    void setItems(const ContentPack& pack, std::vector<ContentItem> items) {
        beginResetModel();
        pack_ = pack;
        items_ = std::move(items);
        endResetModel();
    }
    const std::vector<ContentItem>& items() const { return items_; }

    // The model is a flat list, so any valid parent has no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(items_.size()); }

    QVariant data(const QModelIndex& index, int role) const override {
        // Rows past the end answer with an empty QVariant rather than indexing out of range.
        if (!index.isValid() || index.row() >= int(items_.size())) return {};
        const ContentItem& item = items_[std::size_t(index.row())];
        switch (role) {
        // Previews are requested at previewSize (72) and scaled down by the delegate to fit the
        // cell.
        case Qt::DecorationRole: return ContentAssetFactory::cachedPreviewImage(item, pack_, StickerGridView::previewSize);
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole: return item.title;
        default: return {};
        }
    }

private:
    ContentPack pack_;
    std::vector<ContentItem> items_;
};

// The model is parented to the view, so it is destroyed along with it.
StickerGridView::StickerGridView(QWidget* parent) : QListView(parent), model_(new StickerGridModel(this)) {
    setObjectName(QStringLiteral("sticker.grid"));
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // Uniform sizes let the view measure one item instead of each one.
    setUniformItemSizes(true);
    // With no selection, a click only emits itemTapped and leaves no highlighted cell behind.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the columns never change width when it would appear.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    // Mouse tracking is what delivers State_MouseOver to the delegate for the hover tint.
    setMouseTracking(true);
    setSpacing(0);
    viewport()->setAutoFillBackground(false);
    // A transparent base lets the panel behind the grid show between the tiles.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    // This leaves room for five rows: 5 × (60 + 6) = 330 pixels.
    setMinimumHeight(5 * (cellHeight + rowSpacing));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The row number is also the item's index in the vector passed to setItems.
        if (index.isValid()) emit itemTapped(index.row());
    });
    updateGrid();
}

void StickerGridView::setItems(const ContentPack& pack, std::vector<ContentItem> items) {
    model_->setItems(pack, std::move(items));
    // A new pack always starts scrolled to the top.
    verticalScrollBar()->setValue(0);
}

const std::vector<ContentItem>& StickerGridView::items() const { return model_->items(); }

// This maps an item index to the visual rectangle of its model row.
QRect StickerGridView::cellRect(int index) const { return visualRect(model_->index(index, 0)); }

// The count is global to the factory's cache, so it covers every grid in the process.
qint64 StickerGridView::previewsDrawn() { return ContentAssetFactory::cachedPreviewsDrawn(); }

void StickerGridView::resizeEvent(QResizeEvent* event) {
    // The base class runs first so that the viewport already has its new width when the grid is
    // recomputed.
    QListView::resizeEvent(event);
    updateGrid();
}

bool StickerGridView::viewportEvent(QEvent* event) {
    // The viewport also changes size on its own (the frame, the scroll bar).
    if (event->type() == QEvent::Resize) updateGrid();
    return QListView::viewportEvent(event);
}

void StickerGridView::updateGrid() {
    // Four flexible columns, each at least 10 wide; a pixel to spare per
    // column, as the view wraps a row that would touch its right edge.
    const int column = std::max(10, (viewport()->width() - columns) / columns);
    const QSize grid(column, cellHeight + rowSpacing);
    // The size is only set when it changes, because both resizeEvent and viewportEvent call this
    // and each setGridSize lays the items out again.
    if (gridSize() != grid) setGridSize(grid);
}
