#pragma once
#include <QStringList>
#include <QWidget>

#include <vector>

class QPushButton;

// The tab buttons of the Film and Light panels: titles in small bold type
// (two lines at most) on rounded cells, the shown one on the accent colour.
class CategoryTabGrid : public QWidget {
    Q_OBJECT
public:
    CategoryTabGrid(const QStringList& titles, int columns, QWidget* parent = nullptr);
    void setCurrent(int index);
    int current() const { return current_; }
    QPushButton* tab(int index) const { return tabs_[size_t(index)]; }

signals:
    void tabPressed(int index);

private:
    std::vector<QPushButton*> tabs_;
    int current_ = -1;
};
