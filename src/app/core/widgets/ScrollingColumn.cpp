/*
 * Builds a column that scrolls vertically. A margin-free outer layout on the owner holds one
 * frameless scroll area, and the area's content widget carries a top-aligned column with the given
 * margins and spacing 14.
 */
#include "app/core/widgets/ScrollingColumn.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

ScrollingColumn addScrollingColumn(QWidget* owner, const QMargins& margins, Qt::ScrollBarPolicy vertical) {
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(owner);
    // Resizable, so the content widget takes the area's width and height. With the horizontal bar
    // always off, content never scrolls sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(vertical);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(margins);
    column->setSpacing(14);
    column->setAlignment(Qt::AlignTop);
    return {scroll, content, column};
}
