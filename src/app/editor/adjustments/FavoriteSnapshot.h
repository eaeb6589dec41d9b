#pragma once
// The stored subset of the editor's adjustments: the "adjustments" object of
// every project file and the content of every editor favourite.

#include "app/editor/adjustments/ColorAdjustments.h"

#include <QByteArray>
#include <QJsonObject>

#include <cstdint>

struct FavoriteSnapshot {
    double exposure = 0;
    double contrast = 1;
    double saturation = 1;
    double temperature = 6500;
    double tint = 0;
    double highlights = 0;
    double shadows = 0;
    double brighten = 0;
    double darken = 0;
    double deepen = 0;
    double vibrance = 0;
    double clarity = 0;
    double vignette = 0;
    double filmGrain = 0;
    double lightOverlayAmount = 0;
    double lightOverlayHue = 0.08;
    std::int64_t lightOverlayStyle = 0;
    std::int64_t colorProfile = 0;
    double filmAmount = 100;
    QString filmLookKey = QStringLiteral("None");

    FavoriteSnapshot() = default;
    // Copies the twenty stored fields; the other nine are not kept.
    explicit FavoriteSnapshot(const ColorAdjustments& from);
    // The twenty values with the nine unstored fields at their initial values.
    ColorAdjustments toAdjustments() const;

    friend bool operator==(const FavoriteSnapshot&, const FavoriteSnapshot&) = default;

    // All twenty keys. Throws JsonRecordError for a value that is not finite.
    QJsonObject toJson() const;
    // Absent or null keys take the initial values; a present key of the wrong
    // type throws JsonRecordError.
    static FavoriteSnapshot fromJson(const QJsonObject& object);
};
