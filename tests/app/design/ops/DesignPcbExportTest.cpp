/*
 * Exercises the design view model's compact PCB build and its three-file DXF, SVG and Gerber
 * export. Queued jobs run through a manually driven executor, so each test decides when background
 * work completes. The fixture makes that executor the standard one for its lifetime, creates a
 * temporary folder on first use, and places resistors on the page, optionally joined by a wire.
 * Tests check the status line, the last tool action and the stored board after each step, and
 * count Gerber D03 flashes (one per pad) and D01 draws in the written .gtl file. Together they pin
 * down when a stored board stands for the page: a circuit edit, a new page, a cancellation or an
 * edit during a build drops it, while an export queued behind a build writes the page once that
 * build finishes.
 */
#include "DesignOpsFixture.h"

#include "platform/system/Folders.h"
#include "app/design/export/CompactPcbBuilder.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/WorkExecutor.h"
#include "support/PointsPerMm.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

using testsupport::kPt;

// Installs its own ManualWorkExecutor as the standard executor, so jobs the view model queues run
// only when a test calls work.finishAll().
class DesignPcbExport : public ::testing::Test {
protected:
    DesignPcbExport() : previous_(&WorkExecutor::standard()) { WorkExecutor::setStandard(&work); }
    // Restoring the previous standard executor on teardown keeps the global from pointing at this
    // fixture's work member once the fixture is gone.
    ~DesignPcbExport() override { WorkExecutor::setStandard(previous_); }

    // Creates the temporary folder on the first call and returns the cached path afterwards, so
    // every file a test writes lands in one folder.
    QString folder() {
        if (dir_.isEmpty()) dir_ = Folders::makeTemporaryFolder(QStringLiteral("pcb"));
        return dir_;
    }
    // Returns an empty array when the file cannot be opened, so a missing export shows up as
    // failed startsWith or count checks.
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Places one two-port resistor named R1 at (100, 100). Each call adds another object, so each
    // call adds two more pads to the next board.
    void addResistor() {
        VectorObject r(VectorShapeKind::circuit, 100, 100, 3.2 * kPt, 1.6 * kPt);
        r.circuitKind = CircuitKind::resistor;
        r.ports = defaultPorts(CircuitKind::resistor, 2);
        r.refDes = QStringLiteral("R1");
        designtest::add(d, {r});
    }

    // Two resistors joined by a wire: a board with a track.
    void addWiredPair() {
        VectorObject a(VectorShapeKind::circuit, 100, 100, 3.2 * kPt, 1.6 * kPt);
        a.circuitKind = CircuitKind::resistor;
        a.ports = defaultPorts(CircuitKind::resistor, 2);
        a.refDes = QStringLiteral("R1");
        // b starts as a copy of a, sharing its position and size. It then gets its own id and a
        // freshly made port list, so its port ids differ from a's.
        VectorObject b = a;
        b.id = QUuid::createUuid();
        b.ports = defaultPorts(CircuitKind::resistor, 2);
        b.refDes = QStringLiteral("R2");
        // The wire's own frame is a token 1 by 1 at the origin; the connection comes from the
        // object and port ids set below.
        VectorObject w(VectorShapeKind::circuit, 0, 0, 1, 1);
        w.circuitKind = CircuitKind::wire;
        w.wireFromObjectID = a.id;
        w.wireFromPortID = a.ports[1].id;
        w.wireToObjectID = b.id;
        w.wireToPortID = b.ports[0].id;
        designtest::add(d, {a, b, w});
    }
    // Counts Gerber D03 operations, which flash a pad; the tests expect one per pad on the board.
    int flashes(const QString& gtl) { return int(read(gtl).count("D03*")); }

    ManualWorkExecutor work;
    DesignViewModel d;

private:
    WorkExecutor* previous_;
    QString dir_;
};

}  // namespace

TEST_F(DesignPcbExport, BuildingReportsTheBoard) {
    // Even an empty page yields a board. The status reports its packed size with zero pads and
    // traces, and the returned board is the one stored as lastPCBBoard.
    const PCBBoard empty = d.buildCompactPCBFromCircuit();
    EXPECT_EQ(d.statusText.get(), QStringLiteral("PCB packed 12.0\u00D72.8 mm \u00B7 0 pads \u00B7 0 traces"));
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("ohv:pcb"));
    EXPECT_EQ(d.lastPCBBoard.get(), empty);
    addResistor();
    // One resistor gives two pads, and the status count follows the rebuilt board.
    d.buildCompactPCBFromCircuit();
    EXPECT_EQ(d.lastPCBBoard.get()->pads.size(), 2u);
    EXPECT_TRUE(d.statusText.get().contains(QStringLiteral("\u00B7 2 pads \u00B7")));
}

