#ifndef QUILMAR_INPUT_TESTS_ONLY  // the input label's tests are built without the editor
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/output/PhotoPrinter.h"
#endif
#include "platform/system/FileReveal.h"
#include "platform/system/SecretStore.h"
#include "platform/tasks/WorkExecutor.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test process gets a throwaway config and data home so no test touches the user's settings.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    // The home folder too: settings defaults and folder helpers resolve against it.
    QDir().mkpath(home.path() + "/home");
    qputenv("HOME", (home.path() + "/home").toUtf8());
    QApplication app(argc, argv);
    // No test reaches the desktop's file manager or a real print dialog
    // unless it answers for them itself.
    FileReveal::setRevealer([](const QString&) { return FileReveal::Outcome::selectedInFileManager; });
#ifndef QUILMAR_INPUT_TESTS_ONLY
    // Canvases made by tests get what the program's start-up registers.
    CanvasRegistrations::registerAll();
    PhotoPrinter::setDialogRunner([](QPrinter&) { return false; });
#endif
    // Background work finishes inside the call that starts it, so tests stay
    // deterministic; tests that need the order of finishing use ManualWorkExecutor.
    InlineWorkExecutor inlineWork;
    // No test reaches the desktop keyring.
    MemorySecretStore secrets;
    SecretStore::setStandard(&secrets);
    WorkExecutor::setStandard(&inlineWork);
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    // ctest runs a suite per process: one whose every case skipped itself
    // (no display, no outside reader installed) reports the code it was given.
    const auto* unit = ::testing::UnitTest::GetInstance();
    const int allSkippedCode = qEnvironmentVariableIntValue("QUILMAR_ALL_SKIPPED_EXIT");
    if (failed == 0 && allSkippedCode != 0 && unit->successful_test_count() == 0 && unit->skipped_test_count() > 0)
        return allSkippedCode;
    return failed;
}
