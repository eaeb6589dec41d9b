// The program on a small screen (1280 × 800 under a window manager, through
// xvfb-wm-gtest.sh): its window, every module, and every dialog and sheet
// the menus, the bottom bar and the module screens open lie within the
// screen's available area, and every button of them can be reached there.
// Offscreen there is no real screen to fit; the test then has nothing to say.
#include "app/core/registry/AppRegistries.h"
#include "app/editor/canvas/PhotoCanvasContextMenu.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

void loopTurn() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

bool underWindowManager() {
    return QGuiApplication::platformName() == "xcb" && !QStandardPaths::findExecutable("openbox").isEmpty();
}

QString nameOf(const QWidget* w) {
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : name + " \"" + text + "\"";
}

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Buttons of `top` (a window, or a sheet inside one) that cannot be reached:
// outside the screen's available area, or cut by what holds them where no
// scrolling brings them into view.
QStringList unreachableButtons(QWidget* top, const QRect& avail) {
    QStringList out;
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(top) || b->width() <= 0 || b->height() <= 0) continue;
        // Up through what holds it: each holder must show all of it, a
        // scrolled view once scrolling has brought it in.
        QRect need = onScreen(b);
        QString cutBy;
        for (QWidget* p = b->parentWidget(); p && cutBy.isEmpty(); p = p->isWindow() ? nullptr : p->parentWidget()) {
            const QRect box = onScreen(p);
            auto* scroll = qobject_cast<QAbstractScrollArea*>(p->parentWidget());
            if (scroll && scroll->viewport() == p) {
                if (scroll->verticalScrollBar()->maximum() > 0) {
                    need.moveTop(box.top());
                    need.setHeight(std::min(need.height(), box.height()));
                }
                if (scroll->horizontalScrollBar()->maximum() > 0) {
                    need.moveLeft(box.left());
                    need.setWidth(std::min(need.width(), box.width()));
                }
            }
            if (!box.contains(need)) cutBy = nameOf(p) + " " + rectText(box);
        }
        if (!cutBy.isEmpty() || !avail.contains(need))
            out << QStringLiteral("button %1 at %2 (cut by %3)").arg(nameOf(b), rectText(need), cutBy);
    }
    return out;
}

QStringList offTheScreen(QWidget* window, const QString& what) {
    QStringList out;
    const QRect avail = window->screen()->availableGeometry();
    const QRect frame = window->isWindow() ? window->frameGeometry() : onScreen(window);
    if (!avail.contains(frame))
        out << QStringLiteral("%1: %2 at %3 leaves the screen's %4").arg(what, nameOf(window), rectText(frame), rectText(avail));
    for (const QString& b : unreachableButtons(window, avail)) out << what + ": " + b;
    return out;
}

bool passesBy(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop;
}

struct SmallScreenWindow {
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<AppDelegate> delegate = std::make_unique<AppDelegate>(false, &clock);
    std::unique_ptr<QMainWindow> window;
    AppViewModel& app = delegate->appModel();
    QStringList problems;

    SmallScreenWindow() {
        // As the program opens it: its own size, placed by the window manager.
        window.reset(MainWindow::create(*delegate, false));
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle(window.get());
    }
    ~SmallScreenWindow() {
        window.reset();
        PhotoCanvasContextMenu::unregisterFromCanvas();
    }
    // Until the window manager has framed the window and the program has fitted it.
    static void settle(QWidget* w) {
        static_cast<void>(QTest::qWaitFor([w] { return !w->windowHandle() || !w->windowHandle()->frameMargins().isNull(); }, 2000));
        QTest::qWait(400);
        loopTurn();
    }
    void show(AppModule m) {
        app.selectedModule = m;
        loopTurn();
        QTest::qWait(50);
        loopTurn();
    }
    void openPhoto() {
        QImage img(1600, 1000, QImage::Format_RGB32);
        img.fill(qRgb(120, 90, 60));
        const QString path = dir.filePath("fit.png");
        ASSERT_TRUE(img.save(path));
        app.openImage(QUrl::fromLocalFile(path));
        app.editor->waitUntilIdle();
        loopTurn();
    }

