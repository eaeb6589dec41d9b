// The page's circuit as a compact single-layer board in three files side by side.
#include "app/design/export/CompactPcbBuilder.h"
#include "app/design/export/PcbWriters.h"
#include "app/design/ops/DesignViewModel.h"
#include "platform/system/FileOps.h"
#include "platform/tasks/WorkExecutor.h"

#include <QFile>

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

constexpr double kClearanceMM = 0.25;

QString baseOf(const QString& chosenPath) {
    const QFileInfo info(chosenPath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return info.dir().filePath(dot > 0 ? name.left(dot) : name);
}

void writeBoard(const PCBBoard& board, const QString& dxf, const QString& svg, const QString& gtl) {
    PcbWriters::writeDXF(board, dxf);
    PcbWriters::writeSVG(board, svg);
    PcbWriters::writeGerberCopper(board, gtl);
}

// Beside the files of a board with open connections, which ones they are; a
// note left by an earlier export of the same name goes once the board is whole.
void writeOpenNote(const QStringList& open, const QString& note) {
    if (open.isEmpty()) {
        QFile::remove(note);
        return;
    }
    QString text = QStringLiteral("%1 connection(s) of this board are not routed: join them by hand before making it.\n")
                       .arg(open.size());
    for (const QString& line : open) text += line + QLatin1Char('\n');
    QString error;
    if (!FileOps::writeFileAtomically(note, text.toUtf8(), &error)) throw LaserExportError(0, error);
}

QString openSuffix(int open, const QString& note) {
    if (open == 0) return {};
    return QStringLiteral(" \u00B7 %1 connection(s) unrouted, listed in %2").arg(open).arg(QFileInfo(note).fileName());
}

}  // namespace

PCBBoard DesignViewModel::buildCompactPCBFromCircuit() {
    const CircuitPCBBuilder::CompactBoard built =
        CircuitPCBBuilder::buildCompactBoard(document().objects, kClearanceMM);
    lastPCBBoard = built.board;
    lastPCBOpen_ = built.open;
    lastPCBUnrouted = built.unrouted;
    QString status = QString::asprintf("PCB packed %.1f\u00D7%.1f mm \u00B7 %d pads \u00B7 %d traces", built.board.widthMM,
                                       built.board.heightMM, int(built.board.pads.size()),
                                       int(built.board.traces.size()));
    if (built.unrouted > 0) status += QStringLiteral(" \u00B7 %1 unrouted").arg(built.unrouted);
    statusText = status;
    lastToolAction = QStringLiteral("ohv:pcb");
    return built.board;
}

QStringList DesignViewModel::pcbExportFiles(const QString& chosenPath) {
    const QString base = baseOf(chosenPath);
    return {base + QStringLiteral(".dxf"), base + QStringLiteral(".svg"), base + QStringLiteral(".gtl")};
}

QString DesignViewModel::pcbUnroutedNoteFile(const QString& chosenPath) {
    return baseOf(chosenPath) + QStringLiteral("-unrouted.txt");
}

void DesignViewModel::exportPCBAutoCAD(const QString& chosenPath) {
    const PCBBoard board = lastPCBBoard.get() ? *lastPCBBoard.get() : buildCompactPCBFromCircuit();
    const QStringList open = lastPCBOpen_;
    const QStringList files = pcbExportFiles(chosenPath);
    const QString note = pcbUnroutedNoteFile(chosenPath);
    const QString shown = QFileInfo(baseOf(chosenPath)).fileName();
    const std::uint64_t generation = ++pcbExportGeneration_;
    QPointer<DesignViewModel> model(this);
    WorkExecutor::standard().run(this, [board, open, files, note, shown, generation, model] {
        QString failure;
        try {
            writeBoard(board, files[0], files[1], files[2]);
            writeOpenNote(open, note);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        return [model, failure, shown, open, note, generation] {
            if (!model || model->pcbExportGeneration_ != generation) return;
            if (!failure.isNull()) {
                model->statusText = QStringLiteral("PCB export failed: ") + failure;
                return;
            }
            model->statusText = QStringLiteral("PCB exported DXF+SVG+Gerber \u2192 ") + shown + openSuffix(int(open.size()), note);
            model->lastToolAction = open.isEmpty() ? QStringLiteral("ohv:pcbExport") : QStringLiteral("ohv:pcbExport:unrouted");
        };
    });
}

DesignViewModel::PCBFiles DesignViewModel::exportPCBForAudit(const QString& folder) {
    const PCBBoard board = buildCompactPCBFromCircuit();
    if (!QDir().mkpath(folder)) throw LaserExportError(0, QStringLiteral("Could not create the folder \u201C") + folder + QStringLiteral("\u201D"));
    const QDir dir(folder);
    PCBFiles files{dir.filePath(QStringLiteral("board.dxf")), dir.filePath(QStringLiteral("board.svg")),
                   dir.filePath(QStringLiteral("board.gtl"))};
    writeBoard(board, files.dxf, files.svg, files.gtl);
    writeOpenNote(lastPCBOpen_, dir.filePath(QStringLiteral("board-unrouted.txt")));
    return files;
}
