/*
 * Shows a list of Tile values as a three-column, wrapping icon view whose cells are painted
 * entirely by a private delegate. The item model holds only the titles, so the view knows how many
 * rows there are. setTiles replaces both the tiles and the model rows, and every resize recomputes
 * the grid cell and fixes the widget's height to the rows needed. The delegate asks the grid for
 * each tile's thumbnail and selection through the callbacks set on it. A click emits tileTapped
 * with the row.
 */
#include "app/editor/panels/LookTileGrid.h"

#include "app/core/KVTheme.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

constexpr int kColumns = 3;
constexpr int kSpacing = 6;

// The caption in `font`, shrunk to 70 % (never under 8 points) before it is cut short.
void drawCaption(QPainter& p, const QRectF& r, const QString& text, QFont font, bool shrink) {
    const double full = font.pointSizeF();
    if (shrink && full > 0) {
        // Example: 10 points may shrink to 8 (70 % would be 7), and 14 points to 9.8. A font
        // already under 8 points keeps its size, because smallest never exceeds full.
        const double smallest = std::min(full, std::max(8.0, full * 0.7));
        // Steps down half a point at a time until the text fits. If nothing fits, the smallest
        // size tried stays set, and elision below cuts the rest.
        for (double size = full; size >= smallest; size -= 0.5) {
            font.setPointSizeF(size);
            if (QFontMetrics(font).horizontalAdvance(text) <= r.width()) break;
        }
    }
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QFontMetrics(font).elidedText(text, Qt::ElideRight, int(r.width())));
}

class TileDelegate : public QStyledItemDelegate {
public:
    explicit TileDelegate(LookTileGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {LookTileGrid::tileWidth, grid_->tileHeight()};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int i = index.row();
        // A row with no matching tile draws nothing.
        if (i < 0 || i >= int(grid_->tiles().size())) return;
        const LookTileGrid::Tile& tile = grid_->tiles()[size_t(i)];
        const bool film = grid_->kind() == LookTileGrid::Kind::film;
        // The tile keeps its 72-pixel width, centred in the wider grid cell, and narrows only when
        // the cell is narrower.
        const double w = std::min<double>(LookTileGrid::tileWidth, option.rect.width());
        const QRectF box(option.rect.x() + (option.rect.width() - w) / 2, option.rect.y(), w, grid_->tileHeight());
        const double radius = film ? 5 : 4;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(box, radius, radius);
        // Clipping to the rounded outline gives both the picture and the caption their rounded
        // corners.
        p->setClipPath(outline);
        const QRectF picture(box.x(), box.y(), box.width(), LookTileGrid::pictureHeight);
        if (tile.isNone) {
            p->fillRect(picture, QColor::fromRgbF(0.15f, 0.15f, 0.15f));
            QFont f = TextStyle::system(10, QFont::Bold);
            p->setFont(f);
            p->setPen(KVTheme::withOpacity(Qt::white, 0.7));
            p->drawText(picture, Qt::AlignCenter, QStringLiteral("None"));
        } else {
            if (film) {
                QLinearGradient g(picture.topLeft(), picture.bottomRight());
                g.setColorAt(0, tile.gradientFrom);
                g.setColorAt(1, tile.gradientTo);
                p->fillRect(picture, g);
            } else {
                // Light tiles get a glow 40 pixels in radius, centred 70 % across and 20 % down.
                // The first stop sits 2 pixels out and the second at 20 pixels. Past the radius
                // the fill is black at 85 % opacity.
                const QPointF centre(picture.x() + 0.7 * picture.width(), picture.y() + 0.2 * picture.height());
                QRadialGradient g(centre, 40);
                g.setColorAt(2.0 / 40, tile.gradientFrom);
                g.setColorAt(0.5, tile.gradientTo);
                g.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.85f));
                p->fillRect(picture, g);
            }
            // The photo fills the area keeping its aspect; the overflow is cut.
            if (const std::optional<PanelThumb> thumb = grid_->thumbnailAt(i)) {
                const QSizeF s = QSizeF(thumb->pointSize).scaled(picture.size(), Qt::KeepAspectRatioByExpanding);
                const QRectF target(picture.center().x() - s.width() / 2, picture.center().y() - s.height() / 2,
                                    s.width(), s.height());
                p->save();
                // IntersectClip keeps the rounded-outline clip while adding the picture bounds, so
                // the photo's overflow is cut on both.
                p->setClipRect(picture, Qt::IntersectClip);
                p->setRenderHint(QPainter::SmoothPixmapTransform);
                p->drawImage(target, thumb->bitmap);
                p->restore();
            }
        }
        const QRectF caption(box.x(), picture.bottom(), box.width(), grid_->captionHeight());
        p->fillRect(caption, tile.captionColor);
        drawCaption(*p, caption.adjusted(2, 0, -2, 0), tile.title, TextStyle::system(film ? 8 : 9, QFont::Bold), film);
        // Clipping is switched off so the border is stroked in full rather than cut by the rounded
        // clip.
        p->setClipping(false);
        const bool selected = grid_->isSelectedTile(i);
        // Film tiles get a border only when selected. Light tiles always get one: 2 pixels of
        // white when selected, otherwise 1 pixel at 15 % white.
        if (selected || !film) {
            const double width = selected ? 2 : 1;
            p->setPen(QPen(selected ? QColor(Qt::white) : KVTheme::withOpacity(Qt::white, 0.15), width));
            p->setBrush(Qt::NoBrush);
            // Insetting by half the pen width keeps the whole stroke inside the box.
            p->drawRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
        }
        p->restore();
    }

private:
    LookTileGrid* grid_;
};

}  // namespace

LookTileGrid::LookTileGrid(Kind kind, QWidget* parent)
    : QListView(parent), kind_(kind), model_(new QStandardItemModel(this)) {
    setModel(model_);
    setItemDelegate(new TileDelegate(this));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    // NoSelection means the view keeps no selection of its own. What shows as selected comes only
    // from the selected_ callback.
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { emit tileTapped(index.row()); });
}

int LookTileGrid::captionHeight() const {
    // The height is the same bold caption font that drawCaption starts from, plus 6, so tileHeight
    // follows the system font size.
    return QFontMetrics(TextStyle::system(kind_ == Kind::film ? 8 : 9, QFont::Bold)).height() + 6;
}

void LookTileGrid::setTiles(std::vector<Tile> tiles) {
    tiles_ = std::move(tiles);
    model_->clear();
    for (const Tile& t : tiles_) model_->appendRow(new QStandardItem(t.title));
    updateGrid();
}

void LookTileGrid::refreshTiles() { viewport()->update(); }

int LookTileGrid::heightForWidth(int) const {
    // Rows round up: 7 tiles need 3 rows, and no tiles give a height of 0. The width is ignored
    // because there are always three columns.
    const int rows = (int(tiles_.size()) + kColumns - 1) / kColumns;
    return rows <= 0 ? 0 : rows * (tileHeight() + kSpacing);
}

// Wide enough for three 72-pixel tiles plus their spacing: 3 × 78 = 234.
QSize LookTileGrid::sizeHint() const { return {3 * (tileWidth + kSpacing), heightForWidth(0)}; }

void LookTileGrid::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    updateGrid();
}

void LookTileGrid::updateGrid() {
    // Three flexible columns, 6 between tiles (vertically too).
    const int cell = std::max(10, width() / kColumns);
    setGridSize(QSize(cell, tileHeight() + kSpacing));
    // The view's own scroll bars are off, so its height has to hold every row.
    setFixedHeight(heightForWidth(width()));
}
