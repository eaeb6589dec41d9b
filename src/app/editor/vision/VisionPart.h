#pragma once
#include "app/editor/session/EditorPart.h"
#include "app/core/RGBAColor.h"
#include "app/editor/vision/VisionOCRManager.h"

#include <QString>
#include <optional>
#include <vector>

// The editor's part for recognised text and the cut-out.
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

public:
    void resetForNewPhoto(PhotoChange change) override;
};
