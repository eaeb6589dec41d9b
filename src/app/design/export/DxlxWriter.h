#pragma once
// The design page as the small XML exchange file: one Shape per object.

#include "app/design/model/VectorDocument.h"

#include <QByteArray>

namespace DxlxWriter {
QByteArray document(const VectorDocument& document);
}
