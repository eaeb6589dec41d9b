#include "app/shell/QuilmarEditorApp.h"

#include "app/core/widgets/KeyboardFocusRing.h"
#include "app/core/widgets/ScreenFit.h"
#include "app/core/widgets/WheelNeedsFocus.h"

#include "app/shell/LaunchAutomation.h"
#include "app/core/KVTheme.h"
#include "app/shell/AppViewModel.h"
#include "app/core/AppActions.h"
#include "app/core/ReplaceWorkQuestion.h"
#include "app/shell/ContentView.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/shell/MainMenuCommands.h"
#include "app/shell/QuitQuestion.h"
#include "app/shell/SettingsView.h"
#include "app/shell/UnsavedEditsPrompt.h"
#include "app/shell/WindowShortcuts.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/studio3d/Studio3DModule.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/MainTask.h"
#include "platform/system/UserDefaults.h"
#include "platform/ui/TextStyle.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace QuilmarEditorApp {

bool automationMode(const QStringList& arguments) {
    for (const char* flag : {"--demo-delivery", "--ui-audit", "--ui-smoke"})
        if (arguments.contains(QString::fromLatin1(flag), Qt::CaseSensitive)) return true;
    return false;
}

QList<QUrl> openedURLs(const QStringList& arguments, const QString& workingDirectory) {
    QList<QUrl> urls;
    const QDir base(workingDirectory);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a.isEmpty() || a.startsWith(QLatin1Char('-'))) continue;
        const QUrl asUrl(a);
        if (asUrl.isLocalFile()) {
            urls << asUrl;
        } else {
            urls << QUrl::fromLocalFile(QDir::cleanPath(base.absoluteFilePath(a)));
        }
    }
    return urls;
}

namespace {

QStringList rawArguments(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return args;
}

}  // namespace

int run(int argc, char** argv) {
    // main() has already chosen the platform (off-screen for launch flags without a display).
    const QStringList arguments = rawArguments(argc, argv);
    const bool automation = automationMode(arguments);
    if (automation) {
        // A run that cannot start ends here, before any window, setting or folder exists.
        const LaunchAutomation::LaunchRequest request =
            LaunchAutomation::parse(arguments, QDir::homePath(), QDir::currentPath());
        if (const QString problem = LaunchAutomation::usageProblem(request); !problem.isEmpty()) {
            std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
            return LaunchAutomation::exitUsage;
        }
        // Before anything reads a setting: an automated run keeps its own.
        LaunchAutomation::useOwnSettingsLocation(request);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuilmarStudio"));
    QApplication::setApplicationDisplayName(AppViewModel::appDisplayName());
    DarkAppearance::apply(app);

    // The delegate and its root state object exist before any window content.
    AppDelegate delegate(automation);
    // The self-audit and the demonstration photograph the screens they drive,
    // so their window shows the real content; the smoke check keeps the placeholder.
    const bool placeholder = automation && arguments.contains(QStringLiteral("--ui-smoke"));
    QMainWindow* window = MainWindow::create(delegate, placeholder);
    delegate.setMainWindow(window);
    window->show();

    if (!automation) {
        if (auto* content = qobject_cast<ContentView*>(window->centralWidget())) {
            const QList<QUrl> urls = openedURLs(QCoreApplication::arguments(), QDir::currentPath());
            QTimer::singleShot(0, content, [content, urls] {
                for (const QUrl& u : urls) content->openURL(u);
            });
        }
    }
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });

    const int rc = app.exec();
    delete window;
    return rc;
}

}  // namespace QuilmarEditorApp

// ---------------------------------------------------------------------------

AppDelegate::AppDelegate(bool automationMode, Clock* clock, QObject* parent)
    : QObject(parent),
      appModel_(std::make_unique<AppViewModel>()),
      automationMode_(automationMode),
      clock_(clock ? *clock : Clock::system()) {
    // The root state registered every module (the editor's canvas overlays,
    // drags and menus among them) before any window content.
    // An automated run never stops to ask.
    if (!automationMode_) {
        appModel_->setUnsavedEditsPrompt([app = appModel_.get()](const QString& photoName) {
            return UnsavedEditsPrompt::ask(photoName, OutputOps::flatSaveLeavesOut(*app->editor),
                                           app->editor->lookIsInAFile());
        });
        QuitQuestion::setPrompt([app = appModel_.get()](const std::optional<QString>& photoName,
                                                        const QStringList& otherWork) {
            return UnsavedEditsPrompt::askBeforeQuitting(photoName, otherWork,
                                                         OutputOps::flatSaveLeavesOut(*app->editor),
                                                         app->editor->lookIsInAFile());
        });
        ReplaceWorkQuestion::setAsker([](const ReplaceWorkQuestion::Question& q) {
            QMessageBox box(QMessageBox::Information, AppViewModel::appDisplayName(), q.title, QMessageBox::NoButton,
                            QApplication::activeWindow());
            box.setObjectName(QStringLiteral("replaceWorkQuestion"));
            box.setInformativeText(q.text);
            QPushButton* go = box.addButton(q.action, QMessageBox::AcceptRole);
            box.addButton(QMessageBox::Cancel);
            box.setDefaultButton(go);
            box.exec();
            return box.clickedButton() == go;
        });
    }
}

