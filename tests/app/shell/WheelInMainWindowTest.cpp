// The mouse wheel in the program's window: a turn over a scrolled panel,
// list or log scrolls it, and the same turn over a slider, spin box or
// pop-up that has not been clicked leaves its value alone. Under Xvfb
// (xvfb-gtest.sh) the pointer and the wheel are real, moved and turned by
// xdotool; offscreen the turn travels up the widgets as the window system's would.
#include "app/core/registry/AppRegistries.h"
#include "app/editor/canvas/PhotoCanvasContextMenu.h"
#include "app/editor/panels/ColorAdjustmentsInspector.h"
#include "app/editor/session/EditorScreen.h"
#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

void turnOfTheLoop() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

bool realWindow() {
    return QGuiApplication::platformName() == "xcb" && !QStandardPaths::findExecutable("xdotool").isEmpty();
}

struct WheelWindow {
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<AppDelegate> delegate = std::make_unique<AppDelegate>(false, &clock);
    std::unique_ptr<QMainWindow> window;
    AppViewModel& app = delegate->appModel();

    WheelWindow() {
        window.reset(MainWindow::create(*delegate, false));
        window->resize(1280, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        turnOfTheLoop();
    }
    ~WheelWindow() {
        window.reset();
        PhotoCanvasContextMenu::unregisterFromCanvas();
    }
    void show(AppModule m) {
        app.selectedModule = m;
        turnOfTheLoop();
        QTest::qWait(30);
        turnOfTheLoop();
    }
    void openPhoto() {
        QImage img(900, 600, QImage::Format_RGB32);
        img.fill(qRgb(120, 90, 60));
        const QString path = dir.filePath("wheel.png");
        ASSERT_TRUE(img.save(path));
        app.openImage(QUrl::fromLocalFile(path));
        app.editor->waitUntilIdle();
        turnOfTheLoop();
    }
};

// Turns the wheel `notches` clicks (positive: down, towards the end) with the
// pointer at `at` on `over`.
void turnWheel(QWidget* over, QPoint at, int notches) {
    const QPoint global = over->mapToGlobal(at);
    if (realWindow()) {
        QProcess::execute("xdotool", {"mousemove", QString::number(global.x()), QString::number(global.y())});
        static_cast<void>(QTest::qWaitFor([&] { return QCursor::pos() == global; }, 5000));
        QProcess::execute("xdotool", {"click", "--repeat", QString::number(std::abs(notches)), notches > 0 ? "5" : "4"});
        return;
    }
    // As the window system delivers it: to the widget under the pointer, then
    // to each parent while the turn is left unused.
    QWidget* target = QApplication::widgetAt(global);
    if (!target) target = over->childAt(at) ? over->childAt(at) : over;
    for (int i = 0; i < std::abs(notches); ++i) {
        for (QWidget* w = target; w; w = w->parentWidget()) {
            const QPointF local = w->mapFromGlobal(QPointF(global));
            QWheelEvent e(local, QPointF(global), QPoint(), QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            e.ignore();
            QApplication::sendEvent(w, &e);
            if (e.isAccepted() || w->isWindow()) break;
        }
    }
    turnOfTheLoop();
}

// The value a control shows, whatever its kind.
QString valueOf(QWidget* control) {
    if (auto* s = qobject_cast<QAbstractSlider*>(control)) return QString::number(s->value());
    if (auto* b = qobject_cast<QAbstractSpinBox*>(control)) return b->text();
    if (auto* c = qobject_cast<QComboBox*>(control)) return QString::number(c->currentIndex());
    return {};
}

// The first shown, enabled slider (not a scroll bar), spin box and pop-up inside `area`.
std::vector<QWidget*> valueControlsIn(QAbstractScrollArea* area) {
    std::vector<QWidget*> found;
    const auto first = [&](auto pick) {
        for (QWidget* w : area->findChildren<QWidget*>())
            if (pick(w) && w->isVisibleTo(area) && w->isEnabled()) {
                found.push_back(w);
                return;
            }
    };
    first([](QWidget* w) { return qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w); });
    first([](QWidget* w) { return qobject_cast<QAbstractSpinBox*>(w) != nullptr; });
    first([](QWidget* w) { return qobject_cast<QComboBox*>(w) != nullptr; });
    return found;
}

QAbstractScrollArea* scrolledAreaAround(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* s = qobject_cast<QAbstractScrollArea*>(p); s && s->verticalScrollBar()->maximum() > 0) return s;
    return nullptr;
}

