#pragma once
// What the text tool's controls do to the editor: two-way bindings into the
// live text record and the few actions that change more than one field.
// Every write replaces the whole record, so observers see one change.

#include "app/core/RGBAColor.h"
#include "app/editor/text/TextEffectKind.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "app/editor/text/TextPart.h"
#include "platform/observation/Binding.h"

#include <optional>

class ImageEditorViewModel;

namespace TextPanelBindings {

// One field of the live text, read and written as it is.
template <typename T, typename Record>
Binding<T> field(TextPart& text, T Record::*member) {
    T TextOverlaySettings::*m = member;
    return Binding<T>{[&text, m] { return text.textOverlay.get().*m; },
                      [&text, m](const T& v) {
                          if (text.textOverlay.get().*m == v) return;
                          TextOverlaySettings s = text.textOverlay.get();
                          s.*m = v;
                          text.textOverlay = s;
                      },
                      &text};
}

// The opacity shown in percent: 1.5 for a typed 150.
Binding<double> opacityPercent(TextPart& text);
// The text colour: a pick stores red, green and blue, turns gradient and
// spectrum off and mirrors into the active layer.
Binding<RGBAColor> textColor(ImageEditorViewModel& editor);
Binding<RGBAColor> backgroundColor(TextPart& text);
// The effect's parameters; a write mirrors into the active layer.
Binding<TextEffectParams> effectParams(ImageEditorViewModel& editor, TextEffectKind kind);
// The active layer's boundary: on while no layer is active; a write without
// one changes nothing.
Binding<bool> boundary(ImageEditorViewModel& editor);
// The family of the live text; a write mirrors into the active layer.
Binding<QString> fontName(ImageEditorViewModel& editor);

// The flag an effect with parameters switches.
bool TextOverlaySettings::*effectFlag(TextEffectKind kind);

// The black, white, spectrum and gradient swatches.
void applySwatch(ImageEditorViewModel& editor, std::optional<RGBAColor> color, bool spectrum, bool gradient);
// Adds to the angle (neither wrapped nor clamped).
void rotateBy(ImageEditorViewModel& editor, double degrees);
void setAlignment(ImageEditorViewModel& editor, int alignment);
// The defaults of a new record.
void resetText(ImageEditorViewModel& editor);
// Keeps `shadow` equal to outline or drop shadow and mirrors into the active layer.
void applyChangeRule(ImageEditorViewModel& editor);
// The active layer burned in when there is one, else the live text drawn in.
void applyOrMerge(ImageEditorViewModel& editor);

// The five blend modes offered for text, by title.
const QStringList& blendModeNames();

}  // namespace TextPanelBindings
