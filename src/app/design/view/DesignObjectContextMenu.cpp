/*
 * Holds one static table of menu items, each with a label, selection rule, divider flag,
 * destructive flag and command. choose() applies the selection rule and then runs the command.
 * makeMenu() builds a menu whose actions each call choose() for the clicked object.
 */
#include "app/design/view/DesignObjectContextMenu.h"

#include "app/design/ops/DesignViewModel.h"

#include <QMenu>

namespace DesignObjectContextMenu {

const std::vector<Item>& items() {
    using D = DesignViewModel;
    // Fields are label, addsToSelection, dividerBefore, destructive and command. Only Vessara
    // Inside and Fit Text to Path add to the selection. Dividers come before Bring to Front, Align
    // Center Page and Union, and only Delete is destructive.
    static const std::vector<Item> all = {
        {QStringLiteral("Duplicate"), false, false, false, [](D& d) { d.duplicateSelection(); }},
        {QStringLiteral("Delete"), false, false, true, [](D& d) { d.deleteSelection(); }},
        {QStringLiteral("Bring to Front"), false, true, false, [](D& d) { d.bringSelectionToFront(); }},
        {QStringLiteral("Send to Back"), false, false, false, [](D& d) { d.sendSelectionToBack(); }},
        {QStringLiteral("Align Center Page"), false, true, false, [](D& d) { d.alignSelectionToPageCenter(); }},
        {QStringLiteral("Convert to Curves"), false, false, false, [](D& d) { d.convertSelectionToCurves(); }},
        {QStringLiteral("Add Guideline Through Center"), false, false, false,
         [](D& d) { d.addGuidelineThroughSelectionCenter(); }},
        {QStringLiteral("Union"), false, true, false, [](D& d) { d.booleanUnionSelection(); }},
        {QStringLiteral("Intersect"), false, false, false, [](D& d) { d.booleanIntersectSelection(); }},
        {QStringLiteral("Difference"), false, false, false, [](D& d) { d.booleanDifferenceSelection(); }},
        {QStringLiteral("Vessara Inside"), true, false, false, [](D& d) { d.vessaraSelection(); }},
        {QStringLiteral("Extract Vessara"), false, false, false, [](D& d) { d.extractVessaraSelection(); }},
        {QStringLiteral("Apply Perspective"), false, false, false, [](D& d) { d.applyPerspectiveSelection(0.22); }},
        {QStringLiteral("Fit Text to Path"), true, false, false, [](D& d) { d.fitTextToPathSelection(); }},
        {QStringLiteral("Envelope Distort"), false, false, false, [](D& d) { d.applyEnvelopeSelection(0.18); }},
        {QStringLiteral("Mirror Horizontal"), false, false, false, [](D& d) { d.mirrorSelection(true); }},
        {QStringLiteral("Mirror Vertical"), false, false, false, [](D& d) { d.mirrorSelection(false); }},
    };
    return all;
}

void choose(DesignViewModel& design, const QUuid& objectID, const Item& item) {
    QSet<QUuid> ids = design.selectedIDs();
    // The selection is untouched when the clicked object is already in it. For example, with A and
    // B selected, right-clicking C makes the selection {C} for Duplicate and {A,B,C} for Fit Text
    // to Path, while right-clicking A keeps {A,B}.
    if (!ids.contains(objectID)) {
        if (item.addsToSelection) ids.insert(objectID);
        else ids = QSet<QUuid>{objectID};
        design.selection().selectedIDs = ids;
    }
    item.command(design);
}

QMenu* makeMenu(DesignViewModel& design, const QUuid& objectID, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("designObjectContextMenu"));
    for (const Item& item : items()) {
        if (item.dividerBefore) menu->addSeparator();
        QAction* action = menu->addAction(item.label);
        // The pointer refers into the static table, which outlives any menu. The design is
        // captured by reference, so it must outlive the menu.
        const Item* it = &item;
        // Using the menu as the context object ends the connection when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, menu, [&design, objectID, it] { choose(design, objectID, *it); });
    }
    return menu;
}

}  // namespace DesignObjectContextMenu
