#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>

#include "app/editor/session/EditorScreen.h"
class QPushButton;

// What the canvas shows with no photo: an invitation to open one.
class CanvasEmptyState : public QWidget {
    Q_OBJECT
public:
    explicit CanvasEmptyState(EditorScreen* appModel, QWidget* parent = nullptr);

    static QString headline();
    static QString hint();
    static QString buttonTitle();

    QPushButton* openButton() const { return openButton_; }
    // What the open button does instead of the shell's open (a module that
    // keeps the photo on its own screen); empty: the shell's.
    void setOpenAction(std::function<void()> action) { openAction_ = std::move(action); }

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QPointer<EditorScreen> appModel_;
    QPushButton* openButton_ = nullptr;
    std::function<void()> openAction_;
};
