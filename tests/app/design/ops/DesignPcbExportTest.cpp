#include "DesignOpsFixture.h"

#include "platform/system/Folders.h"
#include "platform/tasks/WorkExecutor.h"

#include <QDir>
#include <QFile>

namespace {

constexpr double kPt = 72.0 / 25.4;

class DesignPcbExport : public ::testing::Test {
protected:
    DesignPcbExport() : previous_(&WorkExecutor::standard()) { WorkExecutor::setStandard(&work); }
    ~DesignPcbExport() override { WorkExecutor::setStandard(previous_); }

    QString folder() {
        if (dir_.isEmpty()) dir_ = Folders::makeTemporaryFolder(QStringLiteral("pcb"));
        return dir_;
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void addResistor() {
        VectorObject r(VectorShapeKind::circuit, 100, 100, 3.2 * kPt, 1.6 * kPt);
        r.circuitKind = CircuitKind::resistor;
        r.ports = defaultPorts(CircuitKind::resistor, 2);
        r.refDes = QStringLiteral("R1");
        designtest::add(d, {r});
    }

    ManualWorkExecutor work;
    DesignViewModel d;

private:
    WorkExecutor* previous_;
    QString dir_;
};

}  // namespace

TEST_F(DesignPcbExport, BuildingReportsTheBoard) {
    const PCBBoard empty = d.buildCompactPCBFromCircuit();
    EXPECT_EQ(d.statusText.get(), QStringLiteral("PCB packed 12.0\u00D72.8 mm \u00B7 0 pads \u00B7 0 traces"));
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("ohv:pcb"));
    EXPECT_EQ(d.lastPCBBoard.get(), empty);
    addResistor();
    d.buildCompactPCBFromCircuit();
    EXPECT_EQ(d.lastPCBBoard.get()->pads.size(), 2u);
    EXPECT_TRUE(d.statusText.get().contains(QStringLiteral("\u00B7 2 pads \u00B7")));
}

TEST_F(DesignPcbExport, TheThreeFilesAreTheChosenBaseWithTheirOwnExtensions) {
    struct Row {
        const char* chosen;
        const char* base;
    };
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
    addResistor();  // changed after the build: the export keeps the board built before
    // A name chosen with the SVG extension: DXF bytes never land under .svg.
    d.exportPCBAutoCAD(QDir(folder()).filePath(QStringLiteral("pcb.svg")));
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("ohv:pcb"));
    work.finishAll();
    EXPECT_EQ(d.statusText.get(), QStringLiteral("PCB exported DXF+SVG+Gerber \u2192 pcb"));
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("ohv:pcbExport"));
    const QString base = QDir(folder()).filePath(QStringLiteral("pcb"));
    EXPECT_TRUE(read(base + ".dxf").startsWith("0\nSECTION\n"));
    EXPECT_TRUE(read(base + ".svg").startsWith("<?xml"));
    EXPECT_TRUE(read(base + ".gtl").startsWith("%FSLAX36Y36*%"));
    EXPECT_EQ(read(base + ".gtl").count("D03*"), 2);
}

TEST_F(DesignPcbExport, AFailedWriteIsReportedAndTheAuditFormMakesItsFolder) {
    d.lastToolAction = QStringLiteral("rectangle");
    d.lastPCBBoard = PCBBoard{};
    d.exportPCBAutoCAD(QDir(folder()).filePath(QStringLiteral("missing/pcb.dxf")));
    work.finishAll();
    EXPECT_TRUE(d.statusText.get().startsWith(QStringLiteral("PCB export failed: "))) << d.statusText.get().toStdString();
    EXPECT_EQ(d.lastToolAction.get(), QStringLiteral("rectangle"));

    const QString nested = QDir(folder()).filePath(QStringLiteral("a/b/c"));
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
    d.newBlankPage(DesignPagePreset::laser300x200);
    EXPECT_FALSE(d.lastPCBBoard.get()) << "a later export must not write the old page's board";
    EXPECT_EQ(d.lastPCBUnrouted.get(), 0);
    // Exporting now builds the new, empty page's board.
    d.exportPCBAutoCAD(QDir(folder()).filePath(QStringLiteral("fresh.dxf")));
    work.finishAll();
    EXPECT_EQ(read(QDir(folder()).filePath(QStringLiteral("fresh.gtl"))).count("D03*"), 0);
}