// A point inside the area's viewport that shows no value control, or the viewport's centre.
QPoint quietPointIn(QAbstractScrollArea* area) {
    QWidget* port = area->viewport();
    for (int y = 10; y < port->height(); y += 12)
        for (int x = 10; x < port->width(); x += 12) {
            QWidget* under = port->childAt(x, y);
            bool value = false;
            for (QWidget* p = under; p && p != port && !value; p = p->parentWidget())
                value = qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) ||
                        (qobject_cast<QAbstractSlider*>(p) && !qobject_cast<QScrollBar*>(p));
            if (!value) return {x, y};
        }
    return port->rect().center();
}

// Turns the wheel over the area, then over each value control in it: the area
// scrolls every time and no control changes.
void expectTheWheelScrolls(QAbstractScrollArea* area, const std::string& place) {
    ASSERT_TRUE(area) << place << ": nothing to scroll";
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << place << " is not taller than its room";
    area->window()->setFocus();
    turnOfTheLoop();

    bar->setValue(0);
    turnOfTheLoop();
    turnWheel(area->viewport(), quietPointIn(area), 3);
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->value() > 0; }, 3000))
        << place << ": a wheel turn over it scrolled nothing";

    for (QWidget* control : valueControlsIn(area)) {
        const std::string name = place + " / " + control->metaObject()->className() + " " +
                                 control->objectName().toStdString();
        if (auto* scroll = qobject_cast<QScrollArea*>(area)) scroll->ensureWidgetVisible(control, 0, 60);
        turnOfTheLoop();
        ASSERT_FALSE(control->hasFocus()) << name;
        const QString before = valueOf(control);
        const int scrolled = bar->value();
        const bool down = scrolled < bar->maximum();
        turnWheel(control, control->rect().center(), down ? 2 : -2);
        // The turn has arrived once the area moved (or the wait ran out).
        static_cast<void>(QTest::qWaitFor([&] { return bar->value() != scrolled; }, 3000));
        turnOfTheLoop();
        EXPECT_EQ(valueOf(control), before) << name << ": the wheel changed its value without a click";
        if (down) {
            EXPECT_GT(bar->value(), scrolled) << name << ": the turn did not scroll " << place;
        } else {
            EXPECT_LT(bar->value(), scrolled) << name << ": the turn did not scroll " << place;
        }
    }
}

}  // namespace

TEST(WheelInMainWindow, TheEditorsRightPanelScrolls) {
    WheelWindow w;
    w.openPhoto();
    w.app.editorScreen().editorCategory = EditorCategory::color;
    turnOfTheLoop();
    auto* inspector = w.window->findChild<ColorAdjustmentsInspector*>();
    ASSERT_TRUE(inspector);
    expectTheWheelScrolls(scrolledAreaAround(inspector), "the editor's right panel");
}

TEST(WheelInMainWindow, TheDesignToolboxScrolls) {
    WheelWindow w;
    w.show(AppModule::design);
    expectTheWheelScrolls(w.window->findChild<QScrollArea*>("designToolbox"), "the design toolbox");
}

TEST(WheelInMainWindow, TheColumnsOfThe3DStudioAndTheGIFCreatorScroll) {
    WheelWindow w;
    const std::pair<AppModule, const char*> columns[] = {{AppModule::studio3D, "batteryCell"},
                                                         {AppModule::gifCreator, "gifCaptionFont"}};
    for (const auto& [module, inside] : columns) {
        w.show(module);
        auto* control = w.window->findChild<QWidget*>(QString::fromLatin1(inside));
        ASSERT_TRUE(control) << inside;
        expectTheWheelScrolls(scrolledAreaAround(control), rawValue(module).toStdString() + " column");
    }
}

TEST(WheelInMainWindow, TheToolsPaletteScrolls) {
    WheelWindow w;
    w.openPhoto();
    w.app.editorScreen().showToolsPalette = true;
    QDialog* palette = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        palette = w.window->findChild<QDialog*>("sheet.toolsPalette");
        return palette && palette->isVisible();
    }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    turnOfTheLoop();
    expectTheWheelScrolls(palette->findChild<QScrollArea*>(), "the Tools palette");
}

TEST(WheelInMainWindow, TheGrabPhotosLogScrolls) {
    WheelWindow w;
    w.show(AppModule::grabPhotos);
    for (int i = 0; i < 150; ++i) w.app.grabPhotos->appendLog(QStringLiteral("Found image %1").arg(i));
    turnOfTheLoop();
    expectTheWheelScrolls(w.window->findChild<QPlainTextEdit*>("grabLog"), "the Grab Photos log");
}
