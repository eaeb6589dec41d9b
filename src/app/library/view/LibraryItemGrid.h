#pragma once
#include "app/library/ContentLibrary.h"

#include <QListView>

class LibraryItemModel;

// The items of one pack as an adaptive grid: columns at least 96 wide with
// 10 between them, each cell the item's picture in an 88 × 88 rounded frame
// over its title. Only cells in view draw their pictures. A click on a cell
// emits its item.
class LibraryItemGrid : public QListView {
    Q_OBJECT
public:
    static constexpr int minColumnWidth = 96;
    static constexpr int spacing = 10;
    static constexpr int padding = 16;
    static constexpr int pictureSide = 88;
    static constexpr int cellHeight = pictureSide + 4 + 16;

    explicit LibraryItemGrid(QWidget* parent = nullptr);

    void setItems(const ContentPack& pack, const std::vector<ContentItem>& items);
    int itemCount() const;
    QString titleAt(int index) const;
    // The cell of the item at `index` in viewport coordinates (tests click it).
    QRect cellRect(int index) const;
    // Pictures drawn by every grid in this run (the laziness check).
    static qint64 picturesDrawn();

signals:
    void itemClicked(const ContentItem& item);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateGrid();

    LibraryItemModel* model_;
};
