/*
 * Tests QuilmarEditorApp's static command-line helpers, which decide automation mode and turn file
 * arguments into URLs, and AppDelegate's launch task. The launch task runs on a manual clock, so
 * the test sets exactly when the delay runs out.
 */
#include "app/shell/QuilmarEditorApp.h"
#include "app/shell/AppViewModel.h"
#include "platform/tasks/Clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// A flag counts only as an exact, case-sensitive, whole argument, in any position; "--UI-SMOKE",
// "--ui-smoke=..." and "-ui-smoke" do not count.
TEST(QuilmarEditorApp, AutomationModeNeedsAnExactFlagAnywhere) {
    struct Case {
        QStringList args;
        bool automation;
    };
    const Case cases[] = {
        {{"quilmar-studio"}, false},
        {{"quilmar-studio", "/tmp/a.jpg", "--ui-smoke"}, true},
        {{"quilmar-studio", "--ui-audit", "/tmp/a.jpg", "/tmp/out"}, true},
        {{"quilmar-studio", "--demo-delivery"}, true},
        {{"quilmar-studio", "--UI-SMOKE"}, false},
        {{"quilmar-studio", "--ui-smoke=/tmp/a.jpg"}, false},
        {{"quilmar-studio", "-ui-smoke"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuilmarEditorApp::automationMode(c.args), c.automation) << c.args.join(' ').toStdString();
}

// The program path and options are dropped. Relative names are resolved against the given
// directory ("../up.tif" becomes /home/me/up.tif), and a file URL yields its local path, so six
// arguments become four URLs.
TEST(QuilmarEditorApp, FilesOnTheCommandLineBecomeOpenedURLs) {
    const QList<QUrl> urls = QuilmarEditorApp::openedURLs(
        {"/usr/bin/quilmar-studio", "holiday.jpg", "--verbose", "/abs/raw.dng", "file:///abs/x.png", "../up.tif"},
        "/home/me/pics");
    ASSERT_EQ(urls.size(), 4);
    EXPECT_EQ(urls[0], QUrl::fromLocalFile("/home/me/pics/holiday.jpg"));
    EXPECT_EQ(urls[1], QUrl::fromLocalFile("/abs/raw.dng"));
    EXPECT_EQ(urls[2], QUrl::fromLocalFile("/abs/x.png"));
    EXPECT_EQ(urls[3], QUrl::fromLocalFile("/home/me/up.tif"));
}

TEST(AppDelegate, StartsTheLaunchTaskOnceAfter250ms) {
    ManualClock clock;
    AppDelegate delegate(false, &clock);
    QSignalSpy finished(&delegate, &AppDelegate::launchAutomationFinished);
    EXPECT_EQ(delegate.appModel().selectedModule(), AppModule::editor);

    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(delegate.automationStarted());
    delegate.applicationDidFinishLaunching();  // delivered again: no second task
    // One millisecond short of the delay fires nothing; the next millisecond fires the single
    // task, and ten more delays do not repeat it.
    clock.advance(AppDelegate::launchDelayMs - 1);
    EXPECT_EQ(finished.count(), 0);
    clock.advance(1);
    EXPECT_EQ(finished.count(), 1);
    clock.advance(10 * AppDelegate::launchDelayMs);
    EXPECT_EQ(finished.count(), 1);
}
