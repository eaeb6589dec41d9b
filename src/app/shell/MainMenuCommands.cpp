#include "app/shell/MainMenuCommands.h"

#include "app/core/registry/AppRegistries.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/CommandScope.h"
#include "app/core/registry/CommandIDs.h"
#include "app/shell/commands/WebPageLink.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

const char kCommandsProperty[] = "quilmar.menuCommands";

// A key without Ctrl, Alt or Meta typed into a text field is text, never a
// menu shortcut (the brush-mask toggle is the bare "S"). Qt's own text
// widgets claim such keys; this also covers any other widget that takes text
// input.
class TextFieldKeyGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        if (key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget != QApplication::focusWidget()) return false;
        if (!widget->testAttribute(Qt::WA_InputMethodEnabled)) return false;
        if (widget->property("readOnly").toBool()) return false;
        event->accept();  // the key goes to the field as text
        return false;
    }
};

void installTextFieldKeyGuard() {
    static QPointer<TextFieldKeyGuard> guard;
    if (guard || !qApp) return;
    guard = new TextFieldKeyGuard(qApp);
    qApp->installEventFilter(guard);
}

}  // namespace

QString MainMenuCommands::webPageAddress() { return WebPageLink::address(); }

void MainMenuCommands::setURLOpener(std::function<bool(const QUrl&)> opener) { WebPageLink::setOpener(std::move(opener)); }

std::vector<MenuRegistry::Menu> MainMenuCommands::layout(const AppViewModel& app) { return app.registries().menus.menuBar(); }


MainMenuCommands* MainMenuCommands::of(const QMenuBar* bar) {
    return bar ? bar->property(kCommandsProperty).value<MainMenuCommands*>() : nullptr;
}

QAction* MainMenuCommands::action(const QString& label) const {
    for (QAction* a : actions_)
        if (a->text() == label) return a;
    return nullptr;
}

void MainMenuCommands::trigger(const QString& label) const {
    if (QAction* a = action(label)) a->trigger();
}

QAction* MainMenuCommands::addItem(QMenu* menu, const CommandRegistry& registry, const MenuEntry& item) {
    const Command* command = registry.find(item.command);
    if (!command) {
        qWarning("MainMenuCommands: no command %s", item.command);
        return nullptr;
    }
    auto* action = menu->addAction(command->title);
    action->setShortcut(command->shortcut);
    action->setMenuRole(QAction::NoRole);
    const char* id = command->id;
    if (item.runsInAction) {
        connect(action, &QAction::triggered, this, [this, id] {
            if (AppViewModel* app = model_ ? model_() : nullptr) app->registries().commands.run(id);
        });
    } else {
        // Runs shortly after the action returns, on the main thread, with the
        // root state object of that moment.
        connect(action, &QAction::triggered, this, [this, id] {
            QTimer::singleShot(0, this, [this, id] {
                if (AppViewModel* app = model_ ? model_() : nullptr) app->registries().commands.run(id);
            });
        });
    }
    if (AppViewModel* app = model_ ? model_() : nullptr) CommandScope::follow(action, id, *app);
    actions_ << action;
    return action;
}

MainMenuCommands::MainMenuCommands(QMenuBar* bar, ModelAccess model, PlatformItems platform, QObject* parent)
    : QObject(parent ? parent : bar), model_(std::move(model)) {
    installTextFieldKeyGuard();
    bar->setProperty(kCommandsProperty, QVariant::fromValue(this));

    // Built once, from what the modules registered with the root state of this moment.
    if (AppViewModel* app = model_ ? model_() : nullptr) {
        for (const MenuRegistry::Menu& spec : layout(*app)) {
            QMenu* m = bar->addMenu(spec.title);
            menus_ << m;
            for (const MenuEntry& item : spec.entries) {
                if (item.command) addItem(m, app->registries().commands, item);
                else m->addSeparator();
            }
        }
    }

    // The platform's standard items, which the system adds to the application menu elsewhere.
    QMenu* file = menus_.isEmpty() ? bar->addMenu(QStringLiteral("File")) : menus_.first();
    if (menus_.isEmpty()) menus_ << file;
    if (platform.showSettings || platform.quit) file->addSeparator();
    if (platform.showSettings) {
        QAction* a = file->addAction(QStringLiteral("Settings") + QChar(0x2026), this, platform.showSettings);
        a->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
        a->setMenuRole(QAction::PreferencesRole);
    }
    if (platform.quit) {
        QAction* a = file->addAction(QStringLiteral("Quit"), this, platform.quit);
        a->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        a->setMenuRole(QAction::QuitRole);
    }
}
