/*
 * Draws catalogue tiles as custom-painted buttons and lays them out in a grid whose height follows
 * its width. A FormatTile paints a rounded fill, with an accent tint when selected, then its title
 * elided to one line and its extension in a smaller, dimmer font. TileGrid keeps pointers to the
 * tiles it is given, makes itself their parent, and sets each tile's geometry by hand on every add
 * and resize. Row heights are all taken from the first tile's size hint, so tiles are expected to
 * share one height.
 */
#include "app/formats/view/FormatTile.h"

#include "app/core/KVTheme.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadding = 10;
// The narrowest a column can be, which is also the width every tile asks for.
constexpr int kMinColumn = 120;
constexpr int kGap = 8;

QFont titleFont(const QWidget* w) {
    QFont f = w->font();
    f = FontScale::scaled(f, 0.92);
    f.setBold(true);
    return f;
}
QFont extensionFont(const QWidget* w) {
    QFont f = w->font();
    f.setPointSize(9);
    return f;
}
}  // namespace

FormatTile::FormatTile(const QString& title, const QString& extension, QWidget* parent)
    : QAbstractButton(parent), extension_(QLatin1Char('.') + extension) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

void FormatTile::setSelected(bool on) {
    // Setting the same state again skips the repaint.
    if (selected_ == on) return;
    selected_ = on;
    update();
}

QSize FormatTile::sizeHint() const {
    const QFontMetrics t(titleFont(this)), e(extensionFont(this));
    // The height is the padding above and below, one title line, a 4 px gap and one extension
    // line, the same layout paintEvent draws.
    return QSize(kMinColumn, 2 * kPadding + t.height() + 4 + e.height());
}

void FormatTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    // An unselected tile gets white at 7 % opacity, an alpha of 17.
    p.fillPath(shape, selected_ ? KVTheme::withOpacity(KVTheme::accent(), 0.3) : QColor(255, 255, 255, int(0.07 * 255)));
    const QFont tf = titleFont(this), ef = extensionFont(this);
    const QFontMetrics tm(tf), em(ef);
    const QRect inner = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    p.setFont(tf);
    p.setPen(KVTheme::text());
    p.drawText(QRect(inner.left(), inner.top(), inner.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(text(), Qt::ElideRight, inner.width()));
    p.setFont(ef);
    p.setPen(KVTheme::textDim());
    p.drawText(QRect(inner.left(), inner.top() + tm.height() + 4, inner.width(), em.height()),
               Qt::AlignLeft | Qt::AlignVCenter, extension_);
}

TileGrid::TileGrid(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TileGrid::addTile(QWidget* tile) {
    tile->setParent(this);
    tiles_.push_back(tile);
    place();
    // Tells the layout to ask heightForWidth again, now that there may be one more row.
    updateGeometry();
}

// With a width of 380, (380 + 8) / 128 = 3 columns; anything narrower than one column still gets
// 1.
int TileGrid::columnsFor(int width) const { return std::max(1, (width + kGap) / (kMinColumn + kGap)); }

int TileGrid::heightForWidth(int width) const {
    if (tiles_.empty()) return 0;
    const int columns = columnsFor(width);
    const int rows = (int(tiles_.size()) + columns - 1) / columns;
    // For example, 5 tiles in 3 columns make 2 rows, so the height is 2 tile heights plus one 8 px
    // gap.
    return rows * tiles_.front()->sizeHint().height() + (rows - 1) * kGap;
}

// Asks for room for four columns: 4 × 120 + 3 × 8 = 504 wide.
QSize TileGrid::sizeHint() const { return QSize(4 * kMinColumn + 3 * kGap, heightForWidth(4 * kMinColumn + 3 * kGap)); }
QSize TileGrid::minimumSizeHint() const { return QSize(kMinColumn, heightForWidth(kMinColumn)); }

void TileGrid::resizeEvent(QResizeEvent*) { place(); }

void TileGrid::place() {
    if (tiles_.empty()) return;
    const int columns = columnsFor(width());
    // The width left after the gaps is shared out: 380 wide with 3 columns gives (380 − 16) / 3 =
    // 121 per cell.
    const int cellW = std::max(1, (width() - (columns - 1) * kGap) / columns);
    const int cellH = tiles_.front()->sizeHint().height();
    for (int i = 0; i < int(tiles_.size()); ++i) {
        const int r = i / columns, c = i % columns;
        tiles_[size_t(i)]->setGeometry(c * (cellW + kGap), r * (cellH + kGap), cellW, cellH);
    }
}
