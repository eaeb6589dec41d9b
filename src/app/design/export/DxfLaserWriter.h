#pragma once
// The design page as an ASCII DXF (R2000, millimetres) of polylines and circles.

#include "app/design/model/VectorDocument.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <vector>

namespace DxfLaserWriter {

// One LWPOLYLINE on layer 0 through the millimetre points; `closed` sets the
// closed flag. `handle` is the entity's hexadecimal handle.
QString lwpolyline(const std::vector<QPointF>& pointsMM, bool closed, const QString& handle);
QByteArray document(const VectorDocument& document);

}  // namespace DxfLaserWriter
