#pragma once
#include "app/library/ContentLibrary.h"

#include <QListWidget>

// The library's left-hand list: the section "My Stickers" with the user's
// own stickers, then the section "Packs" with the built-in packs in
// catalogue order. Each row shows its symbol, its title and a count.
class LibraryPackList : public QListWidget {
    Q_OBJECT
public:
    explicit LibraryPackList(QWidget* parent = nullptr);

    // Rows in order, section headers included (tests read them).
    QString rowTitle(int row) const;
    QString rowCaption(int row) const;
    // The row of the pack with this id; -1 when none.
    int rowOf(const QString& packID) const;

    void setStickerCount(qsizetype count);
    // Selects the pack's row without announcing it.
    void showSelected(const ContentPack& pack);

signals:
    void packChosen(const ContentPack& pack);

private:
    void addSection(const QString& title);
    void addPack(const ContentPack& pack, const QString& caption);
};
