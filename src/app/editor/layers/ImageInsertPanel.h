#pragma once
#include <QWidget>

class EditorScreen;
class ImageEditorViewModel;
class QPushButton;

// The IMAGE category: another picture from disk as a new image layer, or a
// new blank canvas to start from.
class ImageInsertPanel : public QWidget {
    Q_OBJECT
public:
    explicit ImageInsertPanel(EditorScreen& appModel, QWidget* parent = nullptr);

    QPushButton* insertButton() const { return insert_; }
    QPushButton* blankCanvasButton() const { return blank_; }

private:
    void refresh();

    EditorScreen& screen_;
    ImageEditorViewModel& editor_;
    QPushButton* insert_ = nullptr;
    QPushButton* blank_ = nullptr;
};
