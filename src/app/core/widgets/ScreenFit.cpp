#include "app/core/widgets/ScreenFit.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// Before the window manager has framed the first window its frame is
// unknown: room for a title bar and thin borders.
const QMargins kFrameAllowance(4, 32, 4, 6);

bool framed(const QWidget* window) {
    return !(window->windowFlags() & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint));
}

// The frame a shown window has; for one not shown yet, the frame another
// shown window of the program has (none when no window manager frames them).
std::optional<QMargins> knownFrameOf(const QWidget* window) {
    if (!framed(window)) return QMargins();
    if (const QWindow* handle = window->windowHandle(); handle && window->isVisible() && !handle->frameMargins().isNull())
        return handle->frameMargins();
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && framed(other) && other->windowHandle() &&
            other->windowType() != Qt::Popup && other->windowType() != Qt::ToolTip)
            return other->windowHandle()->frameMargins();
    return std::nullopt;
}

QMargins frameOf(const QWidget* window) { return knownFrameOf(window).value_or(kFrameAllowance); }

// Offscreen and minimal platforms have a made-up screen: windows keep the size they ask for.
bool screensAreReal() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QScreen* screenOf(const QWidget* window) {
    if (QScreen* s = window->screen()) return s;
    return QGuiApplication::primaryScreen();
}

// Windows the rule leaves alone: menus, tips, pop-ups, full-screen overlays.
bool fitsItself(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop) return true;
    if (w->windowFlags() & Qt::BypassWindowManagerHint) return true;
    return bool(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// Windows whose content may go into a scroll area: our own dialogs and
// windows, not the platform's message boxes and file dialogs.
bool mayScroll(const QWidget* w) {
    if (qobject_cast<const QMainWindow*>(w) || qobject_cast<const QMessageBox*>(w) ||
        qobject_cast<const QFileDialog*>(w))
        return false;
    return w->layout() && !w->property("screenFitScrolls").toBool();
}

QSize neededSize(const QWidget* w) {
    return w->minimumSizeHint().expandedTo(w->minimumSize()).expandedTo(QSize(0, 0));
}

// The window's layout moves, with its widgets, into a scroll area that fills the window.
void putContentInScrollArea(QWidget* window) {
    QLayout* content = window->layout();
    const QSize wanted = window->sizeHint().expandedTo(window->size());
    window->setProperty("screenFitScrolls", true);
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("screenFit.content"));
    inner->setLayout(content);  // takes the layout from the window, and its widgets with it
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("screenFit.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes through the content, as before
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(scroll);
    window->resize(wanted);
}

QRect frameRect(const QWidget* window) {
    const QMargins m = frameOf(window);
    return QRect(window->pos(), window->size().grownBy(m));
}

// Moves the window's frame inside the available area (a window larger than it keeps its top left in).
void placeInside(QWidget* window) {
    const QRect avail = screenOf(window)->availableGeometry();
    const QRect frame = window->isVisible() && window->windowHandle() ? window->frameGeometry() : frameRect(window);
    if (avail.contains(frame)) return;
    QPoint at = frame.topLeft();
    at.setX(std::max(avail.left(), std::min(at.x(), avail.right() + 1 - frame.width())));
    at.setY(std::max(avail.top(), std::min(at.y(), avail.bottom() + 1 - frame.height())));
    if (at != frame.topLeft()) window->move(at);  // a window's position is its frame's
}

class FitOnShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || fitsItself(w)) return false;
        ScreenFit::fit(w);
        // Once the window manager has framed it, its true frame is known; a
        // size someone set since is theirs.
        QPointer<QWidget> shown(w);
        for (int ms : {0, 250})
            QTimer::singleShot(ms, w, [shown, size = w->size()] {
                if (shown && shown->isVisible() && shown->size() == size) ScreenFit::fit(shown);
            });
        return false;
    }
};

}  // namespace

namespace ScreenFit {

QRect roomFor(const QWidget* window, const QScreen* screen) {
    return screen->availableGeometry().marginsRemoved(frameOf(window));
}

void sizeWithin(QWidget* window, QSize wanted) {
    if (!screensAreReal()) {
        window->resize(wanted);
        return;
    }
    const QRect room = roomFor(window, screenOf(window));
    const QSize size = wanted.boundedTo(room.size()).expandedTo(window->minimumSize());
    window->resize(size);
    if (size == wanted) return;  // the window manager places a window the screen holds
    const QMargins m = frameOf(window);
    const QPoint content = room.topLeft() + QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2);
    window->move(content - QPoint(m.left(), m.top()));
}

void fit(QWidget* window) {
    if (!window || !window->isWindow() || fitsItself(window) || !screensAreReal()) return;
    const QRect room = screenOf(window)->availableGeometry().marginsRemoved(knownFrameOf(window).value_or(QMargins()));
    const QSize need = neededSize(window);
    if ((need.width() > room.width() || need.height() > room.height()) && mayScroll(window))
        putContentInScrollArea(window);
    QSize size = window->size();
    if (window->property("screenFitScrolls").toBool()) {
        // Wide enough for the content and its scroll bar, where the screen allows.
        auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("screenFit.scroll"));
        if (scroll && scroll->widget()) {
            const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
            size = size.expandedTo(QSize(scroll->widget()->minimumSizeHint().width() + bar, 0));
        }
    }
    size = size.boundedTo(room.size()).expandedTo(window->minimumSize());
    if (size != window->size()) window->resize(size);
    // A dialog not yet shown centres itself over its parent, within the screen; the window manager places the rest.
    if (window->isVisible() || window->testAttribute(Qt::WA_Moved)) placeInside(window);
}

void fitEveryWindow() {
    static bool installed = false;
    if (installed || !qApp || !screensAreReal()) return;
    installed = true;
    qApp->installEventFilter(new FitOnShow(qApp));
}

}  // namespace ScreenFit
