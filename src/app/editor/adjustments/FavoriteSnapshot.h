#pragma once
// The stored subset of the editor's adjustments: the "adjustments" object of
// every project file and the content of every editor favourite.

#include "app/editor/adjustments/ColorAdjustments.h"

#include <QJsonObject>

// A ColorAdjustments record reduced to its twenty stored fields. The stored
// fields are listed once (FavoriteSnapshot.cpp); that list drives copying in
// both directions, JSON in both directions and equality. The nine unstored
// fields stay at their initial values: writes to them are never stored.
struct FavoriteSnapshot : ColorAdjustments {
    FavoriteSnapshot() = default;
    // Copies the twenty stored fields; the other nine are not kept.
    explicit FavoriteSnapshot(const ColorAdjustments& from);
    // The twenty values with the nine unstored fields at their initial values.
    ColorAdjustments toAdjustments() const;

    // The stored fields compared exactly (the look name code unit by code unit).
    friend bool operator==(const FavoriteSnapshot& a, const FavoriteSnapshot& b);

    // All twenty keys. Throws JsonRecordError for a value that is not finite.
    QJsonObject toJson() const;
    // Absent or null keys take the initial values; a present key of the wrong
    // type throws JsonRecordError.
    static FavoriteSnapshot fromJson(const QJsonObject& object);
};
