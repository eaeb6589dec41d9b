#pragma once
// The plain results the circuit engine hands to the workbench, the
// oscilloscope and the board writers. Kept in memory only.

#include "app/design/model/CircuitKinds.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <vector>

// The solved voltage of one net; the ground net has id "0" and name "GND".
struct CircuitNetNode {
    QString id;
    QString name;
    double voltage = 0;
    friend bool operator==(const CircuitNetNode& a, const CircuitNetNode& b) {
        return a.id == b.id && a.name == b.name && a.voltage == b.voltage;
    }
};

// One multimeter line: what was measured and the text shown beside it.
struct CircuitProbeReading {
    QUuid id = QUuid::createUuid();
    QString label;
    CircuitProbeKind kind = CircuitProbeKind::voltage;
    double value = 0;
    QString unit;
    QString detail;
    friend bool operator==(const CircuitProbeReading&, const CircuitProbeReading&) = default;
};

// One oscilloscope channel: x is the time in seconds, y the net's volts.
struct CircuitScopeTrace {
    QUuid id = QUuid::createUuid();
    QString label;
    int channel = 1;
    QList<QPointF> samples;
    double colorR = 0;
    double colorG = 0;
    double colorB = 0;
    friend bool operator==(const CircuitScopeTrace&, const CircuitScopeTrace&) = default;
};

struct CircuitSimResult {
    bool ok = false;
    QString mode;  // "dc" or "transient"
    QString message;
    std::vector<CircuitNetNode> nodes;
    std::vector<CircuitProbeReading> probes;
    std::vector<CircuitScopeTrace> scope;
    QString spiceNetlist;
    QDateTime solvedAt = QDateTime::currentDateTime();
    friend bool operator==(const CircuitSimResult&, const CircuitSimResult&) = default;
};

// A copper pad of the compact board, centre and size in board millimetres.
struct PCBPad {
    QUuid id = QUuid::createUuid();
    QString refDes;
    QString name;
    double xMM = 0;
    double yMM = 0;
    double wMM = 0;
    double hMM = 0;
    QString net;  // "0" for ground and for a pin without a net
    friend bool operator==(const PCBPad&, const PCBPad&) = default;
};

struct PCBTrace {
    QUuid id = QUuid::createUuid();
    QString net;
    QList<QPointF> pointsMM;
    double widthMM = 0;
    friend bool operator==(const PCBTrace&, const PCBTrace&) = default;
};

struct PCBSilkLabel {
    QString refDes;
    double xMM = 0;
    double yMM = 0;
    friend bool operator==(const PCBSilkLabel&, const PCBSilkLabel&) = default;
};

// A single-layer board whose outline runs from (0, 0) to (width, height).
struct PCBBoard {
    double widthMM = 0;
    double heightMM = 0;
    std::vector<PCBPad> pads;
    std::vector<PCBTrace> traces;
    std::vector<PCBSilkLabel> silk;
    std::vector<QString> nets;  // "0" first
    friend bool operator==(const PCBBoard&, const PCBBoard&) = default;
};
