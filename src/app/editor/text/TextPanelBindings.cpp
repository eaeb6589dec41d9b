/*
 * Connects the text tool's controls to the editor's live text record. Each binding reads from the
 * record and writes back by copying it, changing a field and assigning the copy, all through edit.
 * Writes that affect how the active text layer looks are followed by a sync of the live text into
 * that layer, and the boundary binding works on the active layer directly. The actions below
 * combine several field changes into one record write.
 */
#include "app/editor/text/TextPanelBindings.h"

#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/QuickTextOperations.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/layers/LayerOperations.h"

#include <QStringList>

namespace TextPanelBindings {

namespace {

// Copies the record, lets the caller change the copy, and assigns it once, so any number of field
// changes reach observers as one update.
template <typename F>
void edit(TextPart& text, F&& change) {
    TextOverlaySettings s = text.textOverlay.get();
    change(s);
    text.textOverlay = s;
}

}  // namespace

// Reads 0.5 as 50 and stores a written 75 as 0.75.
Binding<double> opacityPercent(TextPart& text) {
    return Binding<double>{[&text] { return text.textOverlay->opacity * 100; },
                           [&text](const double& v) { edit(text, [v](TextOverlaySettings& s) { s.opacity = v / 100; }); },
                           &text};
}

Binding<RGBAColor> textColor(ImageEditorViewModel& editor) {
    TextPart& text = editor.text();
    // Alpha is shown as 1 so the colour picker only offers red, green and blue.
    return Binding<RGBAColor>{[&text] {
                                  RGBAColor c = text.textOverlay->color;
                                  c.alpha = 1;
                                  return c;
                              },
                              [&editor](const RGBAColor& c) {
                                  edit(editor.text(), [&c](TextOverlaySettings& s) {
                                      // The record's own alpha is kept; picking a plain colour
                                      // turns gradient and spectrum off.
                                      s.color = RGBAColor{c.red, c.green, c.blue, s.color.alpha};
                                      s.useGradient = false;
                                      s.useSpectrum = false;
                                  });
                                  // The sync comes after the record write so the active layer
                                  // takes the new colour.
                                  TextLayerOps::syncLiveTextFromOverlay(editor);
                              },
                              &text};
}

// Like the text colour, but it neither touches gradient or spectrum nor syncs into a layer.
Binding<RGBAColor> backgroundColor(TextPart& text) {
    return Binding<RGBAColor>{[&text] {
                                  RGBAColor c = text.textOverlay->backgroundColor;
                                  c.alpha = 1;
                                  return c;
                              },
                              [&text](const RGBAColor& c) {
                                  edit(text, [&c](TextOverlaySettings& s) {
                                      s.backgroundColor = RGBAColor{c.red, c.green, c.blue, s.backgroundColor.alpha};
                                  });
                              },
                              &text};
}

Binding<TextEffectParams> effectParams(ImageEditorViewModel& editor, TextEffectKind kind) {
    TextPart& text = editor.text();
    return Binding<TextEffectParams>{[&text, kind] { return text.textOverlay->params(kind); },
                                     [&editor, kind](const TextEffectParams& p) {
                                         edit(editor.text(), [&](TextOverlaySettings& s) { s.setParams(p, kind); });
                                         TextLayerOps::syncLiveTextFromOverlay(editor);
                                     },
                                     &text};
}

Binding<bool> boundary(ImageEditorViewModel& editor) {
    TextPart& text = editor.text();
    // With no active layer the boundary reads as on.
    return Binding<bool>{[&text] {
                             const auto& layer = text.activeTextLayer.get();
                             return layer ? layer->showBoundary : true;
                         },
                         [&editor](const bool& v) {
                             // Copies the active layer out of the optional, changes the flag and
                             // hands the whole layer to the layer operation.
                             std::optional<CanvasTextLayer> layer = editor.text().activeTextLayer.get();
                             if (!layer) return;
                             layer->showBoundary = v;
                             LayerOps::updateActiveTextLayer(editor, *layer);
                         },
                         &text};
}

Binding<QString> fontName(ImageEditorViewModel& editor) {
    TextPart& text = editor.text();
    return Binding<QString>{[&text] { return text.textOverlay->fontName; },
                            [&editor](const QString& name) {
                                edit(editor.text(), [&name](TextOverlaySettings& s) { s.fontName = name; });
                                TextLayerOps::syncLiveTextFromOverlay(editor);
                            },
                            &text};
}

// A kind outside the enum falls back to the drop shadow flag.
bool TextOverlaySettings::*effectFlag(TextEffectKind kind) {
    switch (kind) {
    case TextEffectKind::dropShadow: return &TextOverlaySettings::dropShadow;
    case TextEffectKind::outerGlow: return &TextOverlaySettings::outerGlow;
    case TextEffectKind::innerGlow: return &TextOverlaySettings::innerGlow;
    case TextEffectKind::innerShadow: return &TextOverlaySettings::innerShadow;
    }
    return &TextOverlaySettings::dropShadow;
}

// The checks run in order, so a later one can undo an earlier one. With spectrum set and a colour
// given, the colour branch overwrites the fixed colour and turns spectrum back off; the spectrum
// swatch works only with no colour. With gradient set, any colour is ignored.
void applySwatch(ImageEditorViewModel& editor, std::optional<RGBAColor> color, bool spectrum, bool gradient) {
    edit(editor.text(), [&](TextOverlaySettings& s) {
        if (spectrum) {
            s.useSpectrum = true;
            s.useGradient = false;
            s.color.red = 1.0;
            s.color.green = 0.2;
            s.color.blue = 0.6;
        }
        if (gradient) {
            s.useGradient = true;
            s.useSpectrum = false;
        } else if (color) {
            s.color.red = color->red;
            s.color.green = color->green;
            s.color.blue = color->blue;
            s.useGradient = false;
            s.useSpectrum = false;
        }
    });
    TextLayerOps::syncLiveTextFromOverlay(editor);
}

void rotateBy(ImageEditorViewModel& editor, double degrees) {
    // The angle only adds up, so 350 plus 20 gives 370.
    edit(editor.text(), [degrees](TextOverlaySettings& s) { s.angle += degrees; });
    TextLayerOps::syncLiveTextFromOverlay(editor);
}

void setAlignment(ImageEditorViewModel& editor, int alignment) {
    edit(editor.text(), [alignment](TextOverlaySettings& s) { s.alignment = alignment; });
    TextLayerOps::syncLiveTextFromOverlay(editor);
}

void resetText(ImageEditorViewModel& editor) {
    // Replacing the record with a default one resets every field, caption included.
    editor.text().textOverlay = TextOverlaySettings{};
    TextLayerOps::syncLiveTextFromOverlay(editor);
}

// Writes only when `shadow` is out of step, saving a needless change, but always syncs the layer.
void applyChangeRule(ImageEditorViewModel& editor) {
    const TextOverlaySettings& s = editor.text().textOverlay.get();
    const bool shadow = s.outline || s.dropShadow;
    if (s.shadow != shadow) edit(editor.text(), [shadow](TextOverlaySettings& x) { x.shadow = shadow; });
    TextLayerOps::syncLiveTextFromOverlay(editor);
}

void applyOrMerge(ImageEditorViewModel& editor) {
    // `activeTextLayer` holds an optional, so this tests whether a layer is active.
    if (editor.text().activeTextLayer->has_value())
        LayerOps::burnTextLayerIntoImage(editor);
    else
        QuickTextOps::applyTextOverlay(editor);
}

// The list is built on first use and then shared.
const QStringList& blendModeNames() {
    static const QStringList names{QStringLiteral("Normal"), QStringLiteral("Multiply"), QStringLiteral("Screen"),
                                   QStringLiteral("Overlay"), QStringLiteral("Soft Light")};
    return names;
}

}  // namespace TextPanelBindings
