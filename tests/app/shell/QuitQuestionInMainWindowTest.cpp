// Quitting the real window while other modules hold work that is in no file:
// one question names every module that would lose work (with the photo's own
// question when it has unsaved edits), Cancel keeps everything, and the
// window's own close does not ask again. Under Xvfb (QT_QPA_PLATFORM=xcb and
// xdotool present) the keys and clicks are real ones.
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/canvas/PhotoCanvasContextMenu.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/shell/QuitQuestion.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "platform/tasks/Clock.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

bool realScreen() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

void xdotool(const QStringList& args) { QProcess::execute(QStringLiteral("xdotool"), args); }

bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(20);
    return done();
}

// Records every quit question shown and answers it with the button named
// next (clicked with the real pointer under Xvfb).
class QuestionAnswerer : public QObject {
public:
    QStringList texts;  // text + "\n" + informative text, per question
    QString answer = QStringLiteral("Cancel");
    QString shotPath;

    QuestionAnswerer() { qApp->installEventFilter(this); }
    ~QuestionAnswerer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (event->type() != QEvent::Show || !box || box->objectName() != QLatin1String("unsavedEditsPrompt"))
            return false;
        texts << box->text() + QLatin1Char('\n') + box->informativeText();
        QTimer::singleShot(150, box, [this, box] { reply(box); });
        return false;
    }

private:
    void reply(QMessageBox* box) {
        if (!shotPath.isEmpty()) box->grab().save(shotPath);
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == answer) chosen = b;
        if (!chosen) return box->reject();
        if (realScreen()) {
            const QPoint at = chosen->mapToGlobal(chosen->rect().center());
            xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
            xdotool({"click", "1"});
            // A click the screen did not deliver still ends the question.
            QTimer::singleShot(2000, box, [chosen] { chosen->click(); });
        } else {
            chosen->click();
        }
    }
};

struct Program {
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<AppDelegate> delegate = std::make_unique<AppDelegate>(false, &clock);
    std::unique_ptr<QMainWindow> window;
    AppViewModel& app = delegate->appModel();

    Program() {
        window.reset(MainWindow::create(*delegate, false));
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(50);
    }
    ~Program() {
        window.reset();
        PhotoCanvasContextMenu::unregisterFromCanvas();
    }
    void addDesignObjects(int n) {
        app.design->page().document.mutate([n](VectorDocument& d) {
            for (int i = 0; i < n; ++i) d.objects.emplace_back(VectorShapeKind::rectangle, 10 + i, 10, 20, 20);
        });
    }
    // Ctrl+Q as a person presses it.
    void pressCtrlQ() {
        // The question that was answered gave the window back its focus.
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QTest::qWait(20);
        if (realScreen()) {
            const QString id = QString::number(window->winId());
            xdotool({"windowfocus", "--sync", id});
            xdotool({"key", "--clearmodifiers", "ctrl+q"});
        } else {
            QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
        }
    }
};

}  // namespace

TEST(QuitInMainWindow, CtrlQWithADesignPageOfObjectsAsksOnceAndCancelKeepsIt) {
    Program p;
    p.addDesignObjects(22);
    QuestionAnswerer answers;
    answers.shotPath = TestPaths::buildDir() + QStringLiteral("/quit-question-design.png");

    p.pressCtrlQ();
    ASSERT_TRUE(waitFor([&] { return answers.texts.size() == 1; })) << "Ctrl+Q asks";
    QTest::qWait(realScreen() ? 600 : 50);
    EXPECT_EQ(answers.texts.size(), 1) << "exactly once";
    EXPECT_TRUE(answers.texts[0].startsWith(QStringLiteral("Quit Quilmar Studio?\n")));
    EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("The design page has 22 objects."))) << answers.texts[0].toStdString();
    EXPECT_TRUE(p.window->isVisible()) << "Cancel keeps the program";
    EXPECT_EQ(p.app.design->document().objects.size(), 22u) << "and the page";

    answers.answer = QStringLiteral("Quit");
    p.pressCtrlQ();
    ASSERT_TRUE(waitFor([&] { return !p.window->isVisible(); })) << "Quit closes the window";
    EXPECT_EQ(answers.texts.size(), 2) << "the window's own close did not ask again";
}

