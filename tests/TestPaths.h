#pragma once
#include <QString>

// Folders of this checkout, for tests: fixture files and the build folder
// (where screenshots and other outputs are saved to be looked at).
namespace TestPaths {
QString dataDir();   // tests/data
QString buildDir();  // the CMake build folder
}  // namespace TestPaths
