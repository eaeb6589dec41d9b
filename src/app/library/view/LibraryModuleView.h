#pragma once
#include <QWidget>

#include "app/library/ContentLibrary.h"

#include <memory>
#include <vector>

class LibraryBrowser;
class LibraryItemGrid;
class LibraryPackList;
class MyStickersPage;
class PhotoPlacement;
class QLabel;
class QPushButton;
class QStackedWidget;
class ShellRequests;
class UserStickerStore;

// The content library's screen: a bar with "Content Library" and the total
// of generated assets, the pack list on the left ("My Stickers" first) and
// the chosen pack's items or the user's stickers on the right. A click puts
// the item onto the open photo and brings the editor to the front.
class LibraryModuleView : public QWidget {
    Q_OBJECT
public:
    LibraryModuleView(UserStickerStore& store, PhotoPlacement& photo, ShellRequests& shell, QWidget* parent = nullptr);
    ~LibraryModuleView() override;

    LibraryBrowser& browser() const { return *browser_; }
    LibraryPackList* packList() const { return packs_; }
    LibraryItemGrid* itemGrid() const { return grid_; }
    MyStickersPage* myStickers() const { return myStickers_; }
    QPushButton* addButton() const { return add_; }
    QLabel* totalLabel() const { return total_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::unique_ptr<LibraryBrowser> browser_;
    LibraryPackList* packs_ = nullptr;
    LibraryItemGrid* grid_ = nullptr;
    MyStickersPage* myStickers_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QPushButton* add_ = nullptr;
    QLabel* total_ = nullptr;
    std::vector<ContentItem> shownItems_;
    QString shownPackID_;
};
