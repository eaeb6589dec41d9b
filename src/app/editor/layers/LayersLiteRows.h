#pragma once
// What the compact layer list shows, worked out from the editor without any
// widget: the rows in display order, and bindings that find their layer by
// id each time they are used, so a row never writes to a layer that moved.

#include "app/editor/brush/BlendModeSupport.h"
#include "platform/observation/Binding.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class ImageEditorViewModel;

struct LayersLiteRow {
    enum class Kind { image, text, figure };
    Kind kind = Kind::image;
    QUuid id;
    QString title;
    bool selected = false;
    // Image and text rows only.
    bool isVisible = true;
    double opacity = 1;
    // Image rows only.
    std::optional<PaintBlendMode> blendMode;

    friend bool operator==(const LayersLiteRow&, const LayersLiteRow&) = default;
};

namespace LayersLiteRows {

// Image rows, then text rows, then figure rows; each group topmost first,
// at most LayerDrawLimits::kMostListed rows of each.
std::vector<LayersLiteRow> rows(const ImageEditorViewModel& editor);
// What the rows leave out ("Listing the top 100 of 10000 image layers"), or empty.
QString unlistedNote(const ImageEditorViewModel& editor);

// "Image · " and the blend mode's title.
QString imageTitle(PaintBlendMode mode);
// The first 18 characters of the text (whole characters, never half an
// emoji), or "Text" when it is empty.
QString textTitle(const QString& text);
// The integer part of opacity × 100 and "%".
QString percent(double opacity);

// A layer that is gone reads visible, opacity 1 and normal, and takes no writes.
// Writes change only the layer list: no undo step, no status.
Binding<bool> isVisible(ImageEditorViewModel& editor, LayersLiteRow::Kind kind, const QUuid& id);
// Written values are clamped to 0…1.
Binding<double> opacity(ImageEditorViewModel& editor, LayersLiteRow::Kind kind, const QUuid& id);
// The index of the mode among all blend modes; image layers only.
Binding<int> blendMode(ImageEditorViewModel& editor, const QUuid& id);

}  // namespace LayersLiteRows