TEST_F(DesignPcbExport, TheThreeFilesAreTheChosenBaseWithTheirOwnExtensions) {
    struct Row {
        const char* chosen;
        const char* base;
    };
    // Whatever extension was chosen, it is replaced by .dxf, .svg and .gtl: .txt and .svg are
    // dropped like .dxf, a bare name is kept, and v1.2.dxf keeps its inner dot, giving v1.2.
    for (const Row& r : {Row{"/d/pcb.dxf", "/d/pcb"}, Row{"/d/board.txt", "/d/board"}, Row{"/d/bare", "/d/bare"},
                         Row{"/d/board.svg", "/d/board"}, Row{"/d/v1.2.dxf", "/d/v1.2"}}) {
        const QString base = QString::fromLatin1(r.base);
        EXPECT_EQ(DesignViewModel::pcbExportFiles(QString::fromLatin1(r.chosen)),
                  QStringList({base + ".dxf", base + ".svg", base + ".gtl"}))
            << r.chosen;
    }
}

TEST_F(DesignPcbExport, ExportWritesTheLastBoardAsThreeFiles) {
    addResistor();
    d.buildCompactPCBFromCircuit();
    addResistor();  // changed after the build: the export writes the page as it is now
    // A name chosen with the SVG extension: DXF bytes never land under .svg.
    d.exportPCBAutoCAD(QDir(folder()).filePath(QStringLiteral("pcb.svg")));
    // The export runs as a queued job, so right after the call the last action still reads as the
    // build's.
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("ohv:pcb"));
    work.finishAll();
    EXPECT_EQ(d.statusText.get(), QStringLiteral("PCB exported DXF+SVG+Gerber \u2192 pcb"));
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("ohv:pcbExport"));
    const QString base = QDir(folder()).filePath(QStringLiteral("pcb"));
    // Each file is checked by its opening bytes: a DXF SECTION record, an XML prolog and the
    // Gerber format statement.
    EXPECT_TRUE(read(base + ".dxf").startsWith("0\nSECTION\n"));
    EXPECT_TRUE(read(base + ".svg").startsWith("<?xml"));
    EXPECT_TRUE(read(base + ".gtl").startsWith("%FSLAX36Y36*%"));
    // Four flashes are the two resistors placed by now, not the two pads of the board built before
    // the second one was added.
    EXPECT_EQ(read(base + ".gtl").count("D03*"), 4);
}

// An export of an empty page leaves its board behind; a circuit placed and
// wired afterwards is what the next export writes, and the board line never
// shows the old board over the new parts.
TEST_F(DesignPcbExport, AnEarlierBoardNeverStandsForTheCircuitPlacedSince) {
    // Exporting with no board built first still builds one, here from an empty page, and stores
    // it.
    d.exportPCBAutoCAD(QDir(folder()).filePath(QStringLiteral("empty.dxf")));
    work.finishAll();
    ASSERT_TRUE(d.lastPCBBoard.get());
    EXPECT_EQ(flashes(QDir(folder()).filePath(QStringLiteral("empty.gtl"))), 0);
    addWiredPair();
    // Adding circuit parts clears the stored board at once, before any export runs.
    EXPECT_FALSE(d.lastPCBBoard.get()) << "the empty board is not this circuit's";
    EXPECT_FALSE(d.pcbBoardIsCurrent());
    d.exportPCBAutoCAD(QDir(folder()).filePath(QStringLiteral("pair.dxf")));
    work.finishAll();
    EXPECT_EQ(d.statusText.get(), QStringLiteral("PCB exported DXF+SVG+Gerber \u2192 pair"));
    const QByteArray gtl = read(QDir(folder()).filePath(QStringLiteral("pair.gtl")));
    EXPECT_EQ(gtl.count("D03*"), 4) << "every pad of the two resistors";
    // D01 is the Gerber draw operation, so at least one means copper was drawn for the wire.
    EXPECT_GT(gtl.count("D01*"), 0) << "the wire between them is copper";
    ASSERT_TRUE(d.lastPCBBoard.get());
    EXPECT_EQ(d.lastPCBBoard.get()->pads.size(), 4u);
    EXPECT_TRUE(d.pcbBoardIsCurrent());
    // Moving a part is a change of the circuit too; a shape beside it is not.
    VectorObject box(VectorShapeKind::rectangle, 10, 10, 20, 20);
    designtest::add(d, {box});
    // A rectangle is not a circuit part, so adding it leaves the board current.
    EXPECT_TRUE(d.pcbBoardIsCurrent());
    // Shifting both resistors 30 points through a direct document mutation, without any tool, is
    // enough to drop the board.
    d.page().document.mutate([](VectorDocument& doc) {
        for (VectorObject& o : doc.objects)
            if (o.circuitKind == CircuitKind::resistor) o.x += 30;
    });
    EXPECT_FALSE(d.lastPCBBoard.get());
}

