#pragma once
// The writer's side of kept items: which files of the earlier package go
// into the new one under which names, and carrying them there.

#include "app/editor/project/ProjectKeptItems.h"

#include <QSet>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace ProjectPackage::carry {

struct Plan {
    ProjectKeptItems kept;                               // as it will be in the new package
    std::vector<std::pair<QString, QString>> copies;  // source path → new path, package-relative
};

// Every path the writer writes itself (`written`) holds the new content. A
// kept file of such a name that a kept record still names moves to a fresh
// name ("assets/kept-<n>-<name>") together with its records; one that no
// record names gives way. A kept mask the new contents replace is dropped.
Plan plan(const ProjectKeptItems& kept, const QSet<QString>& written, bool filmMaskWritten, bool colorMaskWritten);

// Puts each file of the plan into `stage`: a hard link where the file system
// allows one (nothing is copied), else a copy of the file or link. A file no
// longer in the earlier package is left out; any other failure throws
// ProjectSaveError. `before` is called with each new path first.
void carry(const QString& sourceRoot, const Plan& plan, const QString& stage,
           const std::function<void(const QString&)>& before);

// The plain form of a package-relative path ("assets//a.png" → "assets/a.png");
// empty when it leads outside or names nothing.
QString cleanPath(const QString& relative);

}  // namespace ProjectPackage::carry
