#pragma once
#include <QCache>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <utility>

class GIFCreatorViewModel;
class QMenu;

// The row of frame thumbnails (number and duration under each), then the
// "Add" and "Movie" tiles. A click selects; a right click opens the frame menu.
class GIFFrameStrip : public QWidget {
    Q_OBJECT
public:
    GIFFrameStrip(GIFCreatorViewModel& model, QWidget* parent = nullptr);

    static constexpr int tile = 88;
    static constexpr int spacing = 10;
    static constexpr int pad = 12;
    // What a tile at `index` is: a frame (0…n−1), "Add" (n) or "Movie" (n + 1).
    int tileAt(QPoint p) const;
    QRect tileRect(int index) const;

    std::function<void()> onAdd;
    std::function<void()> onMovie;
    // Fills the right-click menu of frame `index`.
    std::function<void(QMenu&, int index)> fillFrameMenu;

    QSize sizeHint() const override;

    // Thumbnails are kept up to this many bytes, the least recently drawn dropped first.
    static constexpr qint64 thumbnailBudgetBytes = qint64(48) << 20;
    qint64 thumbnailBytes() const { return qint64(thumbs_.totalCost()) * 1024; }
    // How many thumbnails were scaled so far (each is made once while it stays cached).
    int thumbnailsMade() const { return thumbnailsMade_; }
    // The frames whose tiles intersect `r` (strip coordinates): first and one past the last.
    std::pair<int, int> framesIn(const QRect& r) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    QImage thumbnail(const QUrl& url) const;
    GIFCreatorViewModel& model_;
    // Keyed by file: an edited frame gets a new file, so a stale thumbnail is never shown.
    mutable QCache<QUrl, QImage> thumbs_;
    mutable int thumbnailsMade_ = 0;
};
