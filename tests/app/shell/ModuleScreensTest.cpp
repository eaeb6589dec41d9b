// Every module in the program's window at the two window sizes people use
// most: no text cut without an ellipsis, no control over another, no font
// warning, styled buttons that look off when disabled, and the wheel over
// the 3D column and the GIF settings scrolling instead of changing values.
// Offscreen as usual; under Xvfb (xvfb-gtest.sh) in a real window, the
// wheel turned by xdotool.
#include "app/core/registry/AppRegistries.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/PhotoCanvasContextMenu.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "platform/tasks/Clock.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Six event-loop passes, more than a single widget needs, let a whole-window module switch settle
// its queued layout and binding updates before geometry or pixels are read.
void screenTurn() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// A real window means the xcb platform with xdotool on the PATH; otherwise the tests use synthetic
// Qt events, as under the offscreen platform.
bool realWindow() {
    return QGuiApplication::platformName() == "xcb" && !QStandardPaths::findExecutable("xdotool").isEmpty();
}

// Collects every message containing "QFont::" for the whole run of the first test; previousHandler
// keeps the earlier handler so the output is still printed.
QStringList fontWarnings;
QtMessageHandler previousHandler = nullptr;
void catchFontWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("QFont::"))) fontWarnings << message;
    if (previousHandler) previousHandler(type, context, message);
}

// Member order matters: clock must exist before delegate, which takes its address, and app is
// bound from delegate->appModel(), so it must come after delegate.
struct ScreensProgramWindow {
    ManualClock clock;
    std::unique_ptr<AppDelegate> delegate = std::make_unique<AppDelegate>(false, &clock);
    std::unique_ptr<QMainWindow> window;
    AppViewModel& app = delegate->appModel();

    // The window is made active and waited on until exposed, so focus, keys and grabs act on a
    // window that is really shown.
    ScreensProgramWindow() {
        window.reset(MainWindow::create(*delegate, false));
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        screenTurn();
    }
    // The window is destroyed explicitly, before PhotoCanvasContextMenu::unregisterFromCanvas runs
    // and before the delegate it was built from.
    ~ScreensProgramWindow() {
        window.reset();
        PhotoCanvasContextMenu::unregisterFromCanvas();
    }
    // Drains events, waits 30 ms so short timers can fire, then drains again, before the caller
    // inspects the module.
    void show(AppModule m) {
        app.selectedModule = m;
        screenTurn();
        QTest::qWait(30);
        screenTurn();
    }
};

// Visible up to top, not just to its own parent, and with a non-zero size, so widgets a layout
// squeezed to nothing are skipped.
bool shownOnScreen(const QWidget* w, const QWidget* top) {
    return w->isVisibleTo(top) && w->width() > 0 && w->height() > 0;
}

// Builds a readable path from the widget upward, using the object name or else the class name. It
// stops once the path holds more than three slashes, so at most the five innermost levels appear.
QString where(const QWidget* w) {
    QString path;
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        const QString name = p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName();
        path = path.isEmpty() ? name : name + "/" + path;
        if (path.count('/') > 3) break;
    }
    return path;
}