TEST(QuitInMainWindow, TheCloseButtonAsksOnceAndCountsOneObject) {
    Program p;
    p.addDesignObjects(1);
    QuestionAnswerer answers;
    EXPECT_FALSE(p.window->close()) << "Cancel keeps the window open";
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("The design page has 1 object.")))
        << answers.texts[0].toStdString();
    EXPECT_FALSE(answers.texts[0].contains(QStringLiteral("1 objects")));
    EXPECT_TRUE(p.window->isVisible());

    answers.answer = QStringLiteral("Quit");
    EXPECT_TRUE(p.window->close());
    EXPECT_EQ(answers.texts.size(), 2);
}

// The photo's unsaved edits, the design page and the GIF creator's frames in
// one question; nothing asked when none of them holds work.
TEST(QuitInMainWindow, OneQuestionNamesThePhotoAndEveryModule) {
    Program p;
    QuestionAnswerer answers;
    answers.shotPath = TestPaths::buildDir() + QStringLiteral("/quit-question-all.png");
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(QColor(40, 120, 200));
    const QString photo = p.dir.filePath(QStringLiteral("beach.png"));
    ASSERT_TRUE(img.save(photo));
    p.app.openImage(QUrl::fromLocalFile(photo));
    ASSERT_TRUE(waitFor([&] { return p.app.editor->hasDocument(); }));
    p.app.editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.4; });
    p.addDesignObjects(2);
    p.app.gifCreator->addFrames({QUrl::fromLocalFile(photo), QUrl::fromLocalFile(photo), QUrl::fromLocalFile(photo)});

    p.pressCtrlQ();
    ASSERT_TRUE(waitFor([&] { return answers.texts.size() == 1; }));
    QTest::qWait(realScreen() ? 600 : 50);
    ASSERT_EQ(answers.texts.size(), 1);
    const QString& asked = answers.texts[0];
    EXPECT_TRUE(asked.startsWith(QString::fromUtf8("Save the changes to \u201Cbeach.png\u201D?"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("The design page has 2 objects.")));
    EXPECT_TRUE(asked.contains(QStringLiteral("The GIF creator has 3 frames in no saved GIF.")));
    EXPECT_TRUE(p.window->isVisible());
    EXPECT_EQ(p.app.gifCreator->frames->size(), 3u);
    EXPECT_TRUE(p.app.editor->hasUnsavedEdits());

    // Nothing held anywhere: Ctrl+Q quits without a word.
    p.app.design->page().document.mutate([](VectorDocument& d) { d.objects.clear(); });
    p.app.gifCreator->frames = std::vector<GIFFrameItem>{};
    p.app.editor->markEditsSaved();
    p.pressCtrlQ();
    ASSERT_TRUE(waitFor([&] { return !p.window->isVisible(); }));
    EXPECT_EQ(answers.texts.size(), 1);
}

// Objects the user added to the 3D scene are work: Ctrl+Q and the close
// button ask when only the studio holds them, and the question names the
// scene beside the other modules. Its automatic tray alone is no one's work.
TEST(QuitInMainWindow, ThreeDWorkAloneAsksAndIsNamedWithTheRest) {
    Program p;
    QuestionAnswerer answers;
    p.app.studio3D->buildBatteryTray();
    EXPECT_TRUE(QuitQuestion::workLostOnQuit(p.app).isEmpty()) << "the tray its numbers build";

    p.app.studio3D->addPrimitive(Studio3DPrimitive::box);
    const int n = int(p.app.studio3D->document->objects.size());
    p.pressCtrlQ();
    ASSERT_TRUE(waitFor([&] { return answers.texts.size() == 1; })) << "Ctrl+Q asks";
    EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("The 3D scene has %1 objects.").arg(n)))
        << answers.texts[0].toStdString();
    EXPECT_TRUE(p.window->isVisible()) << "Cancel keeps the program";
    EXPECT_EQ(int(p.app.studio3D->document->objects.size()), n);

    EXPECT_FALSE(p.window->close()) << "the close button asks too";
    ASSERT_EQ(answers.texts.size(), 2);

    p.addDesignObjects(2);
    EXPECT_FALSE(p.window->close());
    ASSERT_EQ(answers.texts.size(), 3);
    EXPECT_TRUE(answers.texts[2].contains(QStringLiteral("The design page has 2 objects.")));
    EXPECT_TRUE(answers.texts[2].contains(QStringLiteral("The 3D scene has %1 objects.").arg(n)));

    p.app.studio3D->clearScene();
    p.app.studio3D->addPrimitive(Studio3DPrimitive::cone);
    EXPECT_EQ(QuitQuestion::workLostOnQuit(p.app).last(), QStringLiteral("The 3D scene has 1 object."));
    answers.answer = QStringLiteral("Quit");
    EXPECT_TRUE(p.window->close());
}
