/*
 * Runs a text recogniser on a bitmap and turns its lines into OCRLineResult values, each with a
 * fresh id. Each result keeps the pixel box and a box normalised by the bitmap's size. An empty
 * recogniser falls back to the platform one.
 */
#include "app/editor/vision/VisionOCRManager.h"

#include "platform/vision/TextRecognizer.h"

#include <QImage>

namespace VisionOCRManager {

Recognizer platformRecognizer() { return &vision::recognizeTextLines; }

std::vector<OCRLineResult> linesFrom(const std::vector<vision::RecognizedLine>& found, double width, double height) {
    std::vector<OCRLineResult> lines;
    lines.reserve(found.size());
    // A zero or negative size is treated as 1 to avoid dividing by zero; the normalised box then
    // equals the pixel box.
    const double w = width > 0 ? width : 1, h = height > 0 ? height : 1;
    for (const vision::RecognizedLine& f : found) {
        OCRLineResult line;
        line.text = f.text;
        line.confidence = f.confidence;
        // A box of (50, 20, 100, 10) on a 200 × 100 bitmap gives (0.25, 0.2, 0.5, 0.1).
        line.normalizedBBox = QRectF(f.box.x() / w, f.box.y() / h, f.box.width() / w, f.box.height() / h);
        line.imagePixelRect = f.box;
        lines.push_back(line);
    }
    return lines;
}

std::vector<OCRLineResult> recognize(const QImage& bitmap, const Recognizer& recognizer) {
    // An empty std::function is replaced by the platform recogniser.
    const Recognizer& use = recognizer ? recognizer : platformRecognizer();
    return linesFrom(use(bitmap), bitmap.width(), bitmap.height());
}

}  // namespace VisionOCRManager
