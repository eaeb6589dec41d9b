#pragma once
#include "app/library/ContentLibrary.h"

#include <QListView>

class StickerGridModel;

// The items of one content pack as a scrolling grid of four columns. Only the
// cells in view ask for their pictures, which are drawn once per pack and
// item and kept for the run. A click on a cell emits its index in the pack.
class StickerGridView : public QListView {
    Q_OBJECT
public:
    static constexpr int columns = 4;
    static constexpr int previewSize = 72;
    static constexpr int cellHeight = 52 + 8;  // the picture 52 high, a margin of 4 around it
    static constexpr int rowSpacing = 6;

    explicit StickerGridView(QWidget* parent = nullptr);

    void setItems(const ContentPack& pack, std::vector<ContentItem> items);
    const std::vector<ContentItem>& items() const;
    // The cell of the item at `index` in view coordinates (tests click it).
    QRect cellRect(int index) const;

    // Pictures drawn so far in this run, over every grid (the laziness check).
    static qint64 previewsDrawn();

signals:
    void itemTapped(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void updateGrid();

    StickerGridModel* model_;
};
