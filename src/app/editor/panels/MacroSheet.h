/*
 * Declares the Save Macro dialog, which edits the shared macro name and saves the pending steps.
 * The dialog holds references, so the state and screen must outlive it.
 */
#pragma once
#include <QDialog>

class EditPanelState;
class EditorScreen;
class ImageEditorViewModel;
class QLabel;
class QLineEdit;
class QPushButton;

// "Save Macro": a name (passed on exactly as typed) for the recorded steps.
class MacroSheet : public QDialog {
    Q_OBJECT
public:
    MacroSheet(EditPanelState& state, EditorScreen& screen, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return name_; }
    QLabel* stepsLabel() const { return steps_; }
    QPushButton* saveButton() const { return save_; }

private:
    void refresh();

    EditPanelState& state_;
    EditorScreen& screen_;
    ImageEditorViewModel& editor_;
    QLineEdit* name_ = nullptr;
    QLabel* steps_ = nullptr;
    QPushButton* save_ = nullptr;
};
