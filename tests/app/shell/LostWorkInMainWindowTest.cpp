// Work that must not disappear, in the program's own window, driven as a
// person would: real clicks and keys through xdotool when run under Xvfb
// with the xcb platform, Qt's synthetic input otherwise.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/core/registry/AppRegistries.h"
#include "app/core/registry/CommandIDs.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/canvas/PhotoCanvasContextMenu.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextPart.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/BottomActionBar.h"
#include "app/shell/MainMenuCommands.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/tasks/Clock.h"
#include "support/MainWindowLook.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

bool realInput() {
    return QGuiApplication::platformName() == QStringLiteral("xcb") &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

void settle(int ms = 0) {
    if (ms > 0) QTest::qWait(ms);
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

void xdotool(const QStringList& args) { QProcess::execute(QStringLiteral("xdotool"), args); }

struct LostWorkWindow : ::testing::Test {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;

    void SetUp() override {
        app.setUnsavedEditsPrompt([](const QString&) { return AppViewModel::UnsavedEditsChoice::dontSave; });
        showMainWindowForTest(*window, QSize(1400, 900));
        QApplication::setActiveWindow(window.get());
        settle(100);
    }
    void TearDown() override {
        window.reset();
        PhotoCanvasContextMenu::unregisterFromCanvas();
    }
    void openPhoto(const QString& name, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(90, 110, 130));
        const QString path = dir.filePath(name);
        ASSERT_TRUE(img.save(path));
        editor.openImage(QUrl::fromLocalFile(path));
        editor.waitUntilIdle();
        settle();
        ASSERT_TRUE(editor.hasImage());
    }
    // A key typed into the window, as the keyboard would send it.
    void type(Qt::Key key, Qt::KeyboardModifiers mods, const QString& xdo, QWidget* target = nullptr) {
        if (realInput()) {
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->winId())});
            xdotool({QStringLiteral("key"), xdo});
            settle(200);
        } else {
            // The offscreen platform has no window manager: when a closed popup had already been
            // activated, no window is active after it, and the window's shortcuts would not answer.
            // Give the window back its activation, as a window manager would.
            if (!window->isActiveWindow()) window->activateWindow();
            for (int i = 0; i < 250 && !window->isActiveWindow(); ++i) settle(20);
            EXPECT_TRUE(window->isActiveWindow());
            QTest::keyClick(target ? target : window.get(), key, mods);
            settle();
        }
    }
    ImageCanvasView* canvas() const { return window->findChild<ImageCanvasView*>(); }
    // Right-clicks the canvas at `fraction` of the photo's shown rectangle and chooses `item` in the menu.
    void chooseFromCanvasMenu(QPointF fraction, const QString& item) {
        ImageCanvasView* view = canvas();
        ASSERT_NE(view, nullptr);
        const QRectF shown = view->geometry().displayRect();
        const QPoint local = (shown.topLeft() + QPointF(shown.width() * fraction.x(), shown.height() * fraction.y())).toPoint();
        bool chosen = false;
        auto* poll = new QTimer(window.get());
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [&chosen, poll, item] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup) return;
            poll->stop();
            for (QAction* a : popup->actions()) {
                if (a->text().section('\t', 0, 0) != item) continue;
                chosen = true;
                if (realInput()) {
                    const QPoint at = popup->mapToGlobal(popup->actionGeometry(a).center());
                    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
                    QTest::qWait(100);
                    xdotool({QStringLiteral("click"), QStringLiteral("1")});
                } else {
                    a->trigger();
                    popup->close();
                }
                return;
            }
            popup->close();
        });
        poll->start();
        if (realInput()) {
            const QPoint at = view->mapToGlobal(local);
            xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
            QTest::qWait(100);
            xdotool({QStringLiteral("click"), QStringLiteral("3")});
            for (int i = 0; i < 50 && !chosen; ++i) settle(20);
            settle(200);
        } else {
            QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, view->mapTo(window.get(), local));
            settle();
        }
        delete poll;
        ASSERT_TRUE(chosen) << "no menu with " << item.toStdString();
        editor.waitUntilIdle();
        settle();
    }
    QString bottomBarSize() const { return window->findChild<BottomActionBar*>()->pixelLabel(); }
};

}  // namespace

