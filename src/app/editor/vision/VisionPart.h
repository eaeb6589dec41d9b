#pragma once
#include "app/editor/session/EditorPart.h"
#include "app/core/RGBAColor.h"
#include "app/editor/vision/CutOutManager.h"
#include "app/editor/vision/MagicEraseDabs.h"
#include "app/editor/vision/VisionOCRManager.h"

#include <QString>
#include <optional>
#include <vector>

// The editor's part for recognised text, the cut-out and subject selection.
class VisionPart : public EditorPart {
public:
    Published<bool> isRunningOCR{this, false};
    Published<std::vector<OCRLineResult>> ocrLines{this, {}};
    Published<bool> showOCREditSheet{this, false};
    Published<std::optional<OCRLineResult>> selectedOCRLine{this, std::nullopt};
    Published<QString> ocrReplacementText{this, QString()};
    // The last cut-out result; kept across photos so it can be pasted onto another.
    Published<OptionalImage> lastCutOutImage{this};
    Published<bool> removeBackgroundUseSolidFill{this, false};
    Published<RGBAColor> removeBackgroundFillColor{this, RGBAColor{0, 0.85, 0.35, 1}};
    // A cut-out, background removal or flood runs on a worker.
    Published<bool> isCutOutRunning{this, false};
    // Subject selection runs on a worker.
    Published<bool> isSelectingSubject{this, false};

    // The cut-out engine and the text recogniser; tests put fakes in their place.
    CutOutManager cutOut;
    VisionOCRManager::Recognizer recognizer = VisionOCRManager::platformRecognizer();

    // Lines recognised before the photo's geometry changed no longer lie over
    // their text: the list, the chosen line and the sheet go.
    void forgetRecognizedText();

    // Each start of a job takes the next number and each new photo moves them
    // on, so a job only clears the busy flag it set itself.
    quint64 ocrJob = 0;
    quint64 cutOutJob = 0;
    quint64 subjectJob = 0;
    // The magic eraser's dabs and the copy of the photo their floods share.
    MagicEraseQueue magicEraseQueue;

public:
    void resetForNewPhoto(PhotoChange change) override;
};
