#pragma once
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "app/editor/session/EditorScreen.h"
class QLabel;
class QSlider;
class SymbolButton;

// The thumbnail of the photo with a frame that follows the canvas zoom and
// pan; a click on it sets the pan.
class CanvasMiniNavigator : public QWidget {
    Q_OBJECT
public:
    explicit CanvasMiniNavigator(EditorScreen* appModel, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {160, 100}; }
    // The accent frame: the part of the photo on the canvas, over the thumbnail.
    QRectF frameRect() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPointer<EditorScreen> appModel_;
    // Scaled once per preview, not per paint.
    qint64 thumbKey_ = 0;
    QSize thumbFor_;
    QImage thumb_;
};

// Zoom and display controls shown above the bottom bar while the editor is
// the selected module, with the mini-navigator above them.
class CanvasChromeBar : public QWidget {
    Q_OBJECT
public:
    explicit CanvasChromeBar(EditorScreen* appModel, QWidget* parent = nullptr);

    bool showNavigator() const { return showNavigator_; }
    CanvasMiniNavigator* navigator() const { return navigator_; }
    QSlider* zoomSlider() const { return slider_; }
    QLabel* percentLabel() const { return percent_; }

    // Slider positions are zoom × 1000 so the range 0.05…64 moves smoothly.
    static int sliderValue(double zoom);
    static double zoomForSlider(int value);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void refresh();

    QPointer<EditorScreen> appModel_;
    bool showNavigator_ = true;
    QWidget* navigatorFrame_ = nullptr;
    CanvasMiniNavigator* navigator_ = nullptr;
    SymbolButton* navigatorToggle_ = nullptr;
    QLabel* percent_ = nullptr;
    QSlider* slider_ = nullptr;
};
