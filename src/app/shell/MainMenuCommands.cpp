#include "app/shell/MainMenuCommands.h"

#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/core/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

const char kCommandsProperty[] = "quilmar.menuCommands";

std::function<bool(const QUrl&)>& urlOpener() {
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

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

QString withoutEllipsis(QString label) {
    if (label.endsWith(QChar(0x2026))) label.chop(1);
    return label;
}

// A quarter turn or mirror of the photo, placed so its extent keeps its
// bottom-left corner. The matrices hold only 0 and ±1 and whole-pixel
// offsets, so every output pixel centre lands exactly on a source pixel
// centre: the turn moves pixels without resampling them.
void reorient(ImageEditorViewModel& editor, imaging::AffineTransform (*makeTransform)(const imaging::Rect&)) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source || source->isEmpty()) return;
    const imaging::Image turned = imaging::affineTransform(*source, makeTransform(source->extent()));
    editor.replaceWorkingImage(turned, true);
    // The adjustments go back to their defaults without an adjustment step;
    // the undo step just made keeps the ones that were in force.
    editor.resetAdjustmentsAfterCommit();
}

imaging::AffineTransform quarterTurnLeft(const imaging::Rect& e) {
    // (x, y) → (−y, x), then back onto the old corner.
    return {0, 1, -1, 0, e.x + e.y + e.height, e.y - e.x};
}

imaging::AffineTransform quarterTurnRight(const imaging::Rect& e) {
    // (x, y) → (y, −x), then back onto the old corner.
    return {0, -1, 1, 0, e.x - e.y, e.x + e.y + e.width};
}

imaging::AffineTransform mirrorLeftRight(const imaging::Rect& e) {
    // x → w − x: an extent that starts at x = 0 keeps its place.
    return {-1, 0, 0, 1, e.width, 0};
}

}  // namespace

QString MainMenuCommands::webPageAddress() { return QStringLiteral("https://quilmar-studio.example/"); }