TEST_F(DesignPcbExport, AFailedWriteIsReportedAndTheAuditFormMakesItsFolder) {
    d.lastToolAction = QStringLiteral("rectangle");
    // A board is present and a non-PCB action is recorded beforehand, so the failure can be shown
    // to leave that action untouched.
    d.lastPCBBoard = PCBBoard{};
    // The folder named missing is never created, so the queued write fails and the status carries
    // the reason after its prefix.
    d.exportPCBAutoCAD(QDir(folder()).filePath(QStringLiteral("missing/pcb.dxf")));
    work.finishAll();
    EXPECT_TRUE(d.statusText.get().startsWith(QStringLiteral("PCB export failed: "))) << d.statusText.get().toStdString();
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("rectangle"));

    const QString nested = QDir(folder()).filePath(QStringLiteral("a/b/c"));
    // The audit form returns its paths directly, with no finishAll, and creates all three nested
    // folders. Its files are named board with the three extensions inside the given folder.
    const DesignViewModel::PCBFiles files = d.exportPCBForAudit(nested);
    EXPECT_EQ(files.dxf, QDir(nested).filePath(QStringLiteral("board.dxf")));
    EXPECT_TRUE(QFile::exists(files.dxf));
    EXPECT_TRUE(QFile::exists(files.svg));
    EXPECT_TRUE(QFile::exists(files.gtl));
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("ohv:pcb"));
}

TEST_F(DesignPcbExport, ANewPageDropsTheBoardBuiltForTheOldOne) {
    addResistor();
    d.buildCompactPCBFromCircuit();
    ASSERT_TRUE(d.lastPCBBoard.get());
    // Starting a new page clears both the board and the unrouted count.
    d.newBlankPage(DesignPagePreset::laser300x200);
    EXPECT_FALSE(d.lastPCBBoard.get()) << "a later export must not write the old page's board";
    EXPECT_EQ(d.lastPCBUnrouted.get(), 0);
    // Exporting now builds the new, empty page's board.
    d.exportPCBAutoCAD(QDir(folder()).filePath(QStringLiteral("fresh.dxf")));
    work.finishAll();
    // The export after the new page flashes nothing, so the old page's two pads never reach the
    // file.
    EXPECT_EQ(read(QDir(folder()).filePath(QStringLiteral("fresh.gtl"))).count("D03*"), 0);
}

namespace {

// Pads and tracks carry fresh ids per build; the rest is the board.
PCBBoard withoutIds(PCBBoard b) {
    // Taking b by value lets the ids be blanked on a copy, leaving the caller's board as it was.
    for (PCBPad& p : b.pads) p.id = QUuid();
    for (PCBTrace& t : b.traces) t.id = QUuid();
    return b;
}

}  // namespace

TEST_F(DesignPcbExport, ABuildJobInstallsTheBoardTheBlockingBuildGives) {
    addWiredPair();
    bool built = false;
    // built records whether the completion callback ran.
    d.startCompactPCBBuild([&] { built = true; });
    EXPECT_TRUE(d.pcbJobs().isBusy());
    EXPECT_EQ(d.statusText.get(), QStringLiteral("Building PCB\u2026"));
    EXPECT_FALSE(d.lastPCBBoard.get()) << "nothing lands before the worker is done";
    work.finishAll();
    EXPECT_FALSE(d.pcbJobs().isBusy());
    ASSERT_TRUE(d.lastPCBBoard.get());
    EXPECT_TRUE(built);
    // The same builder, called directly on the page's objects, is the reference the queued job
    // must match, down to the unrouted count.
    const CircuitPCBBuilder::CompactBoard expected = CircuitPCBBuilder::buildCompactBoard(d.document().objects, 0.25);
    EXPECT_FALSE(expected.board.traces.empty());
    EXPECT_EQ(withoutIds(*d.lastPCBBoard.get()), withoutIds(expected.board));
    EXPECT_EQ(d.lastPCBUnrouted.get(), expected.unrouted);
    EXPECT_TRUE(d.statusText.get().startsWith(QStringLiteral("PCB packed "))) << d.statusText.get().toStdString();
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("ohv:pcb"));
    // The blocking call gives that board too, so both paths agree once ids are set aside.
    const PCBBoard blocking = d.buildCompactPCBFromCircuit();
    EXPECT_EQ(withoutIds(blocking), withoutIds(expected.board));
}

