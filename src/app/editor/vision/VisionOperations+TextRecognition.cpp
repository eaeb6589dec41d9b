// Recognising the text of the photo and copying it.
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "platform/system/Pasteboard.h"
#include "platform/vision/TextRecognizer.h"
#include "platform/vision/VisionError.h"
#include "app/editor/vision/VisionOCRManager.h"
#include "app/editor/vision/VisionPart.h"

#include <QStringList>

namespace {
// Shared by the refusal before the worker starts and the worker's null-bitmap case, so both report
// the same text.
const QString kPrepareFailed = QStringLiteral("Could not prepare image for OCR");
}

// The flow mirrors subject selection: a job counter and work token guard the delivery, and the
// worker renders and recognises the text. The delivery then stores the lines, preselects the first
// and opens the edit sheet.
void VisionOps::runSelectTextInPhoto(ImageEditorViewModel& editor) {
    if (!editor.hasDocument()) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    if (editor.vision().isRunningOCR()) {
        editor.statusText = QStringLiteral("Text recognition is already running");
        return;
    }
    // The rendered image carries the live adjustments, so text is read as the photo is shown; the
    // plain source is used only when there is no rendered image.
    std::optional<imaging::Image> image = editor.renderedCIImage();
    if (!image) image = editor.currentSourceImage();
    if (!image) {
        editor.statusText = kPrepareFailed;
        return;
    }
    VisionPart& v = editor.vision();
    const quint64 job = ++v.ocrJob;
    const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
    v.isRunningOCR = true;
    editor.statusText = QStringLiteral("Recognizing text") + QChar(0x2026);

    // The composed picture is rendered and read on a worker.
    editor.startWork([&editor, image = *image, processor = editor.processor, recognizer = v.recognizer, job,
               token]() -> WorkExecutor::Delivery {
        const QImage bitmap = processor.makeCGImage(image, 4096);
        // Left empty on failure, so the delivery can tell failure (no value) apart from a photo
        // with no text (an empty list).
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
        return [&editor, lines = std::move(lines), failure, job, token] {
            VisionPart& v = editor.vision();
            if (job == v.ocrJob) v.isRunningOCR = false;
            if (!editor.isUnchanged(token)) {
                editor.statusText = QStringLiteral("Text recognition dropped \u2014 the photo changed meanwhile");
                return;
            }
            // On failure nothing recognised before is replaced; only the status changes.
            if (!lines) {
                editor.statusText = failure;
                return;
            }
            v.ocrLines = *lines;
            // The sheet opens even when nothing was found. The first line, if any, is selected and
            // its text prefills the replacement field.
            v.selectedOCRLine = lines->empty() ? std::nullopt : std::optional<OCRLineResult>(lines->front());
            v.ocrReplacementText = lines->empty() ? QString() : lines->front().text;
            v.showOCREditSheet = true;
            editor.statusText = lines->empty() ? QStringLiteral("No text found in photo")
                                        : QStringLiteral("Found ") + QString::number(lines->size()) +
                                              QStringLiteral(" text line(s) \u2014 edit & replace in photo");
        };
    });
}

void VisionOps::runEditTextInPhoto(ImageEditorViewModel& editor) { runSelectTextInPhoto(editor); }

// Lines are joined with newlines, so "A" and "B" become "A\nB". Nothing is copied, and the status
// is left alone, when the joined text is empty.
void VisionOps::copyAllOCRText(ImageEditorViewModel& editor) {
    QStringList texts;
    for (const OCRLineResult& line : editor.vision().ocrLines()) texts << line.text;
    const QString joined = texts.join(QLatin1Char('\n'));
    if (joined.isEmpty()) return;
    if (!Pasteboard::writeText(joined)) {
        editor.statusText = QStringLiteral("Could not copy text \u2014 no clipboard");
        return;
    }
    editor.statusText = QStringLiteral("Copied text from photo");
}
