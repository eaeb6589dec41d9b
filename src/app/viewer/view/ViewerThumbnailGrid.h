#pragma once
#include "app/viewer/model/ViewerFolder.h"

#include <QListView>
#include <QPointer>

class QMenu;
class ViewerThumbnailModel;
class ViewerViewModel;

// The folder's images as an adaptive grid: columns at least 140 wide with 12
// between them, each cell the picture filling a 110-high rounded area over
// the file's name. Only cells in view ask for their thumbnails, which are
// decoded on workers. A double-click opens the file in the editor; the
// context menu opens, shows information, copies and reveals it.
class ViewerThumbnailGrid : public QListView {
    Q_OBJECT
public:
    static constexpr int minColumnWidth = 140;
    static constexpr int spacing = 12;
    static constexpr int padding = 16;
    static constexpr int pictureHeight = 110;
    static constexpr int cellHeight = pictureHeight + 6 + 16;

    ViewerThumbnailGrid(ViewerViewModel& model, QWidget* parent = nullptr);

    void setEntries(const std::vector<ViewerEntry>& entries);
    int entryCount() const;
    const std::vector<ViewerEntry>& entries() const;
    const ViewerEntry* entryAt(int row) const;
    QRect cellRect(int row) const;
    // The menu the cell at `row` shows (the caller owns it).
    QMenu* makeContextMenu(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void updateGrid();

    QPointer<ViewerViewModel> viewModel_;
    ViewerThumbnailModel* model_;
};
