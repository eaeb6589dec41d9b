#pragma once
#include <QDialog>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class ViewerThumbnailGrid;
class ViewerViewModel;

// The viewer's screen: a bar with "Open Folder…", the folder's name and the
// number of images, then the thumbnails, or "Browse Photos" while there are none.
class ViewerModuleView : public QWidget {
    Q_OBJECT
public:
    // Asks for one folder; none when cancelled.
    using FolderPanel = std::function<std::optional<QUrl>()>;

    ViewerModuleView(ViewerViewModel& model, FolderPanel folderPanel, QWidget* parent = nullptr);

    QPushButton* openButton() const { return open_; }
    QLabel* folderLabel() const { return folder_; }
    QLabel* countLabel() const { return count_; }
    ViewerThumbnailGrid* grid() const { return grid_; }
    bool showsEmptyState() const;
    QDialog* infoSheet() const { return info_; }

    // "Open Folder…": asks for a folder; a cancelled panel changes nothing.
    void openFolder();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QWidget* makeEmptyState();
    QDialog* makeInfoSheet();

    QPointer<ViewerViewModel> model_;
    FolderPanel folderPanel_;
    QPushButton* open_ = nullptr;
    QLabel* folder_ = nullptr;
    QLabel* count_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* empty_ = nullptr;
    ViewerThumbnailGrid* grid_ = nullptr;
    QPointer<QDialog> info_;
};