// Texts wider than the room they are drawn in (an elided text already ends in "…").
QStringList cutTexts(QWidget* top) {
    // Labels showing a picture, empty labels and hidden labels are skipped. Wrapped labels compare
    // heightForWidth with their height, allowing 2 px.
    QStringList cut;
    for (QLabel* l : top->findChildren<QLabel*>()) {
        if (!shownOnScreen(l, top) || l->text().isEmpty() || !l->pixmap().isNull()) continue;
        if (l->wordWrap()) {
            // Wrapped text needs its lines' height.
            const int need = l->heightForWidth(l->width());
            if (need > l->height() + 2)
                cut << QStringLiteral("label %1 \"%2\" needs %3 px high, has %4").arg(where(l), l->text()).arg(need).arg(l->height());
            continue;
        }
        // Rich text is converted to plain text through QTextDocument so tags are not measured.
        // Only the first line is checked, against the contents width plus 1 px.
        QString text = l->text();
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument doc;
            doc.setHtml(text);
            text = doc.toPlainText();
        }
        const QFontMetrics fm(l->font());
        const int need = fm.horizontalAdvance(text.section('\n', 0, 0));
        if (need > l->contentsRect().width() + 1)
            cut << QStringLiteral("label %1 \"%2\" needs %3 px, has %4").arg(where(l), text).arg(need).arg(l->contentsRect().width());
    }
    for (QPushButton* b : top->findChildren<QPushButton*>()) {
        if (!shownOnScreen(b, top) || b->text().isEmpty()) continue;
        QString text = b->text();
        // "&&" draws one ampersand, while a lone "&" marks a mnemonic and is not drawn. Doubled
        // ampersands are parked as \x01 while single ones are removed. For example, "Save &&
        // &Close" becomes "Save & Close".
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove('&').replace('\x01', '&');
        const QFontMetrics fm(b->font());
        // 4 px of padding is added, plus the icon's width and 4 px more when the button has an
        // icon.
        int need = fm.horizontalAdvance(text) + 4;
        if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        if (need > b->width())
            cut << QStringLiteral("button %1 \"%2\" needs %3 px, has %4").arg(where(b), b->text()).arg(need).arg(b->width());
    }
    for (QLineEdit* e : top->findChildren<QLineEdit*>()) {
        if (!shownOnScreen(e, top) || e->text().isEmpty() || e->isReadOnly()) continue;
        const QFontMetrics fm(e->font());
        const int need = fm.horizontalAdvance(e->text());
        // Room is the field's width minus its text margins and 6 px for the frame; read-only
        // fields are not checked.
        const int room = e->width() - e->textMargins().left() - e->textMargins().right() - 6;
        if (need > room) cut << QStringLiteral("field %1 \"%2\" needs %3 px, has %4").arg(where(e), e->text()).arg(need).arg(room);
    }
    return cut;
}

// Controls a layout placed over one another.
QStringList overlaps(QWidget* top) {
    QStringList found;
    // The top widget is checked as a parent too. A stacked layout is skipped.
    QList<QWidget*> parents = top->findChildren<QWidget*>();
    parents.prepend(top);
    for (QWidget* parent : parents) {
        // A stack that shows all its pages lays them over one another on purpose.
        if (!shownOnScreen(parent, top) || !parent->layout() || qobject_cast<QStackedLayout*>(parent->layout())) continue;
        std::vector<QWidget*> kids;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // Only shown, non-window children that the parent's layout manages are compared, so
            // widgets placed by hand are left out.
            if (w && !w->isWindow() && shownOnScreen(w, top) && parent->layout()->indexOf(w) >= 0) kids.push_back(w);
        }
        for (size_t i = 0; i < kids.size(); ++i)
            for (size_t j = i + 1; j < kids.size(); ++j) {
                const QRect both = kids[i]->geometry().intersected(kids[j]->geometry());
                // Overlaps of 2 px or less on either axis are ignored, so adjacent or touching
                // borders do not count.
                if (both.width() > 2 && both.height() > 2)
                    found << QStringLiteral("%1 over %2").arg(where(kids[i]), where(kids[j]));
            }
    }
    return found;
}

