// Recognising the text of the photo and copying it.
#include "app/editor/session/ImageEditorViewModel.h"

#include "platform/system/Pasteboard.h"
#include "platform/vision/TextRecognizer.h"
#include "platform/vision/VisionError.h"

#include <QStringList>

namespace {
const QString kPrepareFailed = QStringLiteral("Could not prepare image for OCR");
}

void ImageEditorViewModel::runSelectTextInPhoto() {
    if (!hasDocument()) {
        statusText = QStringLiteral("Open a photo first");
        return;
    }
    if (vision().isRunningOCR()) {
        statusText = QStringLiteral("Text recognition is already running");
        return;
    }
    std::optional<imaging::Image> image = renderedCIImage();
    if (!image) image = currentSourceImage();
    if (!image) {
        statusText = kPrepareFailed;
        return;
    }
    VisionPart& v = vision();
    const quint64 job = ++v.ocrJob;
    const WorkToken token = currentWorkToken();
    v.isRunningOCR = true;
    statusText = QStringLiteral("Recognizing text") + QChar(0x2026);

    // The composed picture is rendered and read on a worker.
    startWork([this, image = *image, processor = processor, recognizer = v.recognizer, job,
               token]() -> WorkExecutor::Delivery {
        const QImage bitmap = processor.makeCGImage(image, 4096);
        std::optional<std::vector<OCRLineResult>> lines;
        QString failure;
        if (bitmap.isNull()) {
            failure = kPrepareFailed;
        } else {
            try {
                lines = VisionOCRManager::recognize(bitmap, recognizer);
            } catch (const std::exception& e) {
                failure = QStringLiteral("OCR failed: ") + QString::fromStdString(e.what());
            }
        }
        return [this, lines = std::move(lines), failure, job, token] {
            VisionPart& v = vision();
            if (job == v.ocrJob) v.isRunningOCR = false;
            if (!isUnchanged(token)) {
                statusText = QStringLiteral("Text recognition dropped \u2014 the photo changed meanwhile");
                return;
            }
            if (!lines) {
                statusText = failure;
                return;
            }
            v.ocrLines = *lines;
            v.selectedOCRLine = lines->empty() ? std::nullopt : std::optional<OCRLineResult>(lines->front());
            v.ocrReplacementText = lines->empty() ? QString() : lines->front().text;
            v.showOCREditSheet = true;
            statusText = lines->empty() ? QStringLiteral("No text found in photo")
                                        : QStringLiteral("Found ") + QString::number(lines->size()) +
                                              QStringLiteral(" text line(s) \u2014 edit & replace in photo");
        };
    });
}

void ImageEditorViewModel::runEditTextInPhoto() { runSelectTextInPhoto(); }

void ImageEditorViewModel::copyAllOCRText() {
    QStringList texts;
    for (const OCRLineResult& line : vision().ocrLines()) texts << line.text;
    const QString joined = texts.join(QLatin1Char('\n'));
    if (joined.isEmpty()) return;
    if (!Pasteboard::writeText(joined)) {
        statusText = QStringLiteral("Could not copy text \u2014 no clipboard");
        return;
    }
    statusText = QStringLiteral("Copied text from photo");
}
