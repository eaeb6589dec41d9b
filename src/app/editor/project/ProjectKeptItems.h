#pragma once
// What an open of a project package left out (an asset too large, a mask
// refused, a path that leads outside), so that every later save of that
// project writes it back unchanged instead of dropping it: the records as
// they were read and the package files they name, carried byte for byte.

#include "app/editor/project/ProjectRecords.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

struct ProjectKeptLayer {
    ProjectImageLayerRecord record;
    // The layers that were loaded beneath it, nearest first: a save puts it
    // right above the first of them still there, else at the bottom.
    std::vector<QUuid> below;

    friend bool operator==(const ProjectKeptLayer&, const ProjectKeptLayer&) = default;
};

struct ProjectKeptItems {
    QString sourceRoot;  // the package folder the files are in
    std::vector<ProjectKeptLayer> layers;
    std::optional<QString> filmMaskAsset;
    std::optional<QString> colorMaskAsset;
    // Package-relative paths (plain components, "/" between them) of the
    // files those records name, and of a working image left unused; each once.
    QStringList files;

    bool isEmpty() const { return layers.empty() && !filmMaskAsset && !colorMaskAsset && files.isEmpty(); }
    friend bool operator==(const ProjectKeptItems&, const ProjectKeptItems&) = default;
};
