#pragma once
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include "app/core/registry/MenuRegistry.h"

#include <functional>
#include <vector>

class AppViewModel;
class CommandRegistry;
class QAction;
class QMenu;
class QMenuBar;

// The menu bar of the main window: File, Edit, Image, Tools, View and Help.
// Each item is a command of the CommandRegistry; it reads the root state
// object when it runs, in a main-thread task started by the item, so the
// action returns at once. No item is relabelled or checked; an item is disabled
// only while the module on screen is not one its command acts in (CommandScope).
//
// A view that offers one of these commands with the same shortcut (the print
// lab's Print, ⌘P) must not register the shortcut again: two actions sharing
// a shortcut in one window both stop working. It calls trigger() instead.
class MainMenuCommands : public QObject {
    Q_OBJECT
public:
    using ModelAccess = std::function<AppViewModel*()>;
    // What the platform standard items of the File menu do (open the settings
    // window, quit); empty functions leave those items out.
    struct PlatformItems {
        std::function<void()> showSettings;
        std::function<void()> quit;
    };

    MainMenuCommands(QMenuBar* bar, ModelAccess model, PlatformItems platform = {}, QObject* parent = nullptr);

    // The menu commands of a window's menu bar, or null.
    static MainMenuCommands* of(const QMenuBar* bar);

    // Items by English label (with "…" where the label has one), in menu order.
    QAction* action(const QString& label) const;
    const QList<QAction*>& actions() const { return actions_; }
    const QList<QMenu*>& menus() const { return menus_; }
    // Chooses the item as the menu would.
    void trigger(const QString& label) const;

    // The address "Quilmar Studio on the Web" opens.
    static QString webPageAddress();
    // Opens a web page in the default browser; tests replace it.
    static void setURLOpener(std::function<bool(const class QUrl&)> opener);

    // The menus and their items by command id, in order, as the modules
    // registered them; an entry without a command is a separator.
    static std::vector<MenuRegistry::Menu> layout(const AppViewModel& app);

private:
    QAction* addItem(QMenu* menu, const CommandRegistry& registry, const MenuEntry& item);

    ModelAccess model_;
    QList<QMenu*> menus_;
    QList<QAction*> actions_;
};