// Text fields with nothing that names them once they hold text: a label
// to their left on the same row, just above them, or one whose buddy they are.
QStringList unnamedFields(QWidget* top) {
    QStringList found;
    // Label rectangles are kept in top's coordinates so they can be compared with fields anywhere
    // in the window.
    std::vector<std::pair<QRect, const QLabel*>> labels;
    for (QLabel* l : top->findChildren<QLabel*>())
        if (shownOnScreen(l, top) && !l->text().trimmed().isEmpty())
            labels.emplace_back(QRect(l->mapTo(top, QPoint(0, 0)), l->size()), l);
    // A label with a control beside it on its row names that control, not the field below.
    std::vector<QRect> controls;
    for (QWidget* c : top->findChildren<QWidget*>())
        if (shownOnScreen(c, top) && (c->inherits("QAbstractSlider") || c->inherits("QLineEdit") || c->inherits("QComboBox") ||
                                      c->inherits("QAbstractSpinBox") || c->inherits("QAbstractButton")))
            controls.emplace_back(c->mapTo(top, QPoint(0, 0)), c->size());
    // True when a control starts at or right of the label's right edge (2 px slack), less than 400
    // px away, and shares some vertical span with it.
    const auto namesItsRow = [&controls](const QRect& lr) {
        for (const QRect& c : controls)
            if (c.left() >= lr.right() - 2 && c.left() - lr.right() < 400 && c.bottom() > lr.top() && c.top() < lr.bottom())
                return true;
        return false;
    };
    for (QLineEdit* e : top->findChildren<QLineEdit*>()) {
        if (!shownOnScreen(e, top) || e->isReadOnly()) continue;
        // The loop walks up to top looking for a spin box or combo box ancestor; editors inside
        // those are skipped.
        bool inside = false;  // spin boxes and pop-ups carry their own
        for (QWidget* p = e->parentWidget(); p && p != top && !inside; p = p->parentWidget())
            inside = p->inherits("QAbstractSpinBox") || p->inherits("QComboBox");
        if (inside) continue;
        const QRect r(e->mapTo(top, QPoint(0, 0)), e->size());
        bool named = false;
        for (const auto& [lr, l] : labels) {
            // The 220 px and 24 px limits bound how far a label may sit from its field. For
            // example, a label at y 100 with height 20 has bottom 119; a field whose top is 124
            // and whose left edge is within 8 px is 5 px below it, so it counts as named, unless a
            // control sits beside the label on its own row.
            const bool leftOnRow = lr.right() <= r.left() + 2 && r.left() - lr.right() < 220 && lr.bottom() > r.top() &&
                                   lr.top() < r.bottom();
            const bool above = lr.bottom() <= r.top() + 2 && r.top() - lr.bottom() < 24 && lr.right() > r.left() &&
                               std::abs(lr.left() - r.left()) <= 8 && !namesItsRow(lr);
            named = named || leftOnRow || above || l->buddy() == e;
        }
        // The first field of a titled group box is named by the title over it.
        if (auto* group = qobject_cast<QGroupBox*>(e->parentWidget()); group && !group->title().isEmpty() &&
                                                                        group->layout() && group->layout()->indexOf(e) == 0)
            named = true;
        if (!named) found << where(e);
    }
    return found;
}

// Creates the screenshots folder on every call, so any test may save first.
QString screenShotPath(const QString& name) {
    QDir().mkpath(TestPaths::buildDir() + "/screenshots");
    return TestPaths::buildDir() + "/screenshots/" + name;
}

}  // namespace

TEST(ModuleScreens, EveryModuleFitsAtBothWindowSizesWithoutFontWarnings) {
    fontWarnings.clear();
    // The handler is installed before the window exists, so warnings raised while building it are
    // caught.
    previousHandler = qInstallMessageHandler(catchFontWarnings);
    {
        // The block ends the window's life before the handler is restored, so warnings during
        // teardown are caught as well.
        ScreensProgramWindow w;
        const QString platform = realWindow() ? QStringLiteral("xvfb") : QStringLiteral("offscreen");
        // Every module is checked at both sizes, and each picture name carries the module, the
        // size and the platform.
        for (QSize size : {QSize(1600, 1000), QSize(1280, 800)}) {
            w.window->resize(size);
            screenTurn();
            for (AppModule m : allCases<AppModule>()) {
                w.show(m);
                const QString name = QStringLiteral("module-%1-%2x%3-%4.png")
                                         .arg(rawValue(m))
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(platform);
                w.window->grab().save(screenShotPath(name));
                const QStringList cut = cutTexts(w.window.get());
                EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ":\n" << cut.join('\n').toStdString();
                const QStringList over = overlaps(w.window.get());
                EXPECT_TRUE(over.isEmpty()) << name.toStdString() << ":\n" << over.join('\n').toStdString();
                const QStringList unnamed = unnamedFields(w.window.get());
                EXPECT_TRUE(unnamed.isEmpty()) << name.toStdString() << ": text fields without a label:\n"
                                               << unnamed.join('\n').toStdString();
            }
        }
    }
    qInstallMessageHandler(previousHandler);
    EXPECT_TRUE(fontWarnings.isEmpty()) << fontWarnings.size() << " font warnings, first: "
                                        << fontWarnings.value(0).toStdString();
}

