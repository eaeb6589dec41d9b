#pragma once
// The cut list: one line per object with its frame in millimetres and nanometres.

#include "app/design/model/VectorDocument.h"

#include <QByteArray>

namespace CsvCutListWriter {
QByteArray document(const VectorDocument& document);
}
