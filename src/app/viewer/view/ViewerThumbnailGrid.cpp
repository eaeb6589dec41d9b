/*
 * Shows the folder's entries in an icon-mode QListView. A small list model holds a copy of the
 * entries, and a delegate paints each cell. For each cell it paints, the delegate asks the view
 * model for a thumbnail sized to the cell's picture area in device pixels. A loaded image is drawn
 * clipped to a rounded rectangle, a failure shows a warning symbol, and a pending one shows a
 * ring. A full repaint first calls beginVisiblePass(), so only the cells painted in that pass
 * queue decodes. Scrolling and thumbnailReady both request full viewport repaints. On every resize
 * the viewport width is shared out as equal columns.
 */
#include "app/viewer/view/ViewerThumbnailGrid.h"

#include "app/core/KVTheme.h"
#include "app/viewer/ops/ViewerViewModel.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QAbstractListModel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <cmath>

// A flat list model over a copy of the entries. It answers only the display, accessible-text and
// tooltip roles; the delegate reads everything else from the grid.
class ViewerThumbnailModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces the whole list with a model reset rather than row inserts or removals, so attached
    // views rebuild all their item state.
    void setEntries(const std::vector<ViewerEntry>& entries) {
        beginResetModel();
        entries_ = entries;
        endResetModel();
    }
    const std::vector<ViewerEntry>& entries() const { return entries_; }

    // A valid parent gets zero rows, which keeps the model a flat list.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(entries_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        // Rows past the end return an empty QVariant instead of reading out of range.
        if (!index.isValid() || index.row() >= int(entries_.size())) return {};
        const ViewerEntry& e = entries_[std::size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return e.name;
        case Qt::ToolTipRole: return e.path;
        default: return {};
        }
    }

private:
    std::vector<ViewerEntry> entries_;
};

namespace {

// Paints one cell. The grid supplies the entry and the device pixel ratio; the view model, reached
// through a QPointer, supplies the thumbnail.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(ViewerThumbnailGrid* grid, QPointer<ViewerViewModel> model)
        : QStyledItemDelegate(grid), grid_(grid), model_(std::move(model)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The entry comes from the grid by row rather than from index data, so the delegate gets
        // the full ViewerEntry.
        const ViewerEntry* entry = grid_->entryAt(index.row());
        if (!entry) return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect cell = option.rect;
        // The picture area is the full cell width and the top pictureHeight pixels of the cell.
        const QRectF area(cell.left(), cell.top(), cell.width(), ViewerThumbnailGrid::pictureHeight);
        QPainterPath round;
        round.addRoundedRect(area, 8, 8);
        p->fillPath(round, QColor(255, 255, 255, 15));
        const qreal dpr = grid_->devicePixelRatioF();
        // The request size is rounded up so the image covers the area. For example, a 151-wide
        // area at ratio 1.5 asks for 227 × 165.
        const QSize box(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)));
        QImage picture;
        // This call may queue a decode as a side effect. With the model gone, the cell paints as
        // failed.
        const auto state = model_ ? model_->thumbnail(*entry, box, &picture) : ViewerViewModel::ThumbnailState::failed;
        if (state == ViewerViewModel::ThumbnailState::loaded) {
            p->setClipPath(round);
            // The image is drawn into the area rectangle, and the clip keeps its corners round;
            // clipping is switched off again before the outline and the name are painted.
            p->drawImage(area, picture);
            p->setClipping(false);
        } else if (state == ViewerViewModel::ThumbnailState::failed) {
            SymbolIcons::paint(*p, QRectF(area.center().x() - 14, area.center().y() - 14, 28, 28),
                               QStringLiteral("exclamationmark.triangle"), KVTheme::textDim());
        } else {
            // Loading: a still ring, three quarters round.
            p->setPen(QPen(KVTheme::textDim(), 2.5, Qt::SolidLine, Qt::RoundCap));
            // Qt arc angles are in sixteenths of a degree. The arc starts at twelve o'clock and
            // sweeps 270 degrees counter-clockwise.
            p->drawArc(QRectF(area.center().x() - 9, area.center().y() - 9, 18, 18), 90 * 16, 270 * 16);
        }
        // Hover state reaches the delegate only because the grid turns on mouse tracking.
        if (option.state.testFlag(QStyle::State_MouseOver)) {
            p->setPen(QPen(KVTheme::withOpacity(KVTheme::accent(), 0.8), 2));
            p->setBrush(Qt::NoBrush);
            p->drawPath(round);
        }
        p->setFont(TextStyle::font(TextRole::caption));
        p->setPen(KVTheme::text());
        // The name sits 6 px below the picture in a 16-px row, which matches cellHeight =
        // pictureHeight + 6 + 16.
        const QRect text(cell.left(), int(area.bottom()) + 6, cell.width(), 16);
        p->drawText(text, Qt::AlignHCenter | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(entry->name, Qt::ElideMiddle, text.width()));
        p->restore();
    }

    // Each cell is the grid size minus the spacing, so the spacing is left as a gap. For example,
    // a 166 × 144 grid cell gives a 154 × 132 item.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return grid_->gridSize() - QSize(ViewerThumbnailGrid::spacing, ViewerThumbnailGrid::spacing);
    }

