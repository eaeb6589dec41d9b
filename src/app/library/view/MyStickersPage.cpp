/*
 * Shows the stickers in the browser's store as a grid of widget cells, or an empty state with its
 * own Add PNG button when there are none; a stacked layout switches between the two. refresh
 * rebuilds every cell when the store's list differs from the copy in shown_, then lays the cells
 * out. layOutCells takes the column count from the scroll viewport's width and re-places cells
 * only when that count or the cell count changes. A cell places its sticker on a click or through
 * its Place button, and its menu sets the main sticker or deletes it through the store.
 */
#include "app/library/view/MyStickersPage.h"
#include "app/core/OutsideText.h"

#include "app/core/KVTheme.h"
#include "app/library/ops/LibraryBrowser.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <functional>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Thumbnail side, minimum column width and gap, the same 88, 96 and 10 as the pack grid.
constexpr int kThumb = 88;
constexpr int kMinColumn = 96;
constexpr int kSpacing = 10;

// The thumbnail in its rounded frame, with the yellow star over the
// top-trailing corner on the main sticker.
QPixmap cellPicture(const QImage& thumb, bool isMain, qreal dpr) {
    // The pixmap is sized in device pixels, for example 176 × 176 at ratio 2, and drawn in 88-unit
    // logical coordinates.
    QPixmap out(QSize(kThumb, kThumb) * dpr);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath round;
    round.addRoundedRect(QRectF(0, 0, kThumb, kThumb), 10, 10);
    p.fillPath(round, QColor(255, 255, 255, 14));
    p.setClipPath(round);
    p.drawImage(QRectF(0, 0, kThumb, kThumb), thumb);
    p.setClipping(false);
    // The star is 12 units square, 4 in from the top and right edges.
    if (isMain) SymbolIcons::paint(p, QRectF(kThumb - 4 - 12, 4, 12, 12), QStringLiteral("star.fill"), QColor(255, 214, 10));
    return out;
}

// A click on the cell outside its controls places the sticker.
class StickerCell : public QWidget {
public:
    StickerCell(std::function<void()> place, QWidget* parent) : QWidget(parent), place_(std::move(place)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Fires only if the release is still inside the cell, so a press dragged outside does
        // nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) place_();
    }

private:
    std::function<void()> place_;
};

}  // namespace

