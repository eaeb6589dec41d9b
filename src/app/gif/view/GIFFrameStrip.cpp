/*
 * Draws a horizontal strip of square tiles: one per frame, followed by an Add tile and a Movie
 * tile. tileRect, tileAt and framesIn share one layout formula. Thumbnails are scaled and cropped
 * once and kept in thumbs_, with the budget and each entry's cost both in kilobytes. On each model
 * change the coalescer callback resizes the widget and repaints it. Left clicks select a frame or
 * call onAdd or onMovie, and right clicks on a frame ask fillFrameMenu to build its menu.
 */
#include "app/gif/view/GIFFrameStrip.h"

#include "app/core/KVTheme.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int labelHeight = 30;
}

GIFFrameStrip::GIFFrameStrip(GIFCreatorViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model), thumbs_(int(thumbnailBudgetBytes / 1024)) {
    new RefreshCoalescer(&model, [this] {
        updateGeometry();
        resize(sizeHint());
        update();
    }, this);
}

QSize GIFFrameStrip::sizeHint() const {
    // The +2 counts the Add and Movie tiles. Width is n tiles plus n − 1 gaps plus pad on both
    // sides. Height is one tile plus the label band below it.
    const int n = int(model_.frames->size()) + 2;
    return {2 * pad + n * tile + (n - 1) * spacing, 2 * pad + tile + labelHeight};
}

QRect GIFFrameStrip::tileRect(int index) const { return {pad + index * (tile + spacing), pad, tile, tile}; }

int GIFFrameStrip::tileAt(QPoint p) const {
    const int n = int(model_.frames->size()) + 2;
    // Integer division truncates toward zero, so points just left of pad would give 0. The check
    // on p.x() < pad rules them out.
    const int i = (p.x() - pad) / (tile + spacing);
    if (p.x() < pad || i < 0 || i >= n) return -1;
    // Points in the gap after a tile fall outside its rect and give −1. The rect is extended down
    // by labelHeight so clicks on the number and duration still count.
    return tileRect(i).adjusted(0, 0, 0, labelHeight).contains(p) ? i : -1;
}

std::pair<int, int> GIFFrameStrip::framesIn(const QRect& r) const {
    const int n = int(model_.frames->size());
    // Returns a half-open range [first, last). The +1 covers a tile cut by the right edge.
    // Clamping to n leaves out the Add and Movie tiles, which paintEvent draws separately.
    const int first = std::clamp((r.left() - pad) / (tile + spacing), 0, n);
    const int last = std::clamp((r.right() - pad) / (tile + spacing) + 1, first, n);
    return {first, last};
}

QImage GIFFrameStrip::thumbnail(const QUrl& url) const {
    if (const QImage* cached = thumbs_.object(url)) return *cached;
    const QImage pic = model_.picture(url);
    // A missing picture is not cached, so it is tried again on the next paint.
    if (pic.isNull()) return {};
    // Scaled to fill the square and cut to it.
    QImage scaled = pic.scaled(tile, tile, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Crops the middle tile × tile square of the scaled image.
    scaled = scaled.copy((scaled.width() - tile) / 2, (scaled.height() - tile) / 2, tile, tile);
    ++thumbnailsMade_;
    // The cost is at least 1 so a tiny image still counts against the budget.
    thumbs_.insert(url, new QImage(scaled), int(std::max<qsizetype>(scaled.sizeInBytes() / 1024, 1)));
    return scaled;
}

void GIFFrameStrip::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(e->rect(), KVTheme::panel2());
    const auto& frames = model_.frames.get();
    QFont number = font();
    number.setPointSizeF(9);
    number.setBold(true);
    QFont small = font();
    small.setPointSizeF(8);
    // Only the tiles in view: thousands of frames cost no more than a screenful.
    const auto [first, last] = framesIn(e->rect());
    for (int i = first; i < last; ++i) {
        const QRect r = tileRect(i);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(r), 6, 6);
        const QImage t = thumbnail(frames[std::size_t(i)].url);
        p.save();
        p.setClipPath(clip);
        if (t.isNull()) p.fillRect(r, KVTheme::panel());
        else p.drawImage(r, t);
        p.restore();
        if (i == model_.selectedIndex.get()) {
            p.setPen(QPen(KVTheme::accent(), 2));
            p.setBrush(Qt::NoBrush);
            // Inset by 1 so the 2-pixel ring stays inside the tile's rounded edge.
            p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 6, 6);
        }
        p.setPen(KVTheme::text());
        p.setFont(number);
        // Frame numbers shown to the user start at 1.
        p.drawText(QRect(r.x(), r.bottom() + 4, tile, 14), Qt::AlignHCenter, QString::number(i + 1));
        p.setFont(small);
        p.setPen(KVTheme::textDim());
        p.drawText(QRect(r.x(), r.bottom() + 18, tile, 12), Qt::AlignHCenter,
                   QString::asprintf("%.2f s", frames[std::size_t(i)].duration));
    }
    const int n = int(frames.size());
    const bool importing = model_.isImportingMovie.get();
    // While a movie is importing, the Movie tile shows an hourglass in dim text, and
    // mousePressEvent ignores clicks on it.
    const struct { const char* symbol; const char* title; bool enabled; } tiles[] = {
        {"plus", "Add", true}, {importing ? "hourglass" : "film", "Movie", !importing}};
    // The two action tiles are drawn on every paint, whatever the paint rect.
    for (int k = 0; k < 2; ++k) {
        const QRect r = tileRect(n + k);
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 6, 6);
        p.fillPath(path, KVTheme::withOpacity(Qt::white, 0.08));
        const QColor c = tiles[k].enabled ? KVTheme::text() : KVTheme::textDim();
        SymbolIcons::icon(QString::fromLatin1(tiles[k].symbol), c).paint(&p, QRect(r.center().x() - 11, r.y() + 24, 22, 22));
        p.setPen(c);
        p.setFont(small);
        p.drawText(QRect(r.x(), r.y() + 52, tile, 16), Qt::AlignHCenter, QString::fromLatin1(tiles[k].title));
    }
}

void GIFFrameStrip::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int i = tileAt(e->pos());
    const int n = int(model_.frames->size());
    if (i < 0) return;
    // A frame tile sets the selection. Index n is Add and n + 1 is Movie, and each unset callback
    // is skipped.
    if (i < n) model_.selectedIndex = i;
    else if (i == n && onAdd) onAdd();
    else if (i == n + 1 && onMovie && !model_.isImportingMovie.get()) onMovie();
}

void GIFFrameStrip::contextMenuEvent(QContextMenuEvent* e) {
    const int i = tileAt(e->pos());
    // Only frame tiles get a menu, and none is shown when no fillFrameMenu callback is set.
    if (i < 0 || i >= int(model_.frames->size()) || !fillFrameMenu) return;
    QMenu menu(this);
    fillFrameMenu(menu, i);
    // exec runs until the menu closes, so the menu on the stack outlives every action it triggers.
    menu.exec(e->globalPos());
}
