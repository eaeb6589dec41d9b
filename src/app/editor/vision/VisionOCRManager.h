#pragma once
// Text recognition results.

#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

// One recognised line of text.
struct OCRLineResult {
    QUuid id = QUuid::createUuid();
    QString text;              // the top candidate
    float confidence = 0;
    QRectF normalizedBBox;     // fractions of the recognised bitmap
    std::optional<QRectF> imagePixelRect;  // pixels of the recognised bitmap, origin top-left

    friend bool operator==(const OCRLineResult&, const OCRLineResult&) = default;
};
