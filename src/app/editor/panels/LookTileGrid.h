#pragma once
#include "app/editor/panels/PanelThumbFactory.h"

#include <QColor>
#include <QListView>

#include <functional>
#include <optional>
#include <vector>

class QStandardItemModel;

// The tiles of the Film and Light panels in three columns: each a picture
// area (a gradient, with the photo in the tile's look over it once its
// thumbnail exists) over a caption strip. A lazy grid: only tiles in view
// are drawn, so only their thumbnails are asked for.
class LookTileGrid : public QListView {
    Q_OBJECT
public:
    enum class Kind { film, light };

    struct Tile {
        QString title;
        QColor gradientFrom, gradientTo;  // film: corner to corner; light: the two hue stops
        QColor captionColor;
        bool isNone = false;              // light: the plain "None" tile
    };

    static constexpr int tileWidth = 72;
    static constexpr int pictureHeight = 44;

    LookTileGrid(Kind kind, QWidget* parent = nullptr);

    void setTiles(std::vector<Tile> tiles);
    const std::vector<Tile>& tiles() const { return tiles_; }
    void setThumbnails(std::function<std::optional<PanelThumb>(int index)> thumbnail) { thumbnail_ = std::move(thumbnail); }
    void setSelection(std::function<bool(int index)> selected) { selected_ = std::move(selected); }
    // Redraws the tiles in view (selection or thumbnails changed).
    void refreshTiles();

    Kind kind() const { return kind_; }
    std::optional<PanelThumb> thumbnailAt(int index) const { return thumbnail_ ? thumbnail_(index) : std::nullopt; }
    bool isSelectedTile(int index) const { return selected_ && selected_(index); }
    int captionHeight() const;
    int tileHeight() const { return pictureHeight + captionHeight(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void tileTapped(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateGrid();

    Kind kind_;
    std::vector<Tile> tiles_;
    QStandardItemModel* model_;
    std::function<std::optional<PanelThumb>(int)> thumbnail_;
    std::function<bool(int)> selected_;
};
