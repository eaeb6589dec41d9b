#include "platform/system/BuildPaths.h"

namespace BuildPaths {
QString sourceDirectory() { return QStringLiteral(QUILMAR_SOURCE_DIR); }
}  // namespace BuildPaths
