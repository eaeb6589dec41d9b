/*
 * Builds a fixed list once: a header and the synthetic My Stickers row, then a header and one row
 * per catalogue pack, with each pack stored in its row's data. A custom delegate draws headers as
 * dim captions and pack rows with a symbol, title and caption, highlighted when selected or
 * hovered. When the current row changes to a pack row, the list emits packChosen with that pack.
 * The owner pushes state back through showSelected, which blocks signals, and setStickerCount,
 * which rewrites one caption.
 */
#include "app/library/view/LibraryPackList.h"

#include "app/core/KVTheme.h"
#include "app/library/ops/LibraryBrowser.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

// Item data roles start just after Qt::UserRole; header rows carry headerRole and have no
// packRole.
enum Role { captionRole = Qt::UserRole + 1, symbolRole, headerRole, packRole };

// Heights of pack rows and section headers; sizeHint picks between them because the list allows
// rows of different heights.
constexpr int kRowHeight = 44;
constexpr int kHeaderHeight = 28;

class PackRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        if (index.data(headerRole).toBool()) {
            p->setFont(TextStyle::font(TextRole::caption));
            p->setPen(KVTheme::textDim());
            // Header text sits at the bottom of its 28-pixel row, 12 pixels in from the left.
            p->drawText(r.adjusted(12, 0, -8, -4), Qt::AlignLeft | Qt::AlignBottom, index.data().toString());
            p->restore();
            return;
        }
        if (option.state.testFlag(QStyle::State_Selected)) {
            p->setPen(Qt::NoPen);
            p->setBrush(KVTheme::withOpacity(KVTheme::accent(), 0.85));
            // The fill is a rounded rectangle inset 6 pixels at the sides and 1 pixel at the top
            // and bottom.
            p->drawRoundedRect(QRectF(r).adjusted(6, 1, -6, -1), 6, 6);
        } else if (option.state.testFlag(QStyle::State_MouseOver)) {
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(255, 255, 255, 18));
            p->drawRoundedRect(QRectF(r).adjusted(6, 1, -6, -1), 6, 6);
        }
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QColor ink = selected ? QColor(Qt::white) : KVTheme::accent();
        // The symbol is an 18-pixel square, 16 pixels from the left and centred vertically; its
        // ink turns white on the accent fill.
        SymbolIcons::paint(*p, QRectF(r.left() + 16, r.center().y() - 9, 18, 18), index.data(symbolRole).toString(), ink);
        // Text starts at 44 pixels, after the symbol; the title aligns to the top and the caption
        // to the bottom of the same rectangle.
        const QRect text = r.adjusted(44, 5, -8, -5);
        p->setPen(KVTheme::text());
        p->setFont(TextStyle::font(TextRole::body));
        p->drawText(text, Qt::AlignLeft | Qt::AlignTop, p->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        p->setFont(TextStyle::font(TextRole::caption));
        p->setPen(selected ? QColor(255, 255, 255, 200) : KVTheme::textDim());
        p->drawText(text, Qt::AlignLeft | Qt::AlignBottom, index.data(captionRole).toString());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width follows the view; the height is 28 for headers and 44 for pack rows.
        return {option.rect.width(), index.data(headerRole).toBool() ? kHeaderHeight : kRowHeight};
    }
};

}  // namespace

LibraryPackList::LibraryPackList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("library.packs"));
    setItemDelegate(new PackRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setMinimumWidth(220);
    setUniformItemSizes(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, KVTheme::panel2());
    setPalette(pal);

    addSection(QStringLiteral("My Stickers"));
    // Starts at "0 PNG" until setStickerCount writes the store's count.
    addPack(LibraryBrowser::myStickersEntry(), QStringLiteral("0 PNG"));
    addSection(QStringLiteral("Packs"));
    for (const ContentPack& pack : ContentLibraryCatalog::packs())
        addPack(pack, QString::number(pack.itemCount) + QStringLiteral(" items"));

    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current row.
        if (row < 0) return;
        const QVariant pack = item(row)->data(packRole);
        // Header rows have no packRole, so landing on one emits nothing.
        if (pack.isValid()) emit packChosen(pack.value<ContentPack>());
    });
}

void LibraryPackList::addSection(const QString& title) {
    auto* header = new QListWidgetItem(title, this);
    header->setData(headerRole, true);
    // Enabled but not selectable, so a click does not select a header.
    header->setFlags(Qt::ItemIsEnabled);
}

void LibraryPackList::addPack(const ContentPack& pack, const QString& caption) {
    auto* row = new QListWidgetItem(pack.title, this);
    row->setData(captionRole, caption);
    row->setData(symbolRole, pack.systemImage);
    // The whole pack is stored in the row, so a row change can emit it without a lookup.
    row->setData(packRole, QVariant::fromValue(pack));
    row->setToolTip(pack.title);
}

// QListWidget::item returns null outside the list, which gives an empty string here.
QString LibraryPackList::rowTitle(int row) const { return item(row) ? item(row)->text() : QString(); }
QString LibraryPackList::rowCaption(int row) const { return item(row) ? item(row)->data(captionRole).toString() : QString(); }

int LibraryPackList::rowOf(const QString& packID) const {
    // A linear scan over every row; headers are skipped because they have no packRole, and with
    // duplicate ids the first row wins.
    for (int i = 0; i < count(); ++i) {
        const QVariant pack = item(i)->data(packRole);
        if (pack.isValid() && pack.value<ContentPack>().id == packID) return i;
    }
    return -1;
}

void LibraryPackList::setStickerCount(qsizetype count) {
    const int row = rowOf(LibraryBrowser::myStickersEntry().id);
    // For example, a count of 3 gives the caption "3 PNG".
    if (row >= 0) item(row)->setData(captionRole, QString::number(count) + QStringLiteral(" PNG"));
}

void LibraryPackList::showSelected(const ContentPack& pack) {
    const int row = rowOf(pack.id);
    // Nothing happens for an unknown id or for a row that is already current.
    if (row < 0 || row == currentRow()) return;
    // Blocking signals keeps currentRowChanged from emitting packChosen and calling back into the
    // browser.
    const QSignalBlocker quiet(this);
    setCurrentRow(row);
}