    // Runs `open`; every window it shows (a sheet, or a dialog with a loop
    // of its own) is checked once the window manager has placed it, then closed.
    // Returns how many it saw.
    int checkWindowsOpenedBy(const QString& what, const std::function<void()>& open) {
        QSet<QWidget*> before;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) before.insert(top);
        int seen = 0;
        QHash<QWidget*, int> firstSeen;
        QElapsedTimer clockOn;
        clockOn.start();
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible() || before.contains(top) || passesBy(top)) continue;
                if (!firstSeen.contains(top)) firstSeen[top] = int(clockOn.elapsed());
                // The window manager frames it, then the program moves it in if it must.
                if (clockOn.elapsed() - firstSeen[top] < 600) continue;
                problems << offTheScreen(top, what);
                ++seen;
                before.insert(top);
                QPointer<QWidget> closing(top);
                if (auto* d = qobject_cast<QDialog*>(top)) d->reject();
                else top->close();
            }
        });
        poll.start();
        open();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 1500) {
            QTest::qWait(50);
            bool open = false;
            for (QWidget* top : QApplication::topLevelWidgets())
                open = open || (top->isVisible() && !before.contains(top) && !passesBy(top));
            if (open) quiet.restart();
            if (seen > 0 && !open && quiet.elapsed() > 300) break;
        }
        poll.stop();
        loopTurn();
        return seen;
    }

    // A sheet shown inside the window (a palette) is checked where it stands.
    void checkSheetsInside(const QString& what) {
        for (QDialog* d : window->findChildren<QDialog*>())
            if (!d->isWindow() && d->isVisible()) problems << offTheScreen(d, what);
    }
};

QStringList menuItemsWithDialogs(QMenuBar* bar) {
    QStringList labels;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                walk(a->menu());
                continue;
            }
            if (!a->isSeparator() && a->text().endsWith(QChar(0x2026))) labels << a->text();
        }
    };
    for (QAction* top : bar->actions())
        if (top->menu()) walk(top->menu());
    return labels;
}

QAction* menuItem(QMenuBar* bar, const QString& text) {
    std::function<QAction*(QMenu*)> walk = [&](QMenu* menu) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                if (QAction* found = walk(a->menu())) return found;
            } else if (a->text() == text) {
                return a;
            }
        }
        return nullptr;
    };
    for (QAction* top : bar->actions())
        if (top->menu())
            if (QAction* found = walk(top->menu())) return found;
    return nullptr;
}

}  // namespace

TEST(ScreenFitInMainWindow, EveryWindowDialogAndSheetAndTheirButtonsLieOnTheScreen) {
    if (!underWindowManager()) GTEST_SKIP() << "needs a real screen and a window manager";
    SmallScreenWindow w;
    const QRect avail = w.window->screen()->availableGeometry();
    const QString size = QStringLiteral("%1x%2").arg(avail.width()).arg(avail.height());
    QDir().mkpath(TestPaths::buildDir() + "/screenshots");
    const auto shot = [&](const QString& name) {
        w.window->screen()->grabWindow(0).save(TestPaths::buildDir() + "/screenshots/fit-" + name + "-" + size + ".png");
    };

    // The window and every module on it.
    for (AppModule m : allCases<AppModule>()) {
        w.show(m);
        w.problems << offTheScreen(w.window.get(), rawValue(m));
    }
    w.show(AppModule::editor);
    w.openPhoto();
    shot("editor");

    // Every sheet the window hangs on a flag, as the menus and bars raise them.
    int sheets = 0;
    for (const SheetHost::Sheet& sheet : w.app.registries().modules.sheets()) {
        const int seen = w.checkWindowsOpenedBy(sheet.name, [&] {
            sheet.setPresented(true);
            loopTurn();
            QTest::qWait(300);
            w.checkSheetsInside(sheet.name);
            if (sheet.name == QLatin1String("saveDialog")) shot("save");
        });
        sheet.setPresented(false);
        loopTurn();
        sheets += seen;
    }
    EXPECT_GT(sheets, 5) << "sheets seen";

    // Every menu item that opens a dialog ("…"), in the module it belongs to.
    QMenuBar* bar = w.window->menuBar();
    int dialogs = 0;
    for (const QString& label : menuItemsWithDialogs(bar)) {
        QAction* a = menuItem(bar, label);
        if (!a || !a->isEnabled()) continue;
        dialogs += w.checkWindowsOpenedBy(label, [a] { a->trigger(); });
        w.app.selectedModule = AppModule::editor;
        loopTurn();
    }
    EXPECT_GT(dialogs, 3) << "dialogs seen from the menus";

    w.problems.removeDuplicates();
    EXPECT_TRUE(w.problems.isEmpty()) << w.problems.size() << " off the screen:\n"
                                      << w.problems.mid(0, 40).join('\n').toStdString();
}