// Only shown, enabled buttons whose own style sheet styles QPushButton are checked. Each is
// grabbed enabled and disabled, the two images must differ, and enabled is restored. At least 21
// such buttons must be found across all modules.
TEST(ModuleScreens, AStyledButtonLooksOffWhenDisabled) {
    ScreensProgramWindow w;
    w.window->resize(1600, 1000);
    int checked = 0;
    for (AppModule m : allCases<AppModule>()) {
        w.show(m);
        for (QPushButton* b : w.window->findChildren<QPushButton*>()) {
            if (!shownOnScreen(b, w.window.get()) || !b->isEnabled() || !b->styleSheet().contains("QPushButton")) continue;
            const QImage on = b->grab().toImage();
            b->setEnabled(false);
            const QImage off = b->grab().toImage();
            b->setEnabled(true);
            EXPECT_NE(on, off) << rawValue(m).toStdString() << ": " << where(b).toStdString() << " \""
                               << b->text().toStdString() << "\" looks the same when disabled";
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);

    // Without a photo the 3D studio cannot send its view to the editor, and says so in its column.
    w.show(AppModule::studio3D);
    // The button is found by its text, and the last match wins. Its explanation is looked for
    // among everything under the button's parent.
    QPushButton* send = nullptr;
    for (QPushButton* b : w.window->findChildren<QPushButton*>())
        if (b->text() == "Send to Editor as Layer") send = b;
    ASSERT_TRUE(send);
    EXPECT_FALSE(send->isEnabled());
    bool said = false;
    for (QLabel* l : send->parentWidget()->findChildren<QLabel*>())
        said = said || (l->isVisibleTo(w.window.get()) && l->text() == "Open a photo in Editor first");
    EXPECT_TRUE(said) << "the reason shows beside the button";

    // "Save GIF" stays in view under the GIF settings, and says why it is off.
    w.show(AppModule::gifCreator);
    QPushButton* save = nullptr;
    for (QPushButton* b : w.window->findChildren<QPushButton*>())
        if (b->text() == "Save GIF") save = b;
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled());
    // The button must lie wholly inside the window rectangle; its reason label is found by the
    // object name "gifSave.reason".
    EXPECT_TRUE(w.window->rect().contains(QRect(save->mapTo(w.window.get(), QPoint(0, 0)), save->size())));
    auto* why = w.window->findChild<QLabel*>("gifSave.reason");
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->isVisibleTo(w.window.get()));
    EXPECT_EQ(why->text(), "Add frames first");
    const QRect whyRect(why->mapTo(w.window.get(), QPoint(0, 0)), why->size());
    EXPECT_TRUE(w.window->rect().contains(whyRect)) << "in view, not at the end of the scrolled panel";
}

