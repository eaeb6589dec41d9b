#pragma once
// Text recognition results.

#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QImage;

namespace vision {
struct RecognizedLine;
}

// One recognised line of text.
struct OCRLineResult {
    QUuid id = QUuid::createUuid();
    QString text;              // the top candidate
    float confidence = 0;
    QRectF normalizedBBox;     // fractions of the recognised bitmap, origin top-left, y down
    std::optional<QRectF> imagePixelRect;  // pixels of the recognised bitmap, origin top-left

    friend bool operator==(const OCRLineResult&, const OCRLineResult&) = default;
};

// Finds the lines of text in a bitmap. Keeps no state; any thread.
namespace VisionOCRManager {

// The platform recogniser's lines for a bitmap (top-left pixel boxes); throws
// vision::VisionError with the text the user is shown.
using Recognizer = std::function<std::vector<vision::RecognizedLine>(const QImage&)>;
Recognizer platformRecognizer();

// The lines in the recogniser's order, each with a new id and its box in both
// forms, measured on a bitmap of width × height pixels.
std::vector<OCRLineResult> linesFrom(const std::vector<vision::RecognizedLine>& found, double width, double height);

// recognize(cgImage:): the recogniser's lines for the bitmap as results.
std::vector<OCRLineResult> recognize(const QImage& bitmap, const Recognizer& recognizer = platformRecognizer());

}  // namespace VisionOCRManager
