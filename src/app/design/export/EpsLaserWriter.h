#pragma once
// The design page as an EPS of red outlines, in PostScript points.

#include "app/design/model/VectorDocument.h"

#include <QByteArray>

namespace EpsLaserWriter {
QByteArray document(const VectorDocument& document);
}
