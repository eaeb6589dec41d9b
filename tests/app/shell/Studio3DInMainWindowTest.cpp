/*
 * Drives the 3D studio module inside the full content view. The test switches to it through the
 * top bar's button, then sends synthetic mouse events to the viewport. A drag must orbit only the
 * view's live camera and pick nothing, and a still click over the scene must pick and update the
 * status line. On opening, the module shows a default scene of nine objects with "batteryTray" as
 * its last action.
 */
#include "app/core/widgets/SymbolButton.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/TopModuleBar.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/view/Studio3DModuleView.h"
#include "platform/scene3d/SceneView.h"
#include "platform/tasks/Clock.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

void turn() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    // The event's button is always the left one. The buttons argument is the set held down, so a
    // release passes NoButton.
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

TEST(Studio3DInMainWindow, TheModuleShowsTheTrayADragOrbitsAndAClickPicks) {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ContentView view{app};
    view.resize(1380, 860);
    view.show();
    turn();
    view.moduleBar()->buttonFor(AppModule::studio3D)->click();
    turn();
    auto* screen = qobject_cast<Studio3DModuleView*>(view.moduleView());
    ASSERT_TRUE(screen);
    Studio3DViewModel& studio = *app.studio3D;
    EXPECT_EQ(studio.document->objects.size(), 9u);
    EXPECT_EQ(studio.lastAction(), QStringLiteral("batteryTray"));

    auto* viewport = screen->findChild<QWidget*>(QStringLiteral("studio3dViewport"));
    ASSERT_TRUE(viewport);
    const QPointF centre(viewport->width() / 2.0, viewport->height() / 2.0);

    // A drag orbits the view's own camera; the stored camera stays.
    const auto before = screen->liveView().pointOfView()->worldTransform();
    mouse(viewport, QEvent::MouseButtonPress, centre + QPointF(200, 0), Qt::LeftButton);
    // There are ten moves of 8 px right and 2 px down each, ending 80,20 from the press, which is
    // where the release lands.
    for (int i = 1; i <= 10; ++i)
        mouse(viewport, QEvent::MouseMove, centre + QPointF(200 + 8 * i, 2 * i), Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, centre + QPointF(280, 20), Qt::NoButton);
    turn();
    EXPECT_NE(screen->liveView().pointOfView()->worldTransform(), before);
    // The stored camera distance stays at 180 because only the view's own camera turned.
    EXPECT_EQ(studio.cameraDistance(), 180.0);
    EXPECT_EQ(studio.lastAction(), QStringLiteral("batteryTray"));  // a drag picks nothing

    // A click on the tray (the scene's centre stays in view after a small orbit) picks.
    studio.applyCameraPreset(Studio3DViewModel::CameraPreset::iso);
    turn();
    // The iso preset brings the tray back to the centre of the view. Pressing and releasing at the
    // same point, 10 px below the centre, makes a click rather than a drag.
    const QPointF tray(viewport->width() / 2.0, viewport->height() / 2.0 + 10);
    mouse(viewport, QEvent::MouseButtonPress, tray, Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, tray, Qt::NoButton);
    turn();
    EXPECT_EQ(studio.lastAction(), QStringLiteral("pick3d"));
    EXPECT_TRUE(studio.statusText().startsWith(QStringLiteral("Picked ")));
    EXPECT_EQ(screen->statusLine()->text(), studio.statusText());
    view.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/studio3d-window.png"));
}

}  // namespace
