/*
 * Builds the frames page: a header with the title, a status label and the Apply Frame button, then
 * a splitter holding a scrolling grid with one FrameThumb per style except none, beside the canvas
 * and a status line. A tap writes the chosen style into the editor's looks. A RefreshCoalescer
 * watching the editor and its looks calls refresh, which reads back the selection, preview and
 * status text and pushes them into the header, the button and each cell. The grid lays out its own
 * cells and recomputes its columns whenever its width changes.
 */
#include "app/editor/frames/FramesModuleView.h"
#include "app/core/OutsideText.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/canvas/CanvasBackground.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/frames/FrameThumb.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"

#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PanelText.h"
#include "app/editor/frames/FrameOperations.h"
#include "app/editor/looks/LooksPart.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// columnsFor and the splitter's starting width both use these values, so changing one moves the
// initial three-column layout with it.
constexpr int kMinCellWidth = 120;
constexpr int kCellSpacing = 12;
constexpr int kGridPadding = 16;

// As many columns of at least 120 points as the width holds; the cells
// share the width. Reflows only when that number changes.
class AdaptiveCellGrid : public QWidget {
public:
    explicit AdaptiveCellGrid(QWidget* parent) : QWidget(parent), layout_(new QGridLayout(this)) {
        layout_->setContentsMargins(kGridPadding, kGridPadding, kGridPadding, kGridPadding);
        layout_->setSpacing(kCellSpacing);
        layout_->setAlignment(Qt::AlignTop);
    }
    static int columnsFor(int width) {
        // Solves 2·padding + n·cell + (n−1)·spacing ≤ width for n. For example, width 440 gives
        // (440 − 32 + 12) / 132 = 3. Any narrower width still gets one column.
        return std::max(1, (width - 2 * kGridPadding + kCellSpacing) / (kMinCellWidth + kCellSpacing));
    }
    int columns() const { return columns_; }
    void setCells(std::vector<QWidget*> cells) {
        cells_ = std::move(cells);
        // Resetting columns_ to 0 makes reflow place the new cells even when the column count is
        // unchanged.
        columns_ = 0;
        reflow(width());
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        reflow(width());
    }

private:
    void reflow(int width) {
        const int columns = columnsFor(width);
        if (columns == columns_) return;
        // Cells are removed and re-added in row-major order.
        for (QWidget* cell : cells_) layout_->removeWidget(cell);
        // Stretch is set over the larger of the old and new column ranges, so columns no longer in
        // use drop to 0 and take no share of the width.
        for (int c = 0; c < std::max(columns, columns_); ++c) layout_->setColumnStretch(c, c < columns ? 1 : 0);
        columns_ = columns;
        for (int i = 0; i < int(cells_.size()); ++i) layout_->addWidget(cells_[size_t(i)], i / columns, i % columns);
    }

    QGridLayout* layout_;
    std::vector<QWidget*> cells_;
    int columns_ = 0;
};


}  // namespace

FramesModuleView::FramesModuleView(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent), editor_(*appModel.editor) {
    setObjectName(QStringLiteral("FramesModuleView"));
    applyPageLook(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->addWidget(PanelStyle::label(QStringLiteral("Frames"), TextRole::title2, this, QColor(), QFont::Bold));
    header->addStretch(1);
    headerStatus_ = PanelStyle::label(QString(), TextRole::body, this, KVTheme::textDim());
    headerStatus_->setObjectName(QStringLiteral("frames.headerStatus"));
    header->addWidget(headerStatus_);
    apply_ = PanelStyle::accentButton(QStringLiteral("Apply Frame"), this);
    apply_->setObjectName(QStringLiteral("frames.apply"));
    connect(apply_, &QPushButton::clicked, this, [this] { FrameOps::applySelectedFrame(editor_); });
    header->addWidget(apply_);
    column->addLayout(header);
    column->addWidget(PanelText::divider(this));

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    scroll_ = new QScrollArea(splitter_);
    scroll_->setObjectName(QStringLiteral("frames.grid"));
    scroll_->setMinimumWidth(280);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* grid = new AdaptiveCellGrid(scroll_);
    std::vector<QWidget*> cells;
    for (PhotoFrameStyle style : allCases<PhotoFrameStyle>()) {
        // none gets no cell. While no frame is selected, no cell is highlighted and Apply stays
        // disabled.
        if (style == PhotoFrameStyle::none) continue;
        auto* cell = new FrameThumb(style, grid);
        connect(cell, &FrameThumb::tapped, this, [this, style] { tapStyle(style); });
        // cells_ keeps the typed pointers for refresh and the accessors; the plain QWidget list
        // goes to the grid.
        cells_.push_back(cell);
        cells.push_back(cell);
    }
    grid->setCells(std::move(cells));
    grid_ = grid;
    scroll_->setWidget(grid);
    splitter_->addWidget(scroll_);

    auto* right = new QWidget(splitter_);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    auto* background = new CanvasBackground(&appModel, right);
    canvas_ = new ImageCanvasView(&appModel, false, false, background);
    canvas_->setObjectName(QStringLiteral("frames.canvas"));
    background->hold(canvas_);
    rightColumn->addWidget(background, 1);
    statusLine_ = PanelStyle::label(QString(), TextRole::caption, right, KVTheme::textDim());
    statusLine_->setObjectName(QStringLiteral("frames.status"));
    statusLine_->setContentsMargins(10, 10, 10, 10);
    // The Ignored horizontal policy stops a long status text from widening the right pane.
    statusLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    rightColumn->addWidget(statusLine_);
    splitter_->addWidget(right);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // Room for three columns at first; the user drags the divider from there.
    splitter_->setSizes({2 * kGridPadding + 3 * kMinCellWidth + 2 * kCellSpacing + 24, 600});
    column->addWidget(splitter_, 1);

    // Changes to the editor or its looks reach refresh through the coalescer. The direct call
    // fills the page once before any change arrives.
    auto* coalescer = new RefreshCoalescer(&editor_, [this] { refresh(); }, this);
    coalescer->observe(&editor_.looks());
    refresh();
}

// The cast holds because the constructor always sets grid_ to an AdaptiveCellGrid.
int FramesModuleView::columnCount() const { return static_cast<AdaptiveCellGrid*>(grid_)->columns(); }

void FramesModuleView::tapStyle(PhotoFrameStyle style) {
    // Tapping the style that is already selected leaves the property untouched.
    if (editor_.looks().selectedFrame.get() != style) editor_.looks().selectedFrame = style;
}

void FramesModuleView::refresh() {
    const bool hasPhoto = editor_.hasDocument();
    const PhotoFrameStyle selected = editor_.looks().selectedFrame.get();
    headerStatus_->setText(hasPhoto ? QStringLiteral("Photo ready") : QStringLiteral("Open a photo first"));
    apply_->setEnabled(hasPhoto && selected != PhotoFrameStyle::none);
    const OptionalBitmap& preview = editor_.previewImage.get();
    // tilePhoto_ rescales only when the preview itself changes. It then returns the same image, so
    // each cell's setPhoto sees an equal cacheKey and skips its repaint.
    tilePhoto_.update(preview ? &*preview : nullptr);
    for (FrameThumb* cell : cells_) {
        cell->setPhoto(tilePhoto_.image());
        cell->setSelected(cell->style() == selected);
    }
    const QString status = editor_.statusText.get();
    // An empty status falls back to the instructions for using the page.
    OutsideText::show(statusLine_, status.isEmpty() ? QStringLiteral("Select a frame on the left, then Apply Frame.") : status);
}
