#pragma once
// The design page as SVG in millimetres, one element per object.

#include "app/design/model/VectorDocument.h"

#include <QByteArray>
#include <QString>

namespace SvgLaserWriter {

// One element with its leading line feed and indentation; lengths through
// the unit (the file always uses millimetres), y turned over against the
// page height.
QString svgElement(const VectorObject& object, double pageHeightMM, DesignUnit unit);
// The whole file, UTF-8.
QByteArray document(const VectorDocument& document);

}  // namespace SvgLaserWriter
