#pragma once
// The design module in the program's window under a hand: presses, drags
// and keys through the real pointer and keyboard (xdotool) under Xvfb (xcb),
// otherwise the same events sent to the widgets.
#include "TestPaths.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/ArtboardGeometry.h"
#include "app/design/view/DesignArtboard.h"
#include "app/design/view/DesignModuleView.h"
#include "app/design/view/FramedShapeView.h"
#include "app/design/view/PathObjectView.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/shell/TopModuleBar.h"
#include "platform/system/Folders.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"
#include "support/MainWindowLook.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace designhand {

inline bool realPointer() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

inline void xdotool(const QStringList& args) { QProcess::execute(QStringLiteral("xdotool"), args); }

inline void settle(int ms = 0) {
    if (ms > 0) QTest::qWait(ms);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A hand on the mouse over one widget; points are in the widget's pixels.
class Hand {
public:
    explicit Hand(QWidget* w) : w_(w) {}

    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (realPointer()) {
            moveTo(at);
            if (mods & Qt::ControlModifier) xdotool({"keydown", "ctrl"});
            xdotool({"mousedown", button == Qt::RightButton ? "3" : "1"});
            if (mods & Qt::ControlModifier) xdotool({"keyup", "ctrl"});
            settle(60);
            return;
        }
        held_ = button;
        send(QEvent::MouseButtonPress, at, button, mods);
        if (button == Qt::RightButton) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w_->mapToGlobal(at));
            QCoreApplication::sendEvent(w_, &menu);
        }
        at_ = at;
    }
    void moveTo(QPoint at) {
        if (realPointer()) {
            const QPoint g = w_->mapToGlobal(at);
            // --sync waits for the pointer to move: not when it is already there.
            if (QCursor::pos() != g) xdotool({"mousemove", "--sync", QString::number(g.x()), QString::number(g.y())});
            settle(30);
        } else {
            send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoModifier);
        }
        at_ = at;
    }
    void release(Qt::MouseButton button = Qt::LeftButton) {
        if (realPointer()) {
            xdotool({"mouseup", button == Qt::RightButton ? "3" : "1"});
            settle(80);
            return;
        }
        send(QEvent::MouseButtonRelease, at_, button, Qt::NoModifier);
        held_ = Qt::NoButton;
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        press(at, button, mods);
        release(button);
    }
    void drag(QPoint from, QPoint to) {
        press(from);
        // In steps, as a hand moves.
        for (int i = 1; i <= 4; ++i) moveTo(from + (to - from) * i / 4);
        release();
    }

private:
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(held_);
        QMouseEvent e(type, QPointF(at), QPointF(w_->mapToGlobal(at)), button, buttons, mods);
        QCoreApplication::sendEvent(w_, &e);
        settle();
    }

    QWidget* w_;
    QPoint at_;
    Qt::MouseButton held_ = Qt::NoButton;
};

// One key press as a person makes it, to whatever has the focus.
inline void pressKey(QWidget* focusHolder, Qt::Key key, const char* xName) {
    if (realPointer()) {
        xdotool({"key", QString::fromLatin1(xName)});
        settle(80);
        return;
    }
    // Without a window system the window is made active and the widget given the focus by hand.
    focusHolder->activateWindow();
    focusHolder->setFocus(Qt::MouseFocusReason);
    settle();
    QTest::keyClick(focusHolder, key);
    settle();
}

// Waits for a condition the window reaches by itself, within a generous limit.
inline bool waitFor(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        settle(20);
    }
    return true;
}

// Types into a line edit as a person: click, select all, type, Return.
inline void typeInto(QLineEdit* field, const QString& text) {
    if (realPointer()) {
        Hand(field).click(field->rect().center());
        xdotool({"key", "ctrl+a"});
        xdotool({"type", "--delay", "20", text});
        xdotool({"key", "Return"});
        settle(80);
        return;
    }
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
}

// The design module in the main window.
struct DesignWindow {
    ManualWorkExecutor work;
    WorkExecutor* previous = &WorkExecutor::standard();
    bool installed = (WorkExecutor::setStandard(&work), true);
    AppDelegate delegate{false, &Clock::system()};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    DesignViewModel& design = *delegate.appModel().design;

    // At `corner`, when given, the window's top-left on the screen (under a window manager, its frame's).
    explicit DesignWindow(QSize size = QSize(1500, 940), std::optional<QPoint> corner = std::nullopt) {
        if (corner) window->move(*corner);
        showMainWindowForTest(*window, size);
        settle();
        if (corner && realPointer()) waitFor([&] { return window->frameGeometry().topLeft() == *corner; }, 3000);
        qobject_cast<ContentView*>(window->centralWidget())->moduleBar()->buttonFor(AppModule::design)->click();
        settle(100);
        design.newBlankPage(DesignPagePreset::laser300x200);
        settle(50);
    }
    ~DesignWindow() {
        work.finishAll();
        window.reset();
        WorkExecutor::setStandard(previous);
    }
    DesignArtboard* board() const { return window->findChild<DesignArtboard*>(); }
    void add(const std::vector<VectorObject>& objects) {
        design.page().document.mutate([&](VectorDocument& d) { d.objects.insert(d.objects.end(), objects.begin(), objects.end()); });
        settle(50);
    }
    const VectorObject* find(const QUuid& id) const {
        const int i = design.document().indexOf(id);
        return i < 0 ? nullptr : &design.document().objects[size_t(i)];
    }
    // The board pixel nearest a point of the object's own frame (y down from its top left).
    QPoint onFrame(const VectorObject& o, QPointF local) const {
        const ArtboardGeometry g = board()->geometry();
        const QPointF layer = FramedShapeView::localToLayer(o, g.pageH).map(local);
        return QPointF(g.ox + g.scale * layer.x(), g.oy + g.scale * layer.y()).toPoint();
    }
    QPoint onPage(QPointF page) const { return board()->geometry().pageToArea(page).toPoint(); }
    // What the screen shows of the board: the root window's pixels under Xvfb, else the window's own.
    QImage boardOnScreen() const {
        settle(50);
        const QRect r(board()->mapTo(window.get(), QPoint(0, 0)), board()->size());
        if (realPointer()) {
            const QPoint at = board()->mapToGlobal(QPoint(0, 0));
            return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), r.width(), r.height()).toImage();
        }
        return window->grab(r).toImage();
    }
    void shot(const QString& name) {
        settle(50);
        window->grab().save(TestPaths::buildDir() + QStringLiteral("/design-hand-") + name + QStringLiteral(".png"));
    }
};

inline VectorObject box(double x, double y, double w, double h, double rotation = 0) {
    VectorObject o(VectorShapeKind::rectangle, x, y, w, h);
    o.rotation = rotation;
    return o;
}

}  // namespace designhand
