#pragma once
#include "app/core/AppModule.h"

#include <QString>
#include <QWidget>

#include <map>
#include <utility>
#include <vector>

class AppViewModel;
class JobProgressStrip;
class QLabel;
class RefreshCoalescer;
class StatusLineLabel;
class SymbolButton;

// The strip along the bottom of the main window: editing actions wanted in
// every module (commands of the CommandRegistry), the status line of the
// module on screen and the pixel size of the open photo. It keeps
// mirrors of six observed values and refreshes them only when one changes.
class BottomActionBar : public QWidget {
    Q_OBJECT
public:
    explicit BottomActionBar(AppViewModel& appModel, QWidget* parent = nullptr);

    // The mirrors, as shown.
    bool canUndo() const { return canUndo_; }
    bool canRedo() const { return canRedo_; }
    const QString& statusLine() const { return statusLine_; }
    const QString& pixelLabel() const { return pixelLabel_; }
    bool rulersOn() const { return rulersOn_; }
    bool gifReturn() const { return gifReturn_; }
    int refreshCount() const { return refreshCount_; }

    SymbolButton* button(const QString& title) const;
    // The editor's long-work progress and cancel, beside the status line.
    JobProgressStrip* jobProgress() const { return jobProgress_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Observed {
        QString status;
        bool canUndo = false, canRedo = false, gifReturn = false, rulers = false, hasDocument = false;
        AppModule module = AppModule::editor;
        bool operator==(const Observed&) const = default;
    };
    Observed observe() const;
    // The module's own status as it now reads (empty for a module without one).
    QString ownStatus(AppModule module) const;
    // Files what changed since the last look as the status of the module on
    // screen: its own status, or the editor's status line (shared commands
    // report there); coming back to a module starts from its own status.
    void noteStatus();
    void checkObserved();
    void refreshChrome();
    void applyMirrors();
    SymbolButton* addBarButton(const QString& title, const QString& symbol);
    // A button that runs the command; `symbol` replaces the command's own when given.
    SymbolButton* addCommandButton(const char* id, const QString& symbol = {});

    AppViewModel& app_;
    Observed last_;
    RefreshCoalescer* coalescer_ = nullptr;

    bool canUndo_ = false;
    bool canRedo_ = false;
    QString statusLine_ = QStringLiteral("Ready");
    QString pixelLabel_;
    bool rulersOn_ = false;
    bool gifReturn_ = false;
    int refreshCount_ = 0;

    SymbolButton* undo_ = nullptr;
    SymbolButton* redo_ = nullptr;
    SymbolButton* redoTwice_ = nullptr;
    SymbolButton* rulers_ = nullptr;
    SymbolButton* returnToGIF_ = nullptr;
    QLabel* pixelSize_ = nullptr;
    StatusLineLabel* status_ = nullptr;
    JobProgressStrip* jobProgress_ = nullptr;
    QWidget* row_ = nullptr;
    // Every button that runs a command, with its command: disabled in modules it does not act in.
    std::vector<std::pair<SymbolButton*, const char*>> commandButtons_;
    AppModule shown_ = AppModule::editor;
    AppModule statusModule_ = AppModule::editor;
    QString editorStatusSeen_;
    QString ownStatusSeen_;
    // What each module's status line says (the latest of the above while it showed).
    std::map<AppModule, QString> heardIn_;
};
