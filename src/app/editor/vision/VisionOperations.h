#pragma once
// Text recognition, cut-out, subject and smart retouch: operations on the
// editor, reporting through its statusText. Recognition, cut-outs and
// subject detection render their bitmap and run on workers; a result is
// installed only while the photo is as it was when the job started (else
// the status says it was dropped), and a second job of a kind is refused
// while one runs.

#include <QPointF>

#include <functional>
#include <vector>

class ImageEditorViewModel;
class QString;
class QUrl;
struct OCRLineResult;
namespace imaging {
class Image;
}

namespace VisionOps {

// Recognises the composed photo's lines of text and opens the results sheet.
void runSelectTextInPhoto(ImageEditorViewModel& editor);
void runEditTextInPhoto(ImageEditorViewModel& editor);
// Puts every recognised line on the clipboard, one per line.
void copyAllOCRText(ImageEditorViewModel& editor);
// Covers the line's box in the photo and writes `text` in its place (full size).
void replaceOCRLine(ImageEditorViewModel& editor, const OCRLineResult& line, const QString& text);

// The magic cut-out with tolerance 42. `whenDone` runs once the job has
// delivered (or at once when it did not start), for macro replays.
void runCutOutAI(ImageEditorViewModel& editor, std::function<void()> whenDone = {});
void runMagicCutOut(ImageEditorViewModel& editor, int tolerance, std::function<void()> whenDone = {});
// The subject into the cut-out buffer; the photo stays as it is.
void copyCutOutToBuffer(ImageEditorViewModel& editor, std::function<void()> whenDone = {});
// Makes the colour region joined to the point transparent.
void runFloodCutOut(ImageEditorViewModel& editor, QPointF atNormalized, int tolerance,
                    std::function<void()> whenDone = {});
// Keeps what the strokes cover (normalized points, radius as a fraction of
// the shorter side); with `keepInsideClosed`, also the inside of each stroke
// that ends on its first point (a lasso). `whenDone` runs once the cut
// landed or was refused.
void applyCutOutPaintMask(ImageEditorViewModel& editor, const std::vector<std::vector<QPointF>>& normalizedStrokes,
                          double brushRadiusNorm, bool keepInsideClosed = false, std::function<void()> whenDone = {});
// Lays the cut-out buffer over the photo, centred at `at` (fractions from
// the bottom-left corner), `scale` of the photo's width wide.
void pasteCutOutOntoCurrent(ImageEditorViewModel& editor, QPointF at, double scale);
// Background to transparency or the solid fill colour, as one edit.
void runRemoveBackground(ImageEditorViewModel& editor, std::function<void()> whenDone = {});

// Turns the pixels similar to the one at `at` white (the magic eraser's dab).
void magicErase(ImageEditorViewModel& editor, QPointF at);
// Quick selection: adds the similar colours under a soft square brush to the selection mask.
void paintQuickSelection(ImageEditorViewModel& editor, QPointF at);
// The soft square retouch brushes.
void colorReplaceBrush(ImageEditorViewModel& editor, QPointF at);
void removeToolBrush(ImageEditorViewModel& editor, QPointF at);
// Paints from historyBrushSourceImage().
void artHistoryBrush(ImageEditorViewModel& editor, QPointF at);
// A dab of the tool in force when it is one of the smart retouch tools
// (eyedropper, colour replacement, healing and remove, quick selection,
// art history, magic eraser): true when the dab was theirs.
bool applyRetouchToolDab(ImageEditorViewModel& editor, QPointF at);

// The photo kept only inside the quick text's letters (the "Text Mask" effect).
imaging::Image applyTextMask(const ImageEditorViewModel& editor, const imaging::Image& image);
// Asks for a picture and lays it, 55 % of the photo's width wide, over the middle.
void replaceCenterWithPickedImage(ImageEditorViewModel& editor);
void replaceCenterWithImageFile(ImageEditorViewModel& editor, const QUrl& file);

// Takes the paint colour from the photo's pixel at `at`.
void samplePaintColor(ImageEditorViewModel& editor, QPointF at);
// Moves the selected pixels by fractions of the image size (dy downward).
void contentAwareMoveSelection(ImageEditorViewModel& editor, double dxNorm, double dyNorm);
// Selects the main subject of the photo; the outcome arrives in statusText.
void selectSubjectObject(ImageEditorViewModel& editor);
// The one-click perspective crop of the Perspective Crop tool.
void applyPerspectiveCropLite(ImageEditorViewModel& editor);

}  // namespace VisionOps
