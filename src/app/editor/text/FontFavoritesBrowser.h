#pragma once
#include "platform/observation/Binding.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;
class UserDefaults;

// Picks the family of the live text from the installed ones and keeps the
// favourite families. A family chosen in the installed list waits for "OK";
// a tapped favourite applies at once. Add and Remove store the whole list in
// the user defaults right away.
class FontFavoritesBrowser : public QDialog {
    Q_OBJECT
public:
    FontFavoritesBrowser(QStringList fonts, Binding<QStringList> favorites, Binding<QString> selected,
                         std::function<void()> onDone, UserDefaults& store, QWidget* parent = nullptr);

    static QString countText(qsizetype families);

    const std::optional<QString>& pending() const { return pending_; }
    QStringList shownFonts() const;
    QStringList shownFavorites() const;
    // Whether the installed-list row of `name` is drawn highlighted.
    bool isHighlighted(const QString& name) const;

    void setSearch(const QString& text);
    void choose(const QString& name);         // a row of the installed list
    void tapFavorite(const QString& name);    // a row of the favourites list
    void add();
    void remove();
    void ok();
    void cancel();

    QLabel* countLabel() const { return count_; }
    QLineEdit* searchField() const { return search_; }
    QListView* fontList() const { return fontList_; }
    QListView* favoriteList() const { return favList_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }

private:
    void refresh();
    void writeFavorites(const QStringList& list);

    QStringList fonts_;
    Binding<QStringList> favorites_;
    Binding<QString> selected_;
    std::function<void()> onDone_;
    UserDefaults& store_;
    std::optional<QString> pending_;
    QString search_text_;

    QLabel* count_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListView* fontList_ = nullptr;
    QListView* favList_ = nullptr;
    QStringListModel* fontModel_ = nullptr;
    QStringListModel* favModel_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
};
