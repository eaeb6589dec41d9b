#pragma once
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <memory>

class AppViewModel;
class Clock;
class ContentView;
class MainTask;
class QMainWindow;

// Process entry: builds the application object, the root state object and the windows.
namespace QuilmarEditorApp {

int run(int argc, char** argv);

// True when the arguments hold "--demo-delivery", "--ui-audit" or "--ui-smoke"
// as a whole argument (exact, case-sensitive, anywhere in the list).
bool automationMode(const QStringList& arguments);

// The files named on the command line (arguments after the program that are
// not options), as file URLs resolved against workingDirectory.
QList<QUrl> openedURLs(const QStringList& arguments, const QString& workingDirectory);

}  // namespace QuilmarEditorApp

// Owns the one AppViewModel of the run, registers the program's canvas
// extensions when it is made, and starts the launch automation once
// launching has finished.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 launchDelayMs = 250;

    explicit AppDelegate(bool automationMode, Clock* clock = nullptr, QObject* parent = nullptr);
    ~AppDelegate() override;

    AppViewModel& appModel() const { return *appModel_; }
    bool automationStarted() const { return automationStarted_; }

    // Brings the program to the front and, the first time only, starts the
    // launch task: a 250 ms wait, then the launch automation.
    void applicationDidFinishLaunching();

    // Shows the settings window, making it on first use.
    void showSettingsWindow();
    QWidget* settingsWindow() const { return settingsWindow_; }

    void setMainWindow(QWidget* window) { mainWindow_ = window; }

signals:
    // The launch task has run the launch automation (or found nothing to run).
    void launchAutomationFinished();

private:
    std::unique_ptr<AppViewModel> appModel_;
    bool automationMode_;
    Clock& clock_;
    bool automationStarted_ = false;
    std::shared_ptr<MainTask> launchTask_;
    QWidget* mainWindow_ = nullptr;
    QWidget* settingsWindow_ = nullptr;
};

// What the main window shows while a launch flag drives an automated run.
class AutomationHostView : public QWidget {
    Q_OBJECT
public:
    explicit AutomationHostView(QWidget* parent = nullptr);
};

// The main window: ContentView, or the placeholder an unattended check shows.
namespace MainWindow {
QMainWindow* create(AppDelegate& delegate, bool automationPlaceholder);
}
