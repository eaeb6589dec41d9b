/*
 * Lays out items left to right at their size hints and starts a new line when the next item would
 * pass the right edge. Items are centred vertically on their line. arrange serves both
 * setGeometry, which places items, and heightForWidth, which only measures, so the two always
 * agree on where lines break. The layout owns its items and deletes them when it is destroyed.
 */
#include "app/design/view/WrappingRow.h"

#include <QWidget>

#include <algorithm>

WrappingRow::WrappingRow(int hSpacing, int vSpacing, QWidget* parent)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing) {}

WrappingRow::~WrappingRow() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrappingRow::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* WrappingRow::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize WrappingRow::minimumSize() const {
    QSize size;
    // The size is the largest minimum width and the largest minimum height of any item, so the
    // layout can shrink down to one item per line.
    for (QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrappingRow::sizeHint() const {
    int width = 0, height = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // Hidden items are skipped, and spacing goes only between items. Widths 40 and 60 with
        // spacing 6 give 106.
        width += item->sizeHint().width() + (width > 0 ? hSpacing_ : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrappingRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrappingRow::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int x = area.x(), y = area.y(), lineHeight = 0;
    // Items of one line are centred vertically on it.
    QList<QPair<QLayoutItem*, QPoint>> line;
    auto flush = [&] {
        if (apply)
            for (auto& [item, at] : line) {
                const QSize s = item->sizeHint();
                item->setGeometry(QRect(QPoint(at.x(), at.y() + (lineHeight - s.height()) / 2), s));
            }
        line.clear();
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        // A line breaks only after it holds at least one item, so an item wider than the area
        // still gets a line of its own.
        if (x > area.x() && x + s.width() > area.right() + 1) {
            flush();
            x = area.x();
            y += lineHeight + vSpacing_;
            lineHeight = 0;
        }
        line.append({item, QPoint(x, y)});
        x += s.width() + hSpacing_;
        lineHeight = std::max(lineHeight, s.height());
    }
    flush();
    // This is the height from the rect's top: y already includes the top margin, so adding the
    // last line and the bottom margin gives the total.
    return y + lineHeight - rect.y() + m.bottom();
}
