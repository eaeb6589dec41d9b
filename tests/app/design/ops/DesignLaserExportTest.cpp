/*
 * Tests laser export through DesignViewModel while a manual work executor stands in for the
 * standard one, so file writes wait until the test runs them with finish or finishAll. The fixture
 * installs that executor in its constructor and restores the previous one in its destructor. Each
 * test checks the status text, the last tool action tag and the written file before and after the
 * queued work runs, including out-of-order completion and the throwing audit form.
 */
#include "DesignOpsFixture.h"

#include "platform/system/Folders.h"
#include "platform/tasks/WorkExecutor.h"

#include <QDir>
#include <QFile>

using Format = LaserExportManager::Format;

namespace {

class DesignLaserExport : public ::testing::Test {
protected:
    // Keeps the standard executor that was current, so the destructor can put it back.
    DesignLaserExport() : previous_(&WorkExecutor::standard()) { WorkExecutor::setStandard(&work); }
    ~DesignLaserExport() override { WorkExecutor::setStandard(previous_); }
    QString path(const QString& name) { return QDir(Folders::temporaryRoot()).filePath(name); }

    ManualWorkExecutor work;
    DesignViewModel d;

private:
    WorkExecutor* previous_;
};

}  // namespace

TEST_F(DesignLaserExport, SuggestedNamesStatusAndTags) {
    EXPECT_EQ(DesignViewModel::suggestedLaserFileName(Format::dxlx), QStringLiteral("design.dxlx.xml"));
    EXPECT_EQ(DesignViewModel::suggestedLaserFileName(Format::ai), QStringLiteral("design.ai"));
    designtest::add(d, {designtest::rect(10, 10, 50, 20)});
    // The user renamed the file in the panel: the status names the chosen file.
    const QString target = path(QStringLiteral("my-cut.ai"));
    d.exportLaser(Format::ai, target);
    EXPECT_EQ(d.statusText.get(), QStringLiteral("Exporting AI (PDF-compat)\u2026"));
    EXPECT_FALSE(QFile::exists(target));  // written on a worker
    work.finishAll();
    EXPECT_EQ(d.statusText.get(), QStringLiteral("Exported AI (PDF-compat) \u2192 my-cut.ai"));
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("export:ai"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
}

TEST_F(DesignLaserExport, AFailedWriteReportsAndKeepsTheTag) {
    d.lastToolAction = QStringLiteral("rectangle");
    // The folder does not exist under the temporary root, so the worker's write fails; the status
    // must report that without an "Export" prefix, and the tag stays as it was.
    d.exportLaser(Format::svg, path(QStringLiteral("no-such-folder/design.svg")));
    work.finishAll();
    EXPECT_FALSE(d.statusText.get().isEmpty());
    EXPECT_FALSE(d.statusText.get().startsWith(QStringLiteral("Export")));
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("rectangle"));
}

TEST_F(DesignLaserExport, AnEarlierExportFinishingLateDoesNotOverwriteTheLaterStatus) {
    d.exportLaser(Format::svg, path(QStringLiteral("first.svg")));
    d.exportLaser(Format::csv, path(QStringLiteral("second.csv")));
    // Runs the two queued jobs in reverse order: the first file is still written, but its late
    // completion must not replace the status or tag of the later export.
    work.finish(1);
    work.finish(0);
    EXPECT_EQ(d.statusText.get(), QStringLiteral("Exported CSV cut list (mm/nm) \u2192 second.csv"));
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("export:csv"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("first.svg"))));
}

TEST_F(DesignLaserExport, TheAuditFormThrowsAndLeavesTheStatus) {
    const QString before = d.statusText.get();
    // The audit form sets its tag without the executor being run, and it leaves the status text
    // untouched.
    d.exportLaserForAudit(Format::dxlx, path(QStringLiteral("audit.dxlx.xml")));
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("export:dxlx"));
    EXPECT_EQ(d.statusText.get(), before);
    // A failed audit write throws LaserExportError and keeps the tag from the earlier successful
    // audit export.
    EXPECT_THROW(d.exportLaserForAudit(Format::dxf, path(QStringLiteral("missing/x.dxf"))), LaserExportError);
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("export:dxlx"));
}
