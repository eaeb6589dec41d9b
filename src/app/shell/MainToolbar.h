#pragma once
#include <QToolBar>

class AppViewModel;
class QAbstractButton;
class QAction;
class QButtonGroup;

// Toolbar content a window may attach: file commands, the canvas view-mode picker, and
// image and panel commands. No window attaches it today; the main window's bars carry
// the same commands.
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

    // Turns the picture 90° counter-clockwise as one undo step and resets the adjustments.
    static void rotateLeft(AppViewModel& appModel);

private:
    void refresh();

    AppViewModel& appModel_;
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
