#pragma once
// What the circuit engine and the workbench know of each part kind: default
// parameters, the editable ones, the board footprint and the designator prefix.

#include "app/design/model/CircuitKinds.h"

#include <QSizeF>
#include <QString>

#include <map>
#include <vector>

// A part's electrical parameters by key ("R", "C", "V", "f", …), SI units,
// phases in degrees.
using CircuitParams = std::map<QString, double>;

struct CircuitParamLabel {
    QString key;
    QString title;
    QString unit;
};

// Every kind once, sources first: the order of callers that walk all kinds.
const std::vector<CircuitKind>& workbenchCases();
bool isPassiveTwoTerminal(CircuitKind kind);
CircuitParams defaultParams(CircuitKind kind);
// The parameters the inspector edits, in display order; empty for ic,
// pinHeader, wire, ground and junction.
std::vector<CircuitParamLabel> paramLabels(CircuitKind kind);
// The rectangle the part takes on the compact board.
QSizeF footprintMM(CircuitKind kind);
// "R", "C", "GND", "TJ", …; shared by resistor and potentiometer, diode and
// led, vcc and voltageSource.
QString refDesPrefix(CircuitKind kind);
