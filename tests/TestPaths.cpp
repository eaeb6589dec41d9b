#include "TestPaths.h"

namespace TestPaths {
QString dataDir() { return QStringLiteral(QUILMAR_TEST_DATA); }
QString buildDir() { return QStringLiteral(QUILMAR_BUILD_DIR); }
}  // namespace TestPaths