void MainMenuCommands::setURLOpener(std::function<bool(const QUrl&)> opener) {
    urlOpener() = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void MainMenuCommands::rotateLeft(ImageEditorViewModel& editor) { reorient(editor, quarterTurnLeft); }
void MainMenuCommands::rotateRight(ImageEditorViewModel& editor) { reorient(editor, quarterTurnRight); }
void MainMenuCommands::flipHorizontal(ImageEditorViewModel& editor) { reorient(editor, mirrorLeftRight); }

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

QAction* MainMenuCommands::addItem(QMenu* menu, const QString& label, const QKeySequence& shortcut,
                                   std::function<void(AppViewModel&)> work) {
    auto* action = menu->addAction(label);
    action->setShortcut(shortcut);
    action->setMenuRole(QAction::NoRole);
    // Runs shortly after the action returns, on the main thread, with the
    // root state object of that moment.
    connect(action, &QAction::triggered, this, [this, work] {
        QTimer::singleShot(0, this, [this, work] {
            if (AppViewModel* app = model_ ? model_() : nullptr) work(*app);
        });
    });
    actions_ << action;
    return action;
}

MainMenuCommands::MainMenuCommands(QMenuBar* bar, ModelAccess model, PlatformItems platform, QObject* parent)
    : QObject(parent ? parent : bar), model_(std::move(model)) {
    installTextFieldKeyGuard();
    bar->setProperty(kCommandsProperty, QVariant::fromValue(this));

    // Operations the editor does not offer yet say so in its status line.
    auto notYet = [](const QString& label) {
        return [label](AppViewModel& app) {
            app.editor->statusText = withoutEllipsis(label) + QStringLiteral(" is not available yet");
        };
    };
    auto menu = [&](const QString& title) {
        QMenu* m = bar->addMenu(title);
        menus_ << m;
        return m;
    };
    const QString ellipsis(QChar(0x2026));

    // File
    QMenu* file = menu(QStringLiteral("File"));
    addItem(file, QStringLiteral("Open") + ellipsis, QKeySequence(QStringLiteral("Ctrl+O")), [](AppViewModel& app) { app.openImage(); });
    addItem(file, QStringLiteral("Open Project") + ellipsis, QKeySequence(QStringLiteral("Ctrl+Alt+O")),
            [](AppViewModel& app) { app.editor->openProject(); });
    addItem(file, QStringLiteral("Save"), QKeySequence(QStringLiteral("Ctrl+S")), [](AppViewModel& app) { app.saveImage(); });
    addItem(file, QStringLiteral("Save Project") + ellipsis, QKeySequence(QStringLiteral("Ctrl+Alt+Shift+S")),
            [](AppViewModel& app) { app.editor->saveProject(); });
    addItem(file, QStringLiteral("Export") + ellipsis, QKeySequence(QStringLiteral("Ctrl+Shift+E")),
            [](AppViewModel& app) { app.editor->exportCurrentImage(QStringLiteral("image/png"), 0.92); });
    file->addSeparator();
    addItem(file, QStringLiteral("Print") + ellipsis, QKeySequence(QStringLiteral("Ctrl+P")),
            notYet(QStringLiteral("Print") + ellipsis));
    // The platform's standard items, which the system adds to the application menu elsewhere.
    if (platform.showSettings || platform.quit) file->addSeparator();
    if (platform.showSettings) {
        QAction* a = file->addAction(QStringLiteral("Settings") + ellipsis, this, platform.showSettings);
        a->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
        a->setMenuRole(QAction::PreferencesRole);
    }
    if (platform.quit) {
        QAction* a = file->addAction(QStringLiteral("Quit"), this, platform.quit);
        a->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        a->setMenuRole(QAction::QuitRole);
    }

    // Edit: undo and redo, then the text-in-photo items
    QMenu* edit = menu(QStringLiteral("Edit"));
    addItem(edit, QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")), [](AppViewModel& app) { app.editor->undo(); });
    addItem(edit, QStringLiteral("Redo"), QKeySequence(QStringLiteral("Ctrl+Shift+Z")), [](AppViewModel& app) { app.editor->redo(); });
    edit->addSeparator();
    addItem(edit, QStringLiteral("Select Text in Photo"), QKeySequence(QStringLiteral("Ctrl+Shift+T")),
            notYet(QStringLiteral("Select Text in Photo")));
    addItem(edit, QStringLiteral("Edit Text in Photo") + ellipsis, {}, notYet(QStringLiteral("Edit Text in Photo") + ellipsis));
    addItem(edit, QStringLiteral("Copy Text From Photo"), {}, notYet(QStringLiteral("Copy Text From Photo")));
    edit->addSeparator();
    addItem(edit, QStringLiteral("Straighten") + ellipsis, {}, notYet(QStringLiteral("Straighten") + ellipsis));

    // Image
    QMenu* image = menu(QStringLiteral("Image"));
    addItem(image, QStringLiteral("Rotate Left"), QKeySequence(QStringLiteral("Ctrl+Alt+L")),
            [](AppViewModel& app) { rotateLeft(*app.editor); });
    addItem(image, QStringLiteral("Rotate Right"), QKeySequence(QStringLiteral("Ctrl+Alt+R")),
            [](AppViewModel& app) { rotateRight(*app.editor); });
    addItem(image, QStringLiteral("Flip Horizontal"), {}, [](AppViewModel& app) { flipHorizontal(*app.editor); });
    image->addSeparator();
    addItem(image, QStringLiteral("Cut Out AI"), {}, notYet(QStringLiteral("Cut Out AI")));
    addItem(image, QStringLiteral("Remove Background"), {}, notYet(QStringLiteral("Remove Background")));

    // Tools
    QMenu* tools = menu(QStringLiteral("Tools"));
    addItem(tools, QStringLiteral("Screen Capture"), QKeySequence(QStringLiteral("Ctrl+Shift+3")), [](AppViewModel& app) { app.captureScreenToEditor(); });
    addItem(tools, QStringLiteral("Color Picker"), QKeySequence(QStringLiteral("Ctrl+Alt+Shift+C")), [](AppViewModel& app) { app.sampleColorToPasteboard(); });
    addItem(tools, QStringLiteral("Rename") + ellipsis, {}, [](AppViewModel& app) { app.beginRenameCurrentFile(); });
    tools->addSeparator();
    addItem(tools, QStringLiteral("Grok Imagine") + ellipsis, QKeySequence(QStringLiteral("Ctrl+Shift+G")),
            [](AppViewModel& app) { app.showGrokImagine = true; });
    addItem(tools, QStringLiteral("Expand Canvas to Fit Layers"), {}, notYet(QStringLiteral("Expand Canvas to Fit Layers")));

    // View
    QMenu* view = menu(QStringLiteral("View"));
    for (CanvasViewMode mode : {CanvasViewMode::fit, CanvasViewMode::fill, CanvasViewMode::actual})
        addItem(view, title(mode), {}, [mode](AppViewModel& app) { app.canvasViewMode = mode; });
    view->addSeparator();
    addItem(view, QStringLiteral("Toggle Rulers"), QKeySequence(QStringLiteral("Ctrl+Shift+R")), [](AppViewModel& app) {
        app.showCanvasRulers.mutate([](bool& on) { on = !on; });
        app.editor->statusText = app.showCanvasRulers() ? QStringLiteral("Rulers on (image pixels)") : QStringLiteral("Rulers off");
    });
    addItem(view, QStringLiteral("Toggle Inspector"), QKeySequence(QStringLiteral("Ctrl+Alt+I")),
            [](AppViewModel& app) { app.isInspectorVisible.mutate([](bool& on) { on = !on; }); });
    view->addSeparator();
    addItem(view, QStringLiteral("Toggle Brush Mask"), QKeySequence(Qt::Key_S), [](AppViewModel& app) {
        ImageEditorViewModel& editor = *app.editor;
        editor.masks().showBrushMask.mutate([](bool& on) { on = !on; });
        editor.statusText = editor.masks().showBrushMask() ? QStringLiteral("Brush mask visible (S)") : QStringLiteral("Brush mask hidden (S)");
    });

    // Help
    QMenu* help = menu(QStringLiteral("Help"));
    addItem(help, QStringLiteral("Privacy Policy") + ellipsis, {}, [](AppViewModel& app) { app.showPrivacyPolicy = true; });
    // This one works inside the action itself.
    QAction* web = help->addAction(QStringLiteral("Quilmar Studio on the Web"));
    web->setMenuRole(QAction::NoRole);
    connect(web, &QAction::triggered, this, [] {
        const QUrl url(webPageAddress(), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty()) urlOpener()(url);
    });
    actions_ << web;
}
