#pragma once
#include <QToolBar>

#include <utility>
#include <vector>

class AppViewModel;
class QAbstractButton;
class QAction;
class QButtonGroup;
struct Command;

// Toolbar content a window may attach: file commands, the canvas view-mode picker, and
// image and panel commands. No window attaches it today; the main window's bars carry
// the same commands. Every control runs a command of the CommandRegistry and is
// enabled while that command is.
class MainToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit MainToolbar(AppViewModel& appModel, QWidget* parent = nullptr);

    QAction* openAction() const { return open_; }
    QAction* saveAction() const { return save_; }
    QAction* exportAction() const { return export_; }
    QWidget* viewModePicker() const { return picker_; }
    QAbstractButton* viewModeButton(int index) const;
    QAction* rotateLeftAction() const { return rotateLeft_; }
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    QAction* inspectorAction() const { return inspector_; }

private:
    QAction* commandButton(const char* id, const QString& label = {});
    void refresh();

    AppViewModel& appModel_;
    std::vector<std::pair<QAction*, const Command*>> commandActions_;
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    QAction* export_ = nullptr;
    QWidget* picker_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QAction* rotateLeft_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* inspector_ = nullptr;
};
