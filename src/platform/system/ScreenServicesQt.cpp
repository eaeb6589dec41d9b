#include "platform/system/ScreenServicesBackends.h"

#include <QColor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

class NoScreenServices final : public ScreenServices {
public:
    void captureScreen(std::function<void(Capture)> done) override {
        done(Capture{Capture::Status::noScreen, {}});
    }
    void pickColor(std::function<void(ColorPick)> done) override {
        ColorPick pick;
        pick.status = ColorPick::Status::noScreen;
        done(pick);
    }
};

// Full-screen loupe over a still of the screen: a click picks the pixel under the pointer,
// Escape or a right click cancels. X11 has no system colour sampler of its own.
class SamplerOverlay final : public QWidget {
public:
    SamplerOverlay(QScreen* screen, QPixmap still, std::function<void(ScreenServices::ColorPick)> done)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
          still_(std::move(still)), done_(std::move(done)) {
        setAttribute(Qt::WA_DeleteOnClose);
        setCursor(Qt::CrossCursor);
        setMouseTracking(true);
        setGeometry(screen->geometry());
        image_ = still_.toImage();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(rect(), still_);
        // Magnified view of the pixels around the pointer.
        const QColor c = colorAt(pointer_);
        const QRect loupe(pointer_ + QPoint(20, 20), QSize(96, 96));
        const QRect source = QRect(devicePoint(pointer_) - QPoint(6, 6), QSize(12, 12));
        p.drawImage(loupe, image_, source);
        p.setPen(QPen(Qt::white, 2));
        p.drawRect(loupe);
        p.fillRect(QRect(loupe.bottomLeft() + QPoint(0, 4), QSize(96, 16)), c);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        pointer_ = e->position().toPoint();
        update();
    }
    void mousePressEvent(QMouseEvent* e) override {
        ScreenServices::ColorPick pick;
        if (e->button() == Qt::LeftButton) {
            const QColor c = colorAt(e->position().toPoint());
            pick.status = ScreenServices::ColorPick::Status::picked;
            pick.red = c.redF();
            pick.green = c.greenF();
            pick.blue = c.blueF();
        }
        finish(pick);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) finish({});
    }
    void closeEvent(QCloseEvent* e) override {
        finish({});
        QWidget::closeEvent(e);
    }

private:
    QPoint devicePoint(QPoint p) const {
        const qreal ratio = still_.devicePixelRatio();
        return QPoint(qRound(p.x() * ratio), qRound(p.y() * ratio));
    }
    QColor colorAt(QPoint p) const {
        const QPoint d = devicePoint(p);
        if (!image_.valid(d)) return Qt::black;
        return image_.pixelColor(d).toRgb();
    }
    void finish(ScreenServices::ColorPick pick) {
        if (!done_) return;
        auto done = std::move(done_);
        done_ = nullptr;
        close();
        done(pick);
    }

    QPixmap still_;
    QImage image_;
    QPoint pointer_;
    std::function<void(ScreenServices::ColorPick)> done_;
};

class QtScreenServices final : public ScreenServices {
public:
    void captureScreen(std::function<void(Capture)> done) override {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return done(Capture{Capture::Status::noScreen, {}});
        const QPixmap shot = screen->grabWindow(0);
        if (shot.isNull()) return done(Capture{Capture::Status::failed, {}});
        done(Capture{Capture::Status::captured, shot.toImage()});
    }
    void pickColor(std::function<void(ColorPick)> done) override {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) {
            ColorPick pick;
            pick.status = ColorPick::Status::noScreen;
            return done(pick);
        }
        auto* overlay = new SamplerOverlay(screen, screen->grabWindow(0), std::move(done));
        overlay->show();
        overlay->activateWindow();
        overlay->grabKeyboard();
    }
};

}  // namespace

std::unique_ptr<ScreenServices> makeNoScreenServices() { return std::make_unique<NoScreenServices>(); }
std::unique_ptr<ScreenServices> makeQtScreenServices() { return std::make_unique<QtScreenServices>(); }
