#pragma once
#include "platform/observation/Binding.h"

#include <QWidget>

#include <vector>

class QAbstractButton;

// A column of choices, each a radio glyph and a title, over a bound index
// (the mode lists of the retouch panels).
class RadioList : public QWidget {
    Q_OBJECT
public:
    RadioList(const QStringList& titles, Binding<int> index, QWidget* parent = nullptr);
    void refresh();
    QAbstractButton* choice(int i) const { return choices_.at(size_t(i)); }
    int selectedIndex() const { return index_.get(); }

private:
    Binding<int> index_;
    std::vector<QAbstractButton*> choices_;
};