// A build that does not land leaves the board, its count and its line as
// they were, and says why.
TEST_F(DesignPcbExport, ACancelledOrOutdatedBuildLeavesTheBoardBefore) {
    struct Row {
        const char* name;
        std::function<void()> meanwhile;
        QString status;
    };
    // Both rows keep the running build from landing: one cancels the job queue, the other adds a
    // resistor while the job is pending.
    const Row rows[] = {
        {"cancel", [this] { d.pcbJobs().cancel(); }, QStringLiteral("Cancelled")},
        {"edit", [this] { addResistor(); }, QStringLiteral("PCB build dropped: the page changed meanwhile")},
    };
    for (const Row& r : rows) {
        // Each row starts from a fresh page, so the first row's outcome cannot carry into the
        // second.
        d.newBlankPage();
        addResistor();
        const PCBBoard before = d.buildCompactPCBFromCircuit();
        // Adding the wired pair changes the circuit, which already drops the board built just
        // before; the build queued next is what would put a board back.
        addWiredPair();
        bool built = false;
        d.startCompactPCBBuild([&] { built = true; });
        r.meanwhile();
        work.finishAll();
        EXPECT_FALSE(d.pcbJobs().isBusy()) << r.name;
        // The page changed since `before` was built: no board stands for it.
        (void)before;
        // Neither row lands, so no board is stored. The last action still reads as the PCB one,
        // and the status gives the row's reason.
        EXPECT_FALSE(d.lastPCBBoard.get()) << r.name;
        EXPECT_EQ(d.statusText.get(), r.status) << r.name;
        EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("ohv:pcb")) << r.name;
        EXPECT_FALSE(built) << r.name;
    }
}

TEST_F(DesignPcbExport, AnExportAskedDuringABuildWritesTheBuiltBoard) {
    addResistor();
    d.buildCompactPCBFromCircuit();  // 2 pads
    addWiredPair();                  // 6 pads
    d.startCompactPCBBuild();
    const QString first = QDir(folder()).filePath(QStringLiteral("after-build.dxf"));
    d.exportPCBAutoCAD(first);
    // The export is queued behind the running build rather than starting one of its own.
    EXPECT_EQ(d.pcbJobs().waitingCount(), 1) << "the export waits for the build";
    work.finishAll();
    EXPECT_EQ(d.statusText.get(), QStringLiteral("PCB exported DXF+SVG+Gerber \u2192 after-build"));
    // Two pads from the first resistor plus four from the wired pair make six, both on the stored
    // board and in the file.
    ASSERT_EQ(d.lastPCBBoard.get()->pads.size(), 6u);
    EXPECT_EQ(flashes(QDir(folder()).filePath(QStringLiteral("after-build.gtl"))), 6);

    // A build dropped for an edit leaves no board of this page: the export
    // builds the page as it is now in its own job.
    d.newBlankPage();
    // A four-pad build is queued, then the export. The resistor added before either runs makes the
    // build drop itself.
    addWiredPair();
    d.startCompactPCBBuild();
    d.exportPCBAutoCAD(QDir(folder()).filePath(QStringLiteral("edited.dxf")));
    addResistor();  // before either turn comes: 6 pads
    work.finishAll();
    // Six flashes show the export built the page as edited, not the four-pad page the dropped
    // build began with.
    EXPECT_EQ(flashes(QDir(folder()).filePath(QStringLiteral("edited.gtl"))), 6);
    ASSERT_TRUE(d.lastPCBBoard.get()) << "the export's own build is the page's board";
    EXPECT_EQ(d.lastPCBBoard.get()->pads.size(), 6u);
    EXPECT_EQ(d.statusText.get(), QStringLiteral("PCB exported DXF+SVG+Gerber \u2192 edited"));
}

TEST_F(DesignPcbExport, ASimulationRunsWhileABoardBuilds) {
    d.placeWorkbenchRCDemo(false);
    // Clearing the previous result lets the has_value check below show that this simulation
    // produced it.
    d.tools().lastSimResult = std::nullopt;
    d.startCompactPCBBuild();
    EXPECT_TRUE(d.pcbJobs().isBusy());
    // The simulation is asked for while the PCB job is still queued and unfinished.
    d.runCircuitSimulation();
    // A small circuit solves at once, the build still on its worker.
    ASSERT_TRUE(d.tools().lastSimResult().has_value());
    EXPECT_TRUE(d.tools().lastSimResult()->ok) << d.tools().lastSimResult()->message.toStdString();
    EXPECT_TRUE(d.statusText.get().startsWith(QStringLiteral("DC OK"))) << d.statusText.get().toStdString();
    // The build stays busy after the simulation has finished, so the simulation did not wait for
    // it.
    EXPECT_TRUE(d.pcbJobs().isBusy());
    work.finishAll();
    EXPECT_TRUE(d.lastPCBBoard.get());
}
