#pragma once
#include <QWidget>

#include <functional>
#include <optional>

class GIFCreatorViewModel;
class QPushButton;
class QVBoxLayout;

// The left column: favourite pictures and browsed folders; a click adds a frame.
class GIFBrowserColumn : public QWidget {
    Q_OBJECT
public:
    GIFBrowserColumn(GIFCreatorViewModel& model, QWidget* parent = nullptr);
    std::function<std::optional<QUrl>()> chooseFolder;
    void refresh();

private:
    void rebuild();
    GIFCreatorViewModel& model_;
    QPushButton* tabs_[2] = {};
    QVBoxLayout* list_ = nullptr;
    QPushButton* addFolder_ = nullptr;
    QString shownFor_;
};