MyStickersPage::MyStickersPage(LibraryBrowser& browser, QWidget* parent) : QWidget(parent), browser_(browser) {
    setObjectName(QStringLiteral("library.myStickers"));
    stack_ = new QStackedLayout(this);

    empty_ = new QWidget(this);
    auto* col = new QVBoxLayout(empty_);
    col->setContentsMargins(40, 40, 40, 40);
    col->setSpacing(12);
    col->addStretch(1);
    auto* none = new QLabel(QStringLiteral("No custom stickers yet"), empty_);
    none->setObjectName(QStringLiteral("library.noStickers"));
    QPalette dim = none->palette();
    dim.setColor(QPalette::WindowText, KVTheme::textDim());
    none->setPalette(dim);
    col->addWidget(none, 0, Qt::AlignHCenter);
    auto* add = new QPushButton(QStringLiteral("Add PNG…"), empty_);
    add->setObjectName(QStringLiteral("library.addPNG.empty"));
    col->addWidget(add, 0, Qt::AlignHCenter);
    col->addStretch(1);
    connect(add, &QPushButton::clicked, this, [this] { browser_.store().importPNGsViaOpenPanel(); });
    stack_->addWidget(empty_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Resizable, so gridHost_ follows the viewport's size.
    scroll_->setWidgetResizable(true);
    gridHost_ = new QWidget(scroll_);
    grid_ = new QGridLayout(gridHost_);
    grid_->setContentsMargins(16, 16, 16, 16);
    grid_->setHorizontalSpacing(kSpacing);
    grid_->setVerticalSpacing(kSpacing);
    grid_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    scroll_->setWidget(gridHost_);
    // Watching the viewport's resizes re-lays the columns when only the scroll area's inner width
    // changes.
    scroll_->viewport()->installEventFilter(this);
    stack_->addWidget(scroll_);
    // Builds the cells or the empty state before the page is first shown.
    refresh();
}

bool MyStickersPage::showsEmptyState() const { return stack_->currentWidget() == empty_; }
int MyStickersPage::cellCount() const { return int(cells_.size()); }
// Indexes out of range return null.
QWidget* MyStickersPage::cell(int index) const { return index >= 0 && index < cellCount() ? cells_[std::size_t(index)] : nullptr; }

void MyStickersPage::refresh() {
    const std::vector<UserSticker>& stickers = browser_.store().stickers.get();
    // An unchanged list with cells already built keeps its widgets; an empty list always falls
    // through and shows the empty state again.
    if (stickers == shown_ && !cells_.empty()) return;
    shown_ = stickers;
    // deleteLater keeps each old cell alive until control returns to the event loop, so a cell
    // whose own menu action led here is not destroyed under it.
    for (QWidget* c : cells_) c->deleteLater();
    cells_.clear();
    for (const UserSticker& s : stickers) cells_.push_back(makeCell(s));
    // Zeroing columns_ forces layOutCells to place the new cells. The old widgets still sit in the
    // layout, so its count can match and would otherwise skip the placing.
    columns_ = 0;
    layOutCells();
    stack_->setCurrentWidget(stickers.empty() ? empty_ : static_cast<QWidget*>(scroll_));
}

QWidget* MyStickersPage::makeCell(const UserSticker& sticker) {
    // Captures a copy of the sticker, so the cell places that entry even after shown_ changes.
    auto* cell = new StickerCell([this, sticker] { browser_.placeSticker(sticker); }, gridHost_);
    cell->setObjectName(QStringLiteral("library.sticker.") + sticker.id);
    cell->setMinimumWidth(kMinColumn);
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    const qreal dpr = devicePixelRatioF();
    auto* picture = new QLabel(cell);
    picture->setFixedSize(kThumb, kThumb);
    // The thumbnail is requested at device-pixel size, for example 176 at ratio 2, so it stays
    // sharp in the 88-unit label.
    picture->setPixmap(cellPicture(browser_.store().thumbnail(sticker, kThumb * dpr), sticker.isMain, dpr));
    picture->setProperty("isMain", sticker.isMain);
    col->addWidget(picture, 0, Qt::AlignHCenter);
    auto* title = new QLabel(cell);
    title->setFont(TextStyle::font(TextRole::caption2));
    title->setTextFormat(Qt::PlainText);
    // The title is cut to OutsideText::kLineChars and then elided to 96 pixels; the tooltip shows
    // it whole.
    title->setText(title->fontMetrics().elidedText(OutsideText::cut(sticker.title(), OutsideText::kLineChars), Qt::ElideRight, kMinColumn));
    title->setToolTip(sticker.title());
    col->addWidget(title, 0, Qt::AlignHCenter);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* place = new QPushButton(QStringLiteral("Place"), cell);
    place->setObjectName(QStringLiteral("library.sticker.place"));
    place->setFont(TextStyle::font(TextRole::caption2));
    // The button does the same as a click on the cell.
    connect(place, &QPushButton::clicked, this, [this, sticker] { browser_.placeSticker(sticker); });
    row->addWidget(place);
    auto* more = new QToolButton(cell);
    more->setObjectName(QStringLiteral("library.sticker.menu"));
    more->setIcon(SymbolIcons::icon(QStringLiteral("ellipsis.circle"), KVTheme::text()));
    more->setFixedWidth(24);
    more->setAutoRaise(true);
    // The menu opens on press, with no separate arrow area.
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    menu->addAction(QStringLiteral("Set as Main"), this, [this, sticker] { browser_.store().setMain(sticker); });
    menu->addAction(QStringLiteral("Delete"), this, [this, sticker] { browser_.store().deleteSticker(sticker); });
    more->setMenu(menu);
    row->addWidget(more);
    col->addLayout(row);
    col->setAlignment(row, Qt::AlignHCenter);
    return cell;
}

void MyStickersPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutCells();
}

bool MyStickersPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) layOutCells();
    // The event is passed on, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Adaptive columns, at least 96 wide with 10 between them.
void MyStickersPage::layOutCells() {
    // The width excludes the 16-pixel margins on each side and never goes below one column.
    const int room = std::max(kMinColumn, scroll_->viewport()->width() - 32);
    // For a 500-pixel viewport: room 468, and (468 + 10) / 106 = 4 columns.
    const int columns = std::max(1, (room + kSpacing) / (kMinColumn + kSpacing));
    // Nothing is re-placed when neither the column count nor the number of cells has changed.
    if (columns == columns_ && grid_->count() == int(cells_.size())) return;
    columns_ = columns;
    while (grid_->count() > 0) delete grid_->takeAt(0);
    // Cells fill rows left to right: index 5 with 4 columns goes to row 1, column 1.
    for (std::size_t i = 0; i < cells_.size(); ++i)
        grid_->addWidget(cells_[i], int(i) / columns, int(i) % columns, Qt::AlignTop | Qt::AlignHCenter);
}