// Merge All Layers grows the photo for a layer over its edge; one Undo
// brings back the layers as they were and the photo without the margins.
TEST_F(LostWorkWindow, MergeAllLayersThenUndoBringsTheLayersBack) {
    openPhoto(QStringLiteral("holiday.png"), 600, 400);
    QImage sticker(60, 60, QImage::Format_ARGB32);
    sticker.fill(QColor(230, 40, 40));
    ASSERT_TRUE(LayerOps::addImageLayer(editor, sticker, QPointF(0.3, 0.5), 0.2));
    ASSERT_TRUE(LayerOps::addImageLayer(editor, sticker, QPointF(0.97, 0.5), 0.2));  // hangs over the right edge
    CanvasTextLayer text;
    text.text = QStringLiteral("Summer");
    text.fontSize = 60;
    text.positionX = 0.5, text.positionY = 0.2;
    editor.text().textLayers = {text};
    settle();
    const auto images = editor.layers().imageLayers.get();
    const auto texts = editor.text().textLayers.get();
    EXPECT_EQ(bottomBarSize(), QStringLiteral("600 \u00D7 400"));

    chooseFromCanvasMenu(QPointF(0.3, 0.5), QStringLiteral("Merge All Layers"));
    EXPECT_EQ(editor.statusText(), QStringLiteral("All layers merged into photo"));
    EXPECT_TRUE(editor.layers().imageLayers->empty());
    EXPECT_TRUE(editor.text().textLayers->empty());
    EXPECT_GT(editor.imagePixelSize().width(), 600) << "grown for the layer over the edge";
    window->grab().save(shotPath(QStringLiteral("merge-all-merged.png")));

    type(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("ctrl+z"), canvas());
    editor.waitUntilIdle();
    settle();
    EXPECT_EQ(editor.imagePixelSize(), QSizeF(600, 400)) << "no margins are left";
    EXPECT_EQ(bottomBarSize(), QStringLiteral("600 \u00D7 400"));
    EXPECT_EQ(editor.layers().imageLayers.get(), images) << "the image layers are back, where they were";
    EXPECT_EQ(editor.text().textLayers.get(), texts) << "and the text layer";
    const QImage shot = window->grab().toImage();
    shot.save(shotPath(QStringLiteral("merge-all-undone.png")));
}

// Commands on the photo act only where the photo is on screen: elsewhere
// their menu items, keys and bottom-bar buttons are disabled, and a letter
// typed there reaches that module instead of the editor.
TEST_F(LostWorkWindow, PhotoCommandsAreDisabledWhereThePhotoIsNotShown) {
    openPhoto(QStringLiteral("scope.png"), 300, 200);
    // Two steps: Ctrl+Z acts in two of the modules below.
    editor.adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.5; });
    editor.pushAdjustmentHistory();
    editor.adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.7; });
    editor.pushAdjustmentHistory();
    editor.adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.9; });
    settle();
    ASSERT_TRUE(editor.canUndo());
    MainMenuCommands* menus = MainMenuCommands::of(window->menuBar());
    ASSERT_NE(menus, nullptr);
    auto* bar = window->findChild<BottomActionBar*>();
    ASSERT_NE(bar, nullptr);

    // Cut Out shows the photo and its cuts are steps of the photo's history:
    // Undo and Revert act there, the other photo commands do not.
    struct Case {
        AppModule module;
        bool photoShown;
        bool historyActs;
    };
    for (const Case c : {Case{AppModule::design, false, false}, Case{AppModule::cutOut, false, true},
                         Case{AppModule::gifCreator, false, false}, Case{AppModule::editor, true, true}}) {
        SCOPED_TRACE(title(c.module).toStdString());
        app.selectedModule = c.module;
        settle(50);
        EXPECT_EQ(menus->action(QStringLiteral("Undo"))->isEnabled(), c.historyActs) << "Undo";
        for (const char* label : {"Save", "Export\u2026", "Toggle Rulers", "Toggle Brush Mask"}) {
            QAction* a = menus->action(QString::fromUtf8(label));
            ASSERT_NE(a, nullptr) << label;
            EXPECT_EQ(a->isEnabled(), c.photoShown) << label;
        }
        EXPECT_TRUE(menus->action(QStringLiteral("Open\u2026"))->isEnabled()) << "opening a photo works anywhere";
        for (const char* button : {"Undo", "Revert"})
            EXPECT_EQ(bar->button(QString::fromLatin1(button))->isEnabled(), c.historyActs) << button;
        for (const char* button : {"Save", "Rulers"})
            EXPECT_EQ(bar->button(QString::fromLatin1(button))->isEnabled(), c.photoShown) << button;
        EXPECT_TRUE(bar->button(QStringLiteral("Open"))->isEnabled());

        const double exposure = editor.adjustments().exposure;
        const bool mask = editor.masks().showBrushMask();
        const bool rulers = app.editorScreen().showCanvasRulers();
        type(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("ctrl+z"));
        type(Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
        type(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("ctrl+shift+r"));
        EXPECT_EQ(editor.adjustments().exposure != exposure, c.historyActs) << "Ctrl+Z";
        EXPECT_EQ(editor.masks().showBrushMask() != mask, c.photoShown) << "S";
        EXPECT_EQ(app.editorScreen().showCanvasRulers() != rulers, c.photoShown) << "Ctrl+Shift+R";
        if (c.module == AppModule::design) window->grab().save(shotPath(QStringLiteral("design-page-photo-commands-off.png")));
    }
}