// A wheel turn over a pop-up in a scrolled column scrolls the column and
// leaves the value: the battery cell in the 3D studio, the caption font in the GIF settings.
TEST(ModuleScreens, TheWheelOverThe3DColumnAndTheGIFSettingsChangesNoValue) {
    ScreensProgramWindow w;
    w.window->resize(1280, 800);
    struct Case {
        AppModule module;
        const char* control;
        std::function<QString()> value;
    };
    // Each case names a combo box by object name and reads its bound value from the model, so a
    // change in the model is caught even if the index looks unchanged.
    const Case cases[] = {
        {AppModule::studio3D, "batteryCell", [&w] { return rawValue(w.app.studio3D->document().tray.cell); }},
        {AppModule::gifCreator, "gifCaptionFont", [&w] { return w.app.gifCreator->fontName(); }},
    };
    for (const Case& c : cases) {
        w.show(c.module);
        auto* box = w.window->findChild<QComboBox*>(QString::fromLatin1(c.control));
        ASSERT_TRUE(box) << c.control;
        QScrollArea* scroll = nullptr;
        // Walks up to the nearest QScrollArea ancestor. The 200 px margin leaves room for the
        // column to scroll both ways with the box in view.
        for (QWidget* p = box->parentWidget(); p && !scroll; p = p->parentWidget()) scroll = qobject_cast<QScrollArea*>(p);
        ASSERT_TRUE(scroll) << c.control;
        scroll->ensureWidgetVisible(box, 0, 200);
        screenTurn();
        // Focus moves to the window so the combo box has none while the wheel turns.
        w.window->setFocus();
        const QString before = c.value();
        const int index = box->currentIndex();
        if (realWindow()) {
            const QPoint at = box->mapToGlobal(box->rect().center());
            // Under X, buttons 5 and 4 are wheel down and wheel up. The pointer must actually be
            // over the box, and each turn clicks twice, for a net scroll of zero.
            QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
            QTest::qWait(100);
            ASSERT_EQ(QApplication::widgetAt(at), static_cast<QWidget*>(box)) << "the pointer is over " << c.control;
            for (const char* button : {"5", "4", "4", "5"}) {
                QProcess::execute("xdotool", {"click", "--repeat", "2", button});
                QTest::qWait(150);
            }
        } else {
            // The synthetic wheel sends 120 angle units per notch straight to the box, with no
            // pixel delta, buttons, modifiers or phase; the turns -2, 2, 2, -2 also net to zero.
            for (int notches : {-2, 2, 2, -2}) {
                const QPointF at(box->width() / 2.0, box->height() / 2.0);
                QWheelEvent e(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
                QApplication::sendEvent(box, &e);
            }
        }
        screenTurn();
        EXPECT_EQ(box->currentIndex(), index) << c.control;
        EXPECT_EQ(c.value(), before) << c.control << ": a wheel turn changed the value";
    }
}

// A visit to another module and back keeps where each scrolled column was.
TEST(ModuleScreens, ScrolledColumnsKeepTheirPlaceAcrossVisits) {
    ScreensProgramWindow w;
    w.window->resize(1280, 800);
    for (AppModule m : {AppModule::studio3D, AppModule::gifCreator}) {
        w.show(m);
        // QPointer turns null if the column is deleted while the editor is shown, so the ASSERT
        // reports it as rebuilt instead of touching freed memory.
        for (QPointer<QScrollArea> scroll : w.window->findChildren<QScrollArea*>()) {
            // Only shown columns with at least 100 px of scroll range are checked; each is set to
            // half its maximum before the round trip.
            if (!shownOnScreen(scroll, w.window.get()) || scroll->verticalScrollBar()->maximum() < 100) continue;
            const std::string name = rawValue(m).toStdString() + ": " + where(scroll).toStdString();
            const int at = scroll->verticalScrollBar()->maximum() / 2;
            scroll->verticalScrollBar()->setValue(at);
            w.show(AppModule::editor);
            w.show(m);
            ASSERT_TRUE(scroll) << name << " was rebuilt";
            EXPECT_EQ(scroll->verticalScrollBar()->value(), at) << name;
        }
    }
}

// Every text of every module's screen, at the desktop's default font, is
// sized in points and no smaller than 8: the smallest one is named when not.
TEST(ModuleScreens, NoTextOnAnyScreenIsUnderEightPoints) {
    ScreensProgramWindow w;
    w.window->resize(1600, 1000);
    // Pixel-sized fonts are converted with the primary screen's logical DPI; for example, 10 px at
    // 96 dpi is 7.5 pt, which fails.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const auto pointsOf = [dpi](const QFont& f) { return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / dpi; };
    QStringList pixelSized;
    for (AppModule m : allCases<AppModule>()) {
        w.show(m);
        double smallest = 1e9;
        QString smallestName;
        QList<QWidget*> all = w.window->findChildren<QWidget*>();
        // Other visible top-level widgets, such as pop-ups and floating sheets, are included with
        // their children.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != w.window.get() && top->isVisible()) all << top << top->findChildren<QWidget*>();
        for (QWidget* widget : all) {
            if (!widget->isVisible()) continue;
            const QFont f = widget->font();
            // A font with no point size is also listed as pixel-sized. Duplicates are removed, and
            // at most 20 are shown.
            if (f.pointSizeF() <= 0) pixelSized << rawValue(m) + ": " + where(widget);
            const double points = pointsOf(f);
            if (points < smallest) {
                smallest = points;
                smallestName = where(widget);
            }
        }
        EXPECT_GE(smallest, 8.0) << rawValue(m).toStdString() << ": the smallest text is " << smallest << " pt, in "
                                 << smallestName.toStdString();
    }
    pixelSized.removeDuplicates();
    EXPECT_TRUE(pixelSized.isEmpty()) << "sized in pixels, not points:\n" << pixelSized.mid(0, 20).join('\n').toStdString();
}

// The Tools palette floats beside the module bar, never over it, at every
// window size people use: each module stays one click away while it is open.
TEST(ModuleScreens, TheToolsPaletteLeavesTheModuleBarWhole) {
    ScreensProgramWindow w;
    // At each size, every module is checked with the palette raised through showToolsPalette. The
    // test waits up to 5 s for the dialog named "sheet.toolsPalette".
    for (QSize size : {QSize(1280, 800), QSize(1440, 900), QSize(1600, 1000)}) {
        w.window->resize(size);
        screenTurn();
        for (AppModule m : allCases<AppModule>()) {
            w.show(m);
            w.app.editorScreen().showToolsPalette = true;
            QDialog* palette = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                palette = w.window->findChild<QDialog*>("sheet.toolsPalette");
                return palette && palette->isVisible();
            }, 5000)) << rawValue(m).toStdString();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
            // A window of its own would be the window manager's to place.
            EXPECT_EQ(palette->window(), w.window.get()) << rawValue(m).toStdString() << ": the palette is a window";
            screenTurn();
            auto* bar = w.window->findChild<QWidget*>("TopModuleBar");
            ASSERT_TRUE(bar);
            const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
            // On the screen, whatever it is a part of: a window manager may place a window anywhere.
            const QRect paletteOnScreen =
                palette->isWindow() ? palette->frameGeometry() : QRect(palette->mapToGlobal(QPoint(0, 0)), palette->size());
            const std::string name = rawValue(m).toStdString() + " at " + std::to_string(size.width()) + "x" +
                                     std::to_string(size.height());
            EXPECT_FALSE(paletteOnScreen.intersects(barOnScreen))
                << name << ": the palette " << paletteOnScreen.top() << ".." << paletteOnScreen.bottom()
                << " covers the module bar " << barOnScreen.top() << ".." << barOnScreen.bottom();
            const QRect windowOnScreen(w.window->mapToGlobal(QPoint(0, 0)), w.window->size());
            EXPECT_TRUE(windowOnScreen.contains(paletteOnScreen)) << name << ": the palette leaves the window";
            // Full-screen pictures are taken only in a real window, and the 1440x900 size is left
            // out.
            if (realWindow() && size != QSize(1440, 900)) {
                // The whole screen, palette included, to be looked at.
                QScreen* screen = w.window->screen();
                screen->grabWindow(0).save(screenShotPath(QStringLiteral("palette-%1-%2x%3.png")
                                                              .arg(rawValue(m))
                                                              .arg(size.width())
                                                              .arg(size.height())));
            }
            w.app.editorScreen().showToolsPalette = false;
            // The test waits until the palette is gone, so the next module's lookup cannot find
            // the old dialog.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !w.window->findChild<QDialog*>("sheet.toolsPalette"); }, 5000));
        }
    }
}

