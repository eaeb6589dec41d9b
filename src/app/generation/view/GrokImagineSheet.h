#pragma once
#include <QDialog>

#include <functional>

class GrokImagineAPI;
class ImageEditorViewModel;
class ShellRequests;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The sheet in which the user keeps the xAI key and turns a prompt into an
// image for the editor. Shows the shared client's state; the key field always
// starts empty and the stored key is never read back into it.
class GrokImagineSheet : public QDialog {
    Q_OBJECT
public:
    GrokImagineSheet(GrokImagineAPI& grok, ImageEditorViewModel& editor, ShellRequests& shell,
                     std::function<void()> closeSheet, QWidget* parent = nullptr);

private:
    void refresh();

    GrokImagineAPI& grok_;
    ImageEditorViewModel& editor_;
    ShellRequests& shell_;
    std::function<void()> closeSheet_;
    QLineEdit* keyField_ = nullptr;
    QCheckBox* showKey_ = nullptr;
    QPushButton* saveKey_ = nullptr;
    QPushButton* clearKey_ = nullptr;
    QLabel* badge_ = nullptr;
    QPlainTextEdit* prompt_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* generate_ = nullptr;
    QProgressBar* busy_ = nullptr;
};
