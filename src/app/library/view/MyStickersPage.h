#pragma once
#include "app/library/ContentLibrary.h"

#include <QScrollArea>

class LibraryBrowser;
class QGridLayout;
class QPushButton;
class QStackedLayout;

// The user's own stickers: "No custom stickers yet" with "Add PNG…" while
// there are none, otherwise a grid of cells with the thumbnail (a star on the
// main sticker), the title, "Place" and a menu with "Set as Main" and "Delete".
class MyStickersPage : public QWidget {
    Q_OBJECT
public:
    explicit MyStickersPage(LibraryBrowser& browser, QWidget* parent = nullptr);

    // Rebuilds the cells from the store's list.
    void refresh();
    bool showsEmptyState() const;
    int cellCount() const;
    QWidget* cell(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeCell(const UserSticker& sticker);
    // The columns follow the scroll area's viewport, which gets its width
    // only once the page is laid out and shown.
    void layOutCells();

    LibraryBrowser& browser_;
    QStackedLayout* stack_ = nullptr;
    QWidget* empty_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* gridHost_ = nullptr;
    QGridLayout* grid_ = nullptr;
    std::vector<QWidget*> cells_;
    std::vector<UserSticker> shown_;
    int columns_ = 0;
};
