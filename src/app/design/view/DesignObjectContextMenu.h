#pragma once
// The right-click menu of one object on the design page: each item first
// makes the clicked object part of the selection (alone, or added to it for
// the two-object commands), then runs one command of the design state.

#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

class DesignViewModel;
class QMenu;
class QWidget;

namespace DesignObjectContextMenu {

struct Item {
    QString label;
    bool addsToSelection = false;  // else the clicked object becomes the selection
    bool dividerBefore = false;
    bool destructive = false;
    std::function<void(DesignViewModel&)> command;
};

// The 17 items, top to bottom.
const std::vector<Item>& items();
// The selection rule of the item, then its command.
void choose(DesignViewModel& design, const QUuid& objectID, const Item& item);
// A menu of the items for the object; the caller shows it.
QMenu* makeMenu(DesignViewModel& design, const QUuid& objectID, QWidget* parent);

}  // namespace DesignObjectContextMenu
