#pragma once
// The records of a project file ("project.json" in a project package, or a
// legacy single-file project). They live beside the layer records they carry.

#include "app/editor/adjustments/FavoriteSnapshot.h"
#include "app/editor/figures/FigureStrokeModel.h"
#include "app/editor/layers/StudioLayers.h"
#include "app/editor/text/TextLayerActions.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

// One image layer of a project, pointing at a PNG inside the package.
struct ProjectImageLayerRecord {
    QUuid id;
    QString asset;  // relative to the package folder, "/" between components
    double positionX = 0;
    double positionY = 0;
    double scaleX = 0.22;
    double scaleY = 0.22;
    double rotationDegrees = 0;
    double opacity = 1;
    bool flipH = false;
    bool flipV = false;
    bool isVisible = true;
    bool showBoundary = true;
    QString blendModeRaw = QStringLiteral("normal");
    std::int64_t z = 0;  // index in the editor's layer list at save time, 0 = bottom

    ProjectImageLayerRecord() = default;
    ProjectImageLayerRecord(const CanvasImageLayer& from, QString asset, std::int64_t z);

    // A live layer showing `pixels`, with this record's id and values, the
    // fixed boundary style of a restored layer and contentVersion 0. A blend
    // mode name that matches no mode gives normal.
    CanvasImageLayer toLayer(const imaging::TiledImage& pixels) const;

    friend bool operator==(const ProjectImageLayerRecord&, const ProjectImageLayerRecord&) = default;

    // The fourteen field keys ("scale" is never written).
    QJsonObject toJson() const;
    // "id", "asset", "positionX" and "positionY" are required; "scaleX" falls
    // back to "scale", then 0.22, and "scaleY" to the resolved scaleX.
    static ProjectImageLayerRecord fromJson(const QJsonValue& value);
};

struct QuilmarProjectFile {
    std::int64_t version = 1;
    QString imagePath;
    QString fileName = QStringLiteral("Untitled");
    FavoriteSnapshot adjustments;
    std::vector<CanvasTextLayer> textLayers;
    std::vector<ProjectImageLayerRecord> imageLayers;
    std::vector<CanvasFigureStroke> figureStrokes;
    std::optional<QString> filmMaskAsset;
    std::optional<QString> colorMaskAsset;

    friend bool operator==(const QuilmarProjectFile&, const QuilmarProjectFile&) = default;

    // Keys 1 to 7 always; the mask keys only when set. Throws JsonRecordError
    // for a number that is not finite.
    QJsonObject toJson() const;
    // Pretty-printed, keys sorted, UTF-8, ending in a line break.
    QByteArray toPrettyJson() const;
    // The whole record or a JsonRecordError: a wrong type anywhere, or one bad
    // layer or figure, fails it all.
    static QuilmarProjectFile fromJson(const QJsonObject& object);
    static QuilmarProjectFile fromJsonBytes(const QByteArray& bytes);
};