AppDelegate::~AppDelegate() {
    // The question's dialog belongs to this run's window.
    if (!automationMode_) {
        ReplaceWorkQuestion::setAsker({});
        QuitQuestion::setPrompt({});
    }
    launchTask_.reset();
    delete settingsWindow_;
}

void AppDelegate::applicationDidFinishLaunching() {
    // Said once: a settings store that had to be mended on the way in.
    if (const QString notice = UserDefaults::standard().takeNotice(); !notice.isEmpty())
        appModel_->editor->statusText = notice;
    if (mainWindow_) {
        mainWindow_->raise();
        mainWindow_->activateWindow();
    }
    if (automationStarted_) return;
    automationStarted_ = true;
    launchTask_ = MainTask::create(clock_, this);
    launchTask_->sleep(launchDelayMs, [this](bool /*endedEarly: a cut-short wait still runs the automation*/) {
        LaunchAutomation::runIfNeeded(*appModel_);
        emit launchAutomationFinished();
    });
}

void AppDelegate::showSettingsWindow() {
    if (!settingsWindow_) {
        auto* w = new QWidget(nullptr, Qt::Window);
        w->setObjectName(QStringLiteral("SettingsWindow"));
        w->setWindowTitle(QStringLiteral("Settings"));
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        if (automationMode_) {
            // An automated run drives the root state object, not this window.
            auto* label = new QLabel(QStringLiteral("Automation"), w);
            label->setAlignment(Qt::AlignCenter);
            col->addWidget(label);
            w->resize(480, 320);
        } else {
            col->addWidget(new SettingsView(*appModel_, w));
            col->setSizeConstraint(QLayout::SetFixedSize);
        }
        // Escape closes it, as it closes any window of settings.
        auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), w);
        QObject::connect(close, &QShortcut::activated, w, &QWidget::close);
        settingsWindow_ = w;
    }
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
}

// ---------------------------------------------------------------------------

AutomationHostView::AutomationHostView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AutomationHostView"));
    setMinimumSize(1000, 640);
    // Drawn in the theme's own colours, not the application palette, so the
    // placeholder reads the same as the rest of the dark window whatever style is active.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, KVTheme::bg());
    pal.setColor(QPalette::WindowText, KVTheme::text());
    setPalette(pal);

    auto* col = new QVBoxLayout(this);
    col->setSpacing(8);
    col->addStretch(1);
    auto* name = new QLabel(QStringLiteral("Quilmar Studio"), this);
    name->setObjectName(QStringLiteral("automationTitle"));
    QFont f = TextStyle::font(TextRole::title2);
    f.setBold(true);
    name->setFont(f);
    name->setAlignment(Qt::AlignCenter);
    auto* host = new QLabel(QStringLiteral("Automation host"), this);
    host->setObjectName(QStringLiteral("automationCaption"));
    host->setFont(TextStyle::font(TextRole::caption));
    host->setAlignment(Qt::AlignCenter);
    QPalette dim = host->palette();
    dim.setColor(QPalette::WindowText, KVTheme::textDim());
    host->setPalette(dim);
    col->addWidget(name);
    col->addWidget(host);
    col->addStretch(1);
}

// ---------------------------------------------------------------------------

namespace MainWindow {

QMainWindow* create(AppDelegate& delegate, bool automationPlaceholder) {
    wheelNeedsFocusEverywhere();
    ScreenFit::fitEveryWindow();
    keyboardFocusRingEverywhere();
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("MainWindow"));
    window->setWindowTitle(AppViewModel::appDisplayName());
    if (automationPlaceholder) {
        // The automation drives the root state object directly; no view observes it.
        window->setCentralWidget(new AutomationHostView(window));
    } else {
        window->setCentralWidget(new ContentView(delegate.appModel(), window));
        // Before the first show: the 3D Studio's arrival keeps the window as it is (maximised, say).
        readyWindowForTheViewport(window);
    }
    // The default size where the screen holds it; within the screen's available area where not.
    ScreenFit::sizeWithin(window, QSize(1380, 860));
    MainMenuCommands::PlatformItems platform;
    platform.showSettings = [&delegate] { delegate.showSettingsWindow(); };
    AppActions::setShowSettingsWindowHandler([&delegate] { delegate.showSettingsWindow(); });
    platform.quit = [&delegate, window] {
        // One question per quit: the window's own close must not ask it again.
        QuitQuestion::leaveProgramThen(delegate.appModel(), [window = QPointer<QMainWindow>(window)] {
            if (window && !UnsavedEditsPrompt::closeAnswered(window)) return;
            QCoreApplication::quit();
        });
    };
    new MainMenuCommands(window->menuBar(), [&delegate] { return &delegate.appModel(); }, platform, window);
    // After the menu bar: the keys it binds are not bound twice.
    WindowShortcuts::bind(window, [&delegate] { return &delegate.appModel(); });
    UnsavedEditsPrompt::guardClosing(window, delegate.appModel());
    return window;
}

}  // namespace MainWindow
