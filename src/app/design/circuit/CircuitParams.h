#pragma once
// A part's parameters as stored on its page object: one JSON object of
// numbers in circuitParamsJSON.

#include "app/design/circuit/CircuitKindFacts.h"
#include "app/design/model/VectorObject.h"

#include <QLocale>

#include <optional>

// The stored map; the kind's defaults when the text is empty, not a JSON
// object of numbers, or an empty object; empty for a non-circuit object.
// Keys missing from a stored map are not filled in.
CircuitParams circuitParams(const VectorObject& object);
// Stores the whole map. A NaN or infinite value is refused: the text stays
// as it was and the answer is false.
bool setCircuitParams(VectorObject& object, const CircuitParams& params);
// Reads, sets one key, writes back; false when refused.
bool setCircuitParam(VectorObject& object, const QString& key, double value);

// A value typed the way ngspice reads one: a number (the locale's or C's
// decimal point), then optionally a scale suffix in any case (f p n u µ m k
// meg g t, and mil), then optionally unit letters that are ignored ("4.7k",
// "100nF", "1Meg", "2.2uH"). As in ngspice "M" is milli and "F" femto.
// None when the text is not of that form or not finite.
std::optional<double> parseCircuitValue(const QString& text, const QLocale& locale = QLocale());
