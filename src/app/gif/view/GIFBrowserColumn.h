#pragma once
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class GIFCreatorViewModel;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The left column: favourite pictures and browsed folders; a click adds a frame.
// Rows live as long as their entry: a refresh only adds, removes or updates
// the rows that changed, so open folders stay open.
class GIFBrowserColumn : public QWidget {
    Q_OBJECT
public:
    GIFBrowserColumn(GIFCreatorViewModel& model, QWidget* parent = nullptr);
    std::function<std::optional<QUrl>()> chooseFolder;
    void refresh();

    QPushButton* tabButton(int index) const { return tabs_[index]; }
    // The header button of folder row `index` (in `recentFolders` order) and its list of images.
    QToolButton* folderHeader(int index) const;
    QWidget* folderBody(int index) const;
    QToolButton* favoriteRow(int index) const;

private:
    struct FavoriteRow {
        QUrl url;
        QToolButton* button = nullptr;
        bool hasThumbnail = false;
    };
    struct FolderRow {
        QUrl folder;
        QToolButton* header = nullptr;
        QWidget* body = nullptr;
        QVBoxLayout* bodyLayout = nullptr;
    };
    void syncFavorites();
    void syncFolders();
    FavoriteRow makeFavoriteRow(const QUrl& url);
    FolderRow makeFolderRow(const QUrl& folder);
    void fillFolder(FolderRow& row);

    GIFCreatorViewModel& model_;
    QPushButton* tabs_[2] = {};
    QStackedWidget* pages_ = nullptr;
    QVBoxLayout* favoritesList_ = nullptr;
    QVBoxLayout* foldersList_ = nullptr;
    QLabel* favoritesEmpty_ = nullptr;
    QLabel* foldersEmpty_ = nullptr;
    QPushButton* addFolder_ = nullptr;
    std::vector<FavoriteRow> favoriteRows_;
    std::vector<FolderRow> folderRows_;
};
