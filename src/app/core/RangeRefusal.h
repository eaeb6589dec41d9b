#pragma once
// The one sentence a field gives when a typed number lies outside its range:
// "Clearance 300000 mm refused: it must be 0 to 2000 mm".

#include <QString>

QString rangeRefusal(const QString& name, double value, double lowest, double highest, const QString& unit);
