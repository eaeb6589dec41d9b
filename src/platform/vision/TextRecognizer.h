#pragma once
// Lines of printed English text in a bitmap, read with Tesseract.
#include <QRectF>
#include <QString>

#include <vector>

class QImage;

namespace vision {

struct RecognizedLine {
    QString text;        // the line's best reading, without the line break
    float confidence;    // 0…1
    QRectF box;          // pixels of the bitmap, origin top-left, y down
};

// Lines below this confidence, or without a letter or digit, are dropped:
// busy textures read as junk.
constexpr float kMinimumLineConfidence = 0.6f;

// The lines of `bitmap` in reading order. Runs on the calling thread with an
// engine of its own, so calls on several threads do not interfere. Throws
// VisionError when the recognition data cannot be loaded or the bitmap is unusable.
std::vector<RecognizedLine> recognizeTextLines(const QImage& bitmap);

// Where the English recognition data is looked for.
QString recognitionDataFolder();

}  // namespace vision
