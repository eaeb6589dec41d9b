#include "platform/vision/TextRecognizer.h"

#include "platform/vision/VisionError.h"

#include <QFileInfo>
#include <QImage>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <memory>

namespace vision {

namespace {

// Debian's tesseract-ocr-eng installs here; TESSDATA_PREFIX may point elsewhere.
constexpr const char* kDebianData = "/usr/share/tesseract-ocr/5/tessdata";

bool hasLetterOrDigit(const QString& s) {
    for (const QChar c : s)
        if (c.isLetterOrNumber()) return true;
    return false;
}

}  // namespace

QString recognitionDataFolder() {
    const QByteArray env = qgetenv("TESSDATA_PREFIX");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QString::fromLatin1(kDebianData);
}

std::vector<RecognizedLine> recognizeTextLines(const QImage& bitmap) {
    if (bitmap.isNull() || bitmap.width() < 1 || bitmap.height() < 1)
        throw VisionError("The image could not be read for recognition.");
    const QString folder = recognitionDataFolder();
    if (!QFileInfo::exists(folder + QStringLiteral("/eng.traineddata")))
        throw VisionError("English recognition data is missing (install tesseract-ocr-eng).");

    // Transparent parts read as white paper rather than black.
    QImage rgb(bitmap.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        const QImage src = bitmap.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < src.height(); ++y) {
            const uchar* s = src.constScanLine(y);
            uchar* d = rgb.scanLine(y);
            for (int x = 0; x < src.width(); ++x, s += 4, d += 3) {
                const int clear = 255 - s[3];  // premultiplied: colour + white × (1 − alpha)
                d[0] = uchar(s[0] + clear);
                d[1] = uchar(s[1] + clear);
                d[2] = uchar(s[2] + clear);
            }
        }
    }

    // Tesseract's parallel loops ask for a fixed number of threads, which spin
    // while they wait: on a busy machine that multiplies the time many
    // times over. Dynamic teams size themselves by the machine's load.
    omp_set_dynamic(1);
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    const QByteArray path = folder.toLocal8Bit();
    if (api->Init(path.constData(), "eng", tesseract::OEM_LSTM_ONLY) != 0)
        throw VisionError("English recognition data could not be loaded.");
    api->SetPageSegMode(tesseract::PSM_AUTO);
    api->SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
    if (api->Recognize(nullptr) != 0) {
        api->End();
        throw VisionError("Text recognition failed.");
    }

    std::vector<RecognizedLine> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    if (it) {
        do {
            if (it->Empty(tesseract::RIL_TEXTLINE)) continue;
            std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!utf8) continue;
            const QString text = QString::fromUtf8(utf8.get()).trimmed();
            const float confidence = it->Confidence(tesseract::RIL_TEXTLINE) / 100.0f;
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
            if (text.isEmpty() || !(confidence >= kMinimumLineConfidence) || !hasLetterOrDigit(text)) continue;
            lines.push_back({text, std::min(confidence, 1.0f), QRectF(left, top, right - left, bottom - top)});
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    it.reset();
    api->End();
    return lines;
}

}  // namespace vision
