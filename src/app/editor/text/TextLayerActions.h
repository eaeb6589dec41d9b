#pragma once
// Text layers: styled text floating over the photo until burned in.

#include <QString>
#include <QUuid>

class QJsonObject;
class QJsonValue;

struct CanvasTextLayer {
    QUuid id = QUuid::createUuid();
    QString text = QStringLiteral("Text");
    QString fontName = QStringLiteral("Impact");
    double fontSize = 96;
    double positionX = 0.5;
    double positionY = 0.5;
    double rotationDegrees = 0;
    bool flipH = false;
    bool flipV = false;
    double colorRed = 0.85;
    double colorGreen = 0.25;
    double colorBlue = 0.95;
    double opacity = 1;
    bool isVisible = true;
    bool bold = true;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool outline = true;
    double outlineRed = 0;
    double outlineGreen = 0;
    double outlineBlue = 0;
    bool useGradient = false;
    QString blendModeName = QStringLiteral("Normal");  // a PaintBlendMode title
    bool showBoundary = true;
    double boundaryRed = 0.2;
    double boundaryGreen = 0.55;
    double boundaryBlue = 0.95;
    double boundaryWidth = 1.5;

    friend bool operator==(const CanvasTextLayer&, const CanvasTextLayer&) = default;

    // The JSON form in project files: all 29 fields under their own names.
    // Throws JsonRecordError for a value that is not finite.
    QJsonObject toJson() const;
    // Every key is required: an absent key, a null or a wrong type throws
    // JsonRecordError; other keys are ignored.
    static CanvasTextLayer fromJson(const QJsonValue& value);
};
