#pragma once
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "app/editor/session/EditorScreen.h"
class RefreshCoalescer;

// The backdrop behind the canvas: diagonal hatch, checker or solid dark, by
// the editor's background pattern index. Put the canvas inside it with
// hold(), or lay it beneath the canvas in a stack.
class CanvasBackground : public QWidget {
    Q_OBJECT
public:
    explicit CanvasBackground(EditorScreen* appModel, QWidget* parent = nullptr);

    // Makes `content` a child that fills the backdrop.
    void hold(QWidget* content);
    int patternIndex() const;
    // The backdrop where `area` lies (own coordinates): for content that
    // paints every pixel itself, the backdrop round it included.
    void paintArea(QPainter& p, const QRect& area);

signals:
    void lookChanged();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<EditorScreen> appModel_;
    // One band of the pattern, the backdrop's width and a few periods high,
    // repeated down the area: a pixmap of the whole backdrop would hold
    // megabytes for a repeating picture. Redone when the look, width, pixel
    // ratio or the hatch's phase changes.
    QPixmap band_;
    int bandPhase_ = -1;
    int paintedLook_ = -1;
};
