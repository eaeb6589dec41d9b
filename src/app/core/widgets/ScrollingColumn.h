#pragma once
// The layout shared by the long text pages (settings, notes, policy): one
// frameless column that scrolls vertically and fills its owner edge to edge.

#include <QMargins>
#include <Qt>

class QScrollArea;
class QVBoxLayout;
class QWidget;

struct ScrollingColumn {
    QScrollArea* scroll;
    QWidget* content;     // hand to scroll->setWidget once filled
    QVBoxLayout* column;  // spacing 14, aligned to the top
};

ScrollingColumn addScrollingColumn(QWidget* owner, const QMargins& margins,
                                   Qt::ScrollBarPolicy vertical = Qt::ScrollBarAsNeeded);
