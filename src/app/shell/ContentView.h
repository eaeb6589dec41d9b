#pragma once
#include "app/core/AppModule.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class AppViewModel;
class BottomActionBar;
class ImageDropDelegate;
class SheetHost;
class TopModuleBar;
class QUrl;

// The main window's content: the module bar, the view of the selected module
// and the bottom action bar, over the whole of which files can be dropped. It
// presents the sheets whose flags are raised and opens URLs handed to it.
class ContentView : public QWidget {
    Q_OBJECT
public:
    explicit ContentView(AppViewModel& appModel, QWidget* parent = nullptr);
    ~ContentView() override;

    // A URL the system (or the command line) asks the program to open.
    void openURL(const QUrl& url);

    AppViewModel& appModel() const { return app_; }
    AppModule shownModule() const { return shownModule_; }
    QWidget* moduleView() const { return moduleView_; }
    TopModuleBar* moduleBar() const { return moduleBar_; }
    BottomActionBar* actionBar() const { return actionBar_; }
    // What the module lays over the window's bottom edge (null: nothing).
    QWidget* chrome(AppModule module) const;
    SheetHost* sheetHost() const { return sheets_; }
    ImageDropDelegate& dropDelegate() const { return *drop_; }
    bool isDropTargeted() const { return isDropTargeted_; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    void onAppChanged();
    void showModule(AppModule module);
    void setDropTargeted(bool on);
    void placeFloatingSheet();

    AppViewModel& app_;
    AppModule shownModule_;
    TopModuleBar* moduleBar_ = nullptr;
    QWidget* moduleArea_ = nullptr;
    QWidget* moduleView_ = nullptr;
    // Each module's view, built on its first visit and kept (hidden) while
    // another module shows, so it comes back as it was left.
    std::map<AppModule, QPointer<QWidget>> keptViews_;
    std::vector<std::pair<AppModule, QWidget*>> chromes_;
    BottomActionBar* actionBar_ = nullptr;
    QWidget* dropFrame_ = nullptr;
    SheetHost* sheets_ = nullptr;
    std::unique_ptr<ImageDropDelegate> drop_;
    bool isDropTargeted_ = false;
};