// Settings opened from the gear and closed with Escape leaves the module bar
// as it was: no module button keeps a focus frame, so one module looks selected.
TEST(ModuleScreens, ClosingSettingsLeavesNoFocusFrameOnTheModuleBar) {
    ScreensProgramWindow w;
    w.window->resize(1280, 800);
    w.show(AppModule::editor);
    auto* bar = w.window->findChild<QWidget*>("TopModuleBar");
    ASSERT_TRUE(bar);
    // A picture of the bar is taken before Settings opens, for comparison at the end.
    const QImage before = bar->grab().toImage();
    auto* gear = bar->findChild<QAbstractButton*>("gear");
    ASSERT_TRUE(gear);
    if (realWindow()) {
        const QPoint at = gear->mapToGlobal(gear->rect().center());
        QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
        QProcess::execute("xdotool", {"click", "1"});
    } else {
        gear->click();
    }
    QWidget* settings = nullptr;
    // The Settings window comes from the delegate; the test waits up to 5 s for it to be shown and
    // exposed before Escape is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (settings = w.delegate->settingsWindow()) && settings->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    if (realWindow()) {
        // In a real window the key goes to Settings' native window id; offscreen, QTest delivers
        // it to the widget directly.
        QProcess::execute("xdotool", {"key", "--window", QString::number(settings->winId()), "Escape"});
    } else {
        QTest::keyClick(settings, Qt::Key_Escape);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->isVisible(); }, 5000)) << "Escape closes Settings";
    // The main window is reactivated, and the wait's result is discarded on purpose; only the
    // comparison below decides the outcome.
    QApplication::setActiveWindow(w.window.get());
    static_cast<void>(QTest::qWaitFor([&] { return QApplication::activeWindow() == w.window.get(); }, 3000));
    if (realWindow()) {
        // The pointer off the gear, so its hover look goes.
        const QPoint away = w.window->mapToGlobal(w.window->rect().center());
        QProcess::execute("xdotool", {"mousemove", QString::number(away.x()), QString::number(away.y())});
        static_cast<void>(QTest::qWaitFor([&] { return !gear->underMouse(); }, 3000));
    }
    screenTurn();
    // Both pictures are saved before the comparison, so a failure can be inspected.
    before.save(screenShotPath("settings-closed-bar-before.png"));
    bar->grab().toImage().save(screenShotPath("settings-closed-bar-after.png"));
    EXPECT_EQ(bar->grab().toImage(), before) << "the module bar looks as before Settings";
}
