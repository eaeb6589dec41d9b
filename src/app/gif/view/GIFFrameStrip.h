#pragma once
#include <QHash>
#include <QImage>
#include <QWidget>

#include <functional>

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

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    QImage thumbnail(const QUrl& url) const;
    GIFCreatorViewModel& model_;
    mutable QHash<QString, QImage> thumbs_;
};
