#pragma once
#include "platform/imaging/Image.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class ImageEditorViewModel;

// What an image effect reads: the photo it starts from, the name it was
// called with, and the editor (its processor, the quick text's settings).
struct EffectInput {
    const imaging::Image& source;
    const QString& name;
    const ImageEditorViewModel& editor;
};

// The middle of an effect's source, where centred effects put their centre.
inline imaging::Point centre(const imaging::Image& image) { return {image.extent().midX(), image.extent().midY()}; }

// Runs once an effect has finished (later than the call for the asynchronous rows).
using EffectDone = std::function<void()>;

// One case of the effect catalogue: its names (aliases share the case) and
// either an image effect, which the catalogue commits with one undo step, or
// an operation of its own on the editor, which reports itself and calls
// `done` exactly once.
struct EffectRow {
    QStringList names;
    imaging::Image (*image)(const EffectInput&) = nullptr;
    // False for the few results that keep their own extent (upscales, the matte).
    bool croppedToSource = true;
    void (*run)(ImageEditorViewModel&, const QString& name, const EffectDone& done) = nullptr;
};

// The rows of each family, one file each.
const std::vector<EffectRow>& colorToneEffectRows();
const std::vector<EffectRow>& blurDetailEffectRows();
const std::vector<EffectRow>& stylizeEffectRows();
const std::vector<EffectRow>& distortionEffectRows();
// Rows that hand over to another operation of the editor or only say where to go.
const std::vector<EffectRow>& routingEffectRows();
