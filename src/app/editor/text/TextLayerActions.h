#pragma once
// Text layers: styled text floating over the photo until burned in.

#include "app/core/TextStyleRecord.h"

#include <QUuid>

class QJsonObject;
class QJsonValue;

struct CanvasTextLayer : TextStyleRecord {
    QUuid id = QUuid::createUuid();
    double rotationDegrees = 0;
    bool isVisible = true;
    bool showBoundary = true;
    RGBAColor boundaryColor{0.2, 0.55, 0.95, 1};
    double boundaryWidth = 1.5;

    friend bool operator==(const CanvasTextLayer&, const CanvasTextLayer&) = default;

    // The JSON form in project files: all 29 fields under their own names.
    // Throws JsonRecordError for a value that is not finite.
    QJsonObject toJson() const;
    // Every key is required: an absent key, a null or a wrong type throws
    // JsonRecordError; other keys are ignored.
    static CanvasTextLayer fromJson(const QJsonValue& value);
};
