// The page's circuit as a compact single-layer board in three files side by side.
#include "app/design/export/CompactPcbBuilder.h"
#include "app/design/export/PcbWriters.h"
#include "app/design/ops/DesignViewModel.h"
#include "platform/system/FileOps.h"
#include "platform/tasks/JobQueue.h"

#include <QFile>

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

constexpr double kClearanceMM = 0.25;
const QString kBuildingText = QStringLiteral("Building PCB\u2026");
const QString kBuildStale = QStringLiteral("PCB build dropped: the page changed meanwhile");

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

std::vector<VectorObject> circuitOf(const std::vector<VectorObject>& objects) {
    std::vector<VectorObject> out;
    for (const VectorObject& o : objects)
        if (o.kind == VectorShapeKind::circuit) out.push_back(o);
    return out;
}

// The board depends on the circuit objects alone, in their order.
bool sameCircuit(const std::vector<VectorObject>& objects, const std::vector<VectorObject>& circuit) {
    std::size_t j = 0;
    for (const VectorObject& o : objects) {
        if (o.kind != VectorShapeKind::circuit) continue;
        if (j >= circuit.size() || !(o == circuit[j])) return false;
        ++j;
    }
    return j == circuit.size();
}

}  // namespace

bool DesignViewModel::pcbBoardIsCurrent() const {
    return lastPCBBoard.get().has_value() && sameCircuit(document().objects, pcbCircuit_);
}

void DesignViewModel::dropOutdatedPCB() {
    if (!lastPCBBoard.get() || sameCircuit(document().objects, pcbCircuit_)) return;
    // The board of another circuit: the next export builds this one's.
    pcbCircuit_.clear();
    lastPCBOpen_.clear();
    lastPCBUnrouted = 0;
    lastPCBBoard = std::nullopt;
}

void DesignViewModel::installPCB(const CircuitPCBBuilder::CompactBoard& built, const std::vector<VectorObject>& from) {
    pcbCircuit_ = circuitOf(from);
    lastPCBBoard = built.board;
    lastPCBOpen_ = built.open;
    lastPCBUnrouted = built.unrouted;
    QString status = QString::asprintf("PCB packed %.1f\u00D7%.1f mm \u00B7 %d pads \u00B7 %d traces", built.board.widthMM,
                                       built.board.heightMM, int(built.board.pads.size()),
                                       int(built.board.traces.size()));
    if (built.unrouted > 0) status += QStringLiteral(" \u00B7 %1 unrouted").arg(built.unrouted);
    statusText = status;
    lastToolAction = QStringLiteral("ohv:pcb");
}

PCBBoard DesignViewModel::buildCompactPCBFromCircuit() {
    installPCB(CircuitPCBBuilder::buildCompactBoard(document().objects, kClearanceMM), document().objects);
    return *lastPCBBoard.get();
}

void DesignViewModel::startCompactPCBBuild(std::function<void()> built) {
    JobQueue::Job job;
    job.name = QStringLiteral("PCB build");
    job.text = kBuildingText;
    // The snapshot is taken when the job's turn comes, so a build queued
    // behind another build sees the page as it is then.
    job.begin = [this]() -> std::optional<JobQueue::Started> {
        JobQueue::Started started;
        started.work = [this, objects = document().objects](JobProgress& progress) -> JobQueue::Install {
            auto result = std::make_shared<CircuitPCBBuilder::CompactBoard>(
                CircuitPCBBuilder::buildCompactBoard(objects, kClearanceMM, &progress));
            return [this, result, objects] { installPCB(*result, objects); };
        };
        // A later build of changed objects replaces this one anyway; one of the
        // same objects would give the same board.
        started.isCurrent = [this, objects = document().objects] { return document().objects == objects; };
        started.staleStatus = kBuildStale;
        return started;
    };
    job.finished = [built = std::move(built)](JobQueue::Outcome outcome) {
        if (outcome == JobQueue::Outcome::installed && built) built();
    };
    statusText = job.text;
    pcbJobs().enqueue(std::move(job));
}

QStringList DesignViewModel::pcbExportFiles(const QString& chosenPath) {
    const QString base = baseOf(chosenPath);
    return {base + QStringLiteral(".dxf"), base + QStringLiteral(".svg"), base + QStringLiteral(".gtl")};
}

QString DesignViewModel::pcbUnroutedNoteFile(const QString& chosenPath) {
    return baseOf(chosenPath) + QStringLiteral("-unrouted.txt");
}

void DesignViewModel::exportPCBAutoCAD(const QString& chosenPath) {
    const QStringList files = pcbExportFiles(chosenPath);
    const QString note = pcbUnroutedNoteFile(chosenPath);
    const QString shown = QFileInfo(baseOf(chosenPath)).fileName();
    JobQueue::Job job;
    job.name = QStringLiteral("PCB export");
    job.text = QStringLiteral("Exporting PCB\u2026");
    // At its turn: the board a build queued before it installed, or, when
    // there is none, this page's, built in the same job.
    job.begin = [this, files, note, shown]() -> std::optional<JobQueue::Started> {
        // Only the board of the circuit on the page now is written.
        std::optional<PCBBoard> board = pcbBoardIsCurrent() ? lastPCBBoard.get() : std::nullopt;
        const QStringList open = lastPCBOpen_;
        const std::vector<VectorObject> objects = board ? std::vector<VectorObject>() : document().objects;
        JobQueue::Started started;
        started.work = [this, board, open, objects, files, note, shown](JobProgress& progress) -> JobQueue::Install {
            std::shared_ptr<CircuitPCBBuilder::CompactBoard> built;
            if (!board) {
                built = std::make_shared<CircuitPCBBuilder::CompactBoard>(
                    CircuitPCBBuilder::buildCompactBoard(objects, kClearanceMM, &progress));
                progress.setText(QStringLiteral("Exporting PCB\u2026"));
            }
            progress.checkCancelled();  // a Cancel before writing leaves the files as they were
            const PCBBoard& written = built ? built->board : *board;
            const QStringList& missing = built ? built->open : open;
            writeBoard(written, files[0], files[1], files[2]);
            writeOpenNote(missing, note);
            return [this, built, objects, missing, note, shown] {
                // The files hold the page as the export found it; the model
                // keeps that board only while the page is unchanged.
                if (built && document().objects == objects) installPCB(*built, objects);
                statusText = QStringLiteral("PCB exported DXF+SVG+Gerber \u2192 ") + shown + openSuffix(int(missing.size()), note);
                lastToolAction = missing.isEmpty() ? QStringLiteral("ohv:pcbExport") : QStringLiteral("ohv:pcbExport:unrouted");
            };
        };
        return started;
    };
    pcbJobs().enqueue(std::move(job));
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
