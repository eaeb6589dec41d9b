#pragma once
#include <QPointer>
#include <QWidget>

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

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QPointer<EditorScreen> appModel_;
    QPushButton* openButton_ = nullptr;
};
