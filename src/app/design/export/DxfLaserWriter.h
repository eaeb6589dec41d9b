#pragma once
// The design page as an ASCII DXF (R2000, millimetres): cuts as polylines and
// circles on layer 0, lettering as TEXT on layer TEXT (where the page shows it,
// in the page's font through the text style PAGE), dimensions on DIMENSIONS.

#include "app/design/model/VectorDocument.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <vector>

namespace DxfLaserWriter {

// One LWPOLYLINE on the layer through the millimetre points; `closed` sets
// the closed flag. `handle` is the entity's hexadecimal handle.
QString lwpolyline(const std::vector<QPointF>& pointsMM, bool closed, const QString& handle,
                   const QString& layer = QStringLiteral("0"));
QByteArray document(const VectorDocument& document);

}  // namespace DxfLaserWriter
