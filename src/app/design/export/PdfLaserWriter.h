#pragma once
// The design page as a one-page vector PDF of red outlines, at the page's
// exact size in points (the formats pdf and ai).

#include "app/design/model/VectorDocument.h"

#include <QByteArray>

namespace PdfLaserWriter {
// Throws LaserExportError code 1 "PDF create failed" for a page without a usable size
// or beyond the largest page (PageLimits::kMaxPagePoints a side).
QByteArray document(const VectorDocument& document);
}
