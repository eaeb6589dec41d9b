#pragma once
#include <QString>

// Where this build's sources are; for development tools and benchmarks, never
// for finding files at run time of an installed program.
namespace BuildPaths {
QString sourceDirectory();
}
