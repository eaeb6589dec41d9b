#pragma once
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "app/core/AppViewModel.h"
class RefreshCoalescer;

// The backdrop behind the canvas: diagonal hatch, checker or solid dark, by
// the editor's background pattern index. Put the canvas inside it with
// hold(), or lay it beneath the canvas in a stack.
class CanvasBackground : public QWidget {
    Q_OBJECT
public:
    explicit CanvasBackground(AppViewModel* appModel, QWidget* parent = nullptr);

    // Makes `content` a child that fills the backdrop.
    void hold(QWidget* content);
    int patternIndex() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<AppViewModel> appModel_;
    // The drawing is redone only when the size, look or pixel ratio changes.
    QPixmap cache_;
    int cachedLook_ = -1;
};
