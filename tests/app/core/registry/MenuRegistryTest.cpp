/*
 * Tests MenuRegistry, which collects menu entries that modules contribute in any order and lays
 * them out by position, and ModuleRegistry, which keeps one view factory per AppModule. Declared
 * menus come first in their declared order, and any menu only contributed to follows them. Within
 * a menu, entries sort by position, a separator goes where the hundreds change, and equal
 * positions keep their registration order.
 */
#include "app/core/registry/MenuRegistry.h"
#include "app/core/registry/ModuleRegistry.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A menu as its command ids, separators as "--".
QStringList ids(const std::vector<MenuEntry>& entries) {
    QStringList out;
    // An entry with no command is a separator.
    for (const MenuEntry& e : entries) out << (e.command ? QString::fromLatin1(e.command) : QStringLiteral("--"));
    return out;
}

}  // namespace

// Modules register in any order; the bar keeps the declared menus and sorts
// each menu's entries by position, a separator between hundreds.
TEST(MenuRegistry, LaysOutContributionsByPositionWhateverTheirOrder) {
    MenuRegistry m;
    m.declareMenuBar({QStringLiteral("File"), QStringLiteral("Help")});
    m.addToMenuBar(QStringLiteral("Help"), 100, {"help.privacy"});
    m.addToMenuBar(QStringLiteral("File"), 200, {"file.print"});
    m.addToMenuBar(QStringLiteral("File"), 120, {"file.save"});
    m.addToMenuBar(QStringLiteral("File"), 100, {"file.open"});
    m.addToMenuBar(QStringLiteral("File"), 120, {"file.saveAs"});  // equal positions keep registration order
    m.addToMenuBar(QStringLiteral("Extra"), 100, {"extra.one"});  // undeclared menus follow the declared ones
    const auto bar = m.menuBar();
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_EQ(bar[0].title, QStringLiteral("File"));
    // 100, 120 and 120 share one hundred, so a single separator goes before file.print at 200.
    EXPECT_EQ(ids(bar[0].entries), (QStringList{"file.open", "file.save", "file.saveAs", "--", "file.print"}));
    EXPECT_EQ(ids(bar[1].entries), QStringList{"help.privacy"});
    EXPECT_EQ(bar[2].title, QStringLiteral("Extra"));

    m.addToContextMenu(QStringLiteral("photo"), 300, {"image.rotate"});
    m.addToContextMenu(QStringLiteral("photo"), 100, {"file.new"});
    // Only one separator goes between 100 and 300, even though the 200s are skipped.
    EXPECT_EQ(ids(m.contextMenu(QStringLiteral("photo"))), (QStringList{"file.new", "--", "image.rotate"}));
    // A context menu nothing was added to comes back empty.
    EXPECT_TRUE(m.contextMenu(QStringLiteral("layer")).empty());
}

TEST(ModuleRegistry, BuildsRegisteredViewsAndNothingForOthers) {
    ModuleRegistry r;
    int made = 0;
    // The counter shows that the factory runs only for its own module, and once per makeView call.
    r.registerView(AppModule::batch, [&made](QWidget* parent) {
        ++made;
        return new QWidget(parent);
    });
    EXPECT_TRUE(r.hasView(AppModule::batch));
    EXPECT_FALSE(r.hasView(AppModule::viewer));
    // A module without a view gives null and calls no factory.
    EXPECT_EQ(r.makeView(AppModule::viewer, nullptr), nullptr);
    // Built with no parent, the view belongs to the caller, so the unique_ptr deletes it.
    std::unique_ptr<QWidget> view(r.makeView(AppModule::batch, nullptr));
    EXPECT_NE(view, nullptr);
    EXPECT_EQ(made, 1);
    r.unregisterView(AppModule::batch);
    EXPECT_FALSE(r.hasView(AppModule::batch));
}
