/*
 * Gives each right-panel test a fresh AppViewModel and small helpers for the common steps. SetUp
 * hands the app the manual clock and an open panel that always answers none, so no real dialog
 * appears. TearDown lets background work finish before the app goes. Tests call editor() for the
 * session, openFlat to install a document, and turn after an action so widgets catch up. shoot
 * grabs a widget in the dark look and saves the picture.
 */
#pragma once
// An app state with a test clock and helpers to open a flat photo, shared by
// the right-panel tests.

#include "app/core/AppSettings.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionPart.h"
#include "platform/imaging/Filters.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "TestPaths.h"
#include "support/SubjectInTheMiddle.h"

#include "app/core/widgets/DarkAppearance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using testsupport::subjectInTheMiddle;

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Removing any saved undo limit lets every test run with the app's default.
        UserDefaults::standard().remove(AppSettings::Key::maxUndoSteps);
        AppViewModel::Options o;
        o.clock = &clock;
        // Any open-file panel acts as cancelled.
        o.openPanel = []() -> std::optional<QUrl> { return std::nullopt; };
        app = std::make_unique<AppViewModel>(o);
    }
    void TearDown() override {
        // Background work finishes before the app and its editor are destroyed.
        app->editor->waitUntilIdle();
        app.reset();
    }

    ImageEditorViewModel& editor() { return *app->editor; }

    void openFlat(int width = 40, int height = 30, float r = 0.4f, float g = 0.45f, float b = 0.5f) {
        const imaging::Image image =
            imaging::constantColor(imaging::Color(r, g, b, 1)).cropped(imaging::Rect(0, 0, width, height));
        editor().replaceDocument(std::make_shared<ImageDocument>(image), true);
    }
    std::size_t adjustmentSteps() { return editor().history().adjustmentUndoStack.size(); }
    std::size_t pixelSteps() { return editor().history().imageUndoStack.size(); }
    static void turn() {
        // Three passes also run events that were posted while earlier ones were handled.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Renders `w` offscreen into the build folder, in the program's own look
    // (Fusion, dark); returns the picture.
    static QImage shoot(QWidget& w, const QString& name) {
        // The global style and palette are restored afterwards, so a shot leaves no trace on later
        // tests.
        const QPalette before = QApplication::palette();
        const QString styleBefore = QApplication::style()->name();
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(DarkAppearance::palette());
        w.show();
        turn();
        const QImage shot = w.grab().toImage();
        QApplication::setPalette(before);
        QApplication::setStyle(styleBefore);
        shot.save(TestPaths::buildDir() + QStringLiteral("/panel-") + name + QStringLiteral(".png"));
        return shot;
    }

    // Declared before app, so app is destroyed first and never outlives the clock it points to.
    ManualClock clock;
    std::unique_ptr<AppViewModel> app;
};
