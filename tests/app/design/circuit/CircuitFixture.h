/*
 * Builds small circuits for the engine tests and reads their results back. Bench holds
 * VectorObjects in document order. part appends a part sized from its default millimetre size,
 * with default ports, and returns its index. wire joins two such indices by object and port ids,
 * so both parts must exist first. graph hands the list to CircuitSimulator::buildGraph; voltage
 * finds a net in a result, and runNgspice runs ngspice on a netlist when haveNgspice finds it.
 */
#pragma once
// Circuits built directly as page objects for the engine tests: parts in
// document order, wires naming the ports they join.
#include "app/design/circuit/CircuitParams.h"
#include "app/design/circuit/CircuitSimulator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "platform/system/Folders.h"

namespace circuittest {

struct Bench {
    std::vector<VectorObject> objects;

    // Appends a part; params given replace the stored map.
    std::size_t part(CircuitKind kind, const QString& refDes = {}, const CircuitParams& params = {}, double x = 0,
                     double y = 0) {
        const QSizeF mm = defaultSizeMM(kind);
        // Millimetres become points at 72 per 25.4 mm, so a 25.4 mm part is 72 points wide.
        VectorObject o(VectorShapeKind::circuit, x, y, mm.width() * 72 / 25.4, mm.height() * 72 / 25.4);
        o.circuitKind = kind;
        // ICs get 8 ports, pin headers 6, and every other kind 2.
        o.ports = defaultPorts(kind, kind == CircuitKind::ic ? 8 : kind == CircuitKind::pinHeader ? 6 : 2);
        o.refDes = refDes;
        // An empty map leaves the part's stored params as they are.
        if (!params.empty()) setCircuitParams(o, params);
        objects.push_back(o);
        return objects.size() - 1;
    }
    // A wire naming both ports.
    void wire(std::size_t a, std::size_t portA, std::size_t b, std::size_t portB) {
        VectorObject w(VectorShapeKind::circuit, 0, 0, 1, 1);
        w.circuitKind = CircuitKind::wire;
        w.wireFromObjectID = objects[a].id;
        w.wireFromPortID = objects[a].ports[portA].id;
        w.wireToObjectID = objects[b].id;
        w.wireToPortID = objects[b].ports[portB].id;
        objects.push_back(w);
    }
    CircuitSimulator::Graph graph() const { return CircuitSimulator::buildGraph(objects); }
};

inline CircuitParams P(std::initializer_list<std::pair<const QString, double>> values) { return CircuitParams(values); }

inline double voltage(const CircuitSimResult& r, const QString& net) {
    for (const CircuitNetNode& n : r.nodes)
        if (n.id == net) return n.voltage;
    // A missing net records a failure but returns 0, so the test goes on.
    ADD_FAILURE() << "no net " << net.toStdString();
    return 0;
}

// ngspice in batch mode on a netlist whose ".end" is replaced by the given
// control lines; the columns of its wrdata file, or empty when it failed.
inline std::vector<std::vector<double>> runNgspice(const QString& netlist, const QStringList& controlLines,
                                                   QString* log = nullptr) {
    const QString folder = Folders::makeTemporaryFolder(QStringLiteral("ngspice-"));
    if (folder.isEmpty()) return {};
    QString text = netlist;
    // Only the last "\n.end" is cut, so the control lines go in just before a fresh ".end".
    const qsizetype end = text.lastIndexOf(QStringLiteral("\n.end"));
    if (end >= 0) text.truncate(end);
    text += QStringLiteral("\n") + controlLines.join('\n') + QStringLiteral("\n.end\n");
    QFile file(folder + QStringLiteral("/circuit.cir"));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(text.toUtf8());
    file.close();
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("ngspice"), {QStringLiteral("-b"), QStringLiteral("circuit.cir")});
    // ngspice gets up to 60 seconds; results are read from out.txt, which the control lines must
    // write, or nothing is returned.
    p.waitForFinished(60000);
    if (log) *log = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QFile out(folder + QStringLiteral("/out.txt"));
    if (!out.open(QIODevice::ReadOnly)) return {};
    std::vector<std::vector<double>> rows;
    for (const QByteArray& line : out.readAll().split('\n')) {
        // simplified() collapses runs of whitespace, so each non-blank line splits on single
        // spaces; a field that is not a number reads as 0.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (line.trimmed().isEmpty()) continue;
        std::vector<double> row;
        for (const QByteArray& f : fields) row.push_back(f.toDouble());
        rows.push_back(row);
    }
    return rows;
}

inline bool haveNgspice() { return !QStandardPaths::findExecutable(QStringLiteral("ngspice")).isEmpty(); }

}  // namespace circuittest