private:
    ViewerThumbnailGrid* grid_;
    QPointer<ViewerViewModel> model_;
};

}  // namespace

ViewerThumbnailGrid::ViewerThumbnailGrid(ViewerViewModel& model, QWidget* parent)
    : QListView(parent), viewModel_(&model), model_(new ViewerThumbnailModel(this)) {
    setObjectName(QStringLiteral("viewer.grid"));
    setModel(model_);
    // The delegate is parented to the grid and gets its own copy of the view-model QPointer.
    setItemDelegate(new CellDelegate(this, viewModel_));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // Every cell has the same size, so the view can lay out cells without asking for each one's
    // size hint.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Needed for the delegate to see State_MouseOver and draw the hover outline.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(24);
    // Each margin is padding − spacing/2 = 16 − 6 = 10 px. The other half of the spacing is left
    // around each cell by the delegate's smaller size hint.
    setViewportMargins(padding - spacing / 2, padding - spacing / 2, padding - spacing / 2, padding - spacing / 2);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, KVTheme::bg());
    setPalette(pal);
    setContextMenuPolicy(Qt::CustomContextMenu);

    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = indexAt(pos);
        // A right-click on empty space between or after the cells shows no menu.
        if (!index.isValid()) return;
        QMenu* menu = makeContextMenu(index.row());
        // makeContextMenu hands ownership to the caller, so the menu deletes itself once it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(viewport()->mapToGlobal(pos));
    });
    // A whole repaint after a scroll, so the decodes waiting are only for
    // what is in view now.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // A finished decode repaints the whole viewport, which is also a full visible pass.
    connect(&model, &ViewerViewModel::thumbnailReady, viewport(), qOverload<>(&QWidget::update));
    // Sets the grid size once before the first resize event arrives.
    updateGrid();
}

void ViewerThumbnailGrid::setEntries(const std::vector<ViewerEntry>& entries) {
    model_->setEntries(entries);
    // Each new list starts at the top instead of keeping the old scroll offset.
    scrollToTop();
}

int ViewerThumbnailGrid::entryCount() const { return int(model_->entries().size()); }

const std::vector<ViewerEntry>& ViewerThumbnailGrid::entries() const { return model_->entries(); }

// Returns nullptr for any row outside the current list, so callers must check the result.
const ViewerEntry* ViewerThumbnailGrid::entryAt(int row) const {
    const std::vector<ViewerEntry>& entries = model_->entries();
    return row >= 0 && row < int(entries.size()) ? &entries[std::size_t(row)] : nullptr;
}

// The rectangle is in viewport coordinates, as visualRect reports it.
QRect ViewerThumbnailGrid::cellRect(int row) const { return visualRect(model_->index(row)); }

// An invalid row still returns a menu, just an empty one. The entry is copied by value, so the
// actions stay valid after setEntries replaces the list. Each action checks the QPointer when it
// fires.
QMenu* ViewerThumbnailGrid::makeContextMenu(int row) {
    auto* menu = new QMenu(this);
    const ViewerEntry* found = entryAt(row);
    if (!found) return menu;
    const ViewerEntry entry = *found;
    QPointer<ViewerViewModel> vm = viewModel_;
    menu->addAction(QStringLiteral("Open in Editor"), this, [vm, entry] { if (vm) vm->openInEditor(entry); });
    menu->addAction(QStringLiteral("Show Info"), this, [vm, entry] { if (vm) vm->requestInfo(entry); });
    menu->addAction(QStringLiteral("Copy to Clipboard"), this, [vm, entry] { if (vm) vm->copyToClipboard(entry); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Reveal in File Manager"), this, [vm, entry] { if (vm) vm->reveal(entry); });
    return menu;
}

// The cell under the pointer opens, however the clicks before reached the view.
void ViewerThumbnailGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Other buttons, and double-clicks off any cell, go to the base class.
    if (event->button() != Qt::LeftButton || !index.isValid()) return QListView::mouseDoubleClickEvent(event);
    // A left double-click on a cell does not reach the base class, so the list view's own
    // activation never runs.
    if (const ViewerEntry* e = entryAt(index.row()); e && viewModel_) viewModel_->openInEditor(*e);
}

void ViewerThumbnailGrid::paintEvent(QPaintEvent* event) {
    // Only a whole repaint knows everything in view; a partial one (hover)
    // keeps the decodes that wait.
    if (viewModel_ && event->rect().contains(viewport()->rect())) viewModel_->beginVisiblePass();
    QListView::paintEvent(event);
}

void ViewerThumbnailGrid::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Runs after the base class, so the viewport already has its new width.
    updateGrid();
}

// Adaptive columns: as many of at least 140 as fit, sharing the width.
void ViewerThumbnailGrid::updateGrid() {
    // The width is at least one column plus spacing (152), which keeps the division below from
    // producing zero columns.
    const int width = std::max(viewport()->width(), minColumnWidth + spacing);
    const int columns = std::max(1, width / (minColumnWidth + spacing));
    // Example: a 500-px viewport gives 500 / 152 = 3 columns, each 166 wide, at a height of 110 +
    // 6 + 16 + 12 = 144.
    setGridSize(QSize(width / columns, cellHeight + spacing));
}
