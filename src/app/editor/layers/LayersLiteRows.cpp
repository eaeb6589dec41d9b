/*
 * Builds the compact layer list's rows from the editor's image, text and figure parts, and makes
 * the bindings its controls use to read and write one layer. A binding keeps only the editor
 * pointer and the layer id, and it looks the layer up again on every read and write. Writes go
 * through writeImage or writeText, which copy the layer, apply the change, and store it back only
 * when the copy differs. Text writes also reach the active text layer copy.
 */
#include "app/editor/layers/LayersLiteRows.h"

#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/layers/LayerDrawLimits.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace LayersLiteRows {

namespace {

// How many graphemes textTitle keeps before it cuts the text.
constexpr int kTitleCharacters = 18;

// Returns a pointer into `list` to the first element with a matching id, or null. The pointer is
// only usable while that list stays unchanged.
template <typename T>
const T* findByID(const std::vector<T>& list, const QUuid& id) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const T& x) { return x.id == id; });
    return it == list.end() ? nullptr : &*it;
}

// Changes the first image layer with `id`; nothing when there is none.
template <typename Fn>
void writeImage(ImageEditorViewModel& editor, const QUuid& id, Fn&& change) {
    const auto& list = editor.layers().imageLayers.get();
    const auto it = std::find_if(list.begin(), list.end(), [&](const CanvasImageLayer& l) { return l.id == id; });
    if (it == list.end()) return;
    // The index is taken before mutate because the iterator comes from the read-only list. The
    // mutate lambda uses the index to reach the same position.
    const std::size_t at = std::size_t(it - list.begin());
    CanvasImageLayer changed = *it;
    change(changed);
    // An equal copy skips mutate entirely. Setting a value the layer already has, such as hiding a
    // hidden layer, writes nothing.
    if (changed == *it) return;
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& l) { l[at] = changed; });
}

// Changes the first text layer with `id`. The active text layer is a copy
// that is written back on its next edit, so it takes the same change: a
// hidden layer would otherwise reappear on the next keystroke.
template <typename Fn>
void writeText(ImageEditorViewModel& editor, const QUuid& id, Fn&& change) {
    TextPart& t = editor.text();
    const auto& list = t.textLayers.get();
    const auto it = std::find_if(list.begin(), list.end(), [&](const CanvasTextLayer& l) { return l.id == id; });
    if (it == list.end()) return;
    const std::size_t at = std::size_t(it - list.begin());
    CanvasTextLayer changed = *it;
    change(changed);
    if (changed == *it) return;
    t.textLayers.mutate([&](std::vector<CanvasTextLayer>& l) { l[at] = changed; });
    if (const auto& active = t.activeTextLayer.get(); active && active->id == id) {
        // The change is applied to the active copy itself rather than replacing that copy with
        // `changed`. Any other field in which the active copy differs from the list entry is
        // therefore kept.
        CanvasTextLayer copy = *active;
        change(copy);
        t.activeTextLayer = copy;
    }
}

// Figure rows fall to the layers part along with image rows; only text rows read from the text
// part.
ObservableObject* sourceOf(ImageEditorViewModel& editor, LayersLiteRow::Kind kind) {
    if (kind == LayersLiteRow::Kind::text) return &editor.text();
    return &editor.layers();
}

}  // namespace

QString imageTitle(PaintBlendMode mode) { return QStringLiteral("Image \u00B7 ") + title(mode); }

// Steps over grapheme boundaries from the start, and toNextBoundary returns -1 past the end. For a
// 5-grapheme text the sixth call returns -1 and the whole text comes back. For a 30-grapheme text
// the loop stops after 18 boundaries, and `end` is the offset just past the 18th grapheme, so a
// multi-unit emoji is never split.
QString textTitle(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("Text");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype end = 0;
    while (count < kTitleCharacters) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0) return text;
        end = next;
        ++count;
    }
    return text.left(end);
}

// Truncates rather than rounds: 0.456 gives 45.6 and then "45%", and 0.999 gives "99%". A NaN or
// infinite opacity shows "0%".
QString percent(double opacity) {
    const double scaled = opacity * 100;
    const long long whole = std::isfinite(scaled) ? static_cast<long long>(std::trunc(scaled)) : 0;
    return QString::number(whole) + QLatin1Char('%');
}

// Walks each list from its back, so the last element comes first, and ends a group after kMost
// rows. With five image layers and a limit of three, the rows are for indices 4, 3 and 2.
std::vector<LayersLiteRow> rows(const ImageEditorViewModel& editor) {
    // Thousands of rows would take seconds to make and nobody could scan them.
    constexpr std::size_t kMost = LayerDrawLimits::kMostListed;
    std::vector<LayersLiteRow> out;
    const QSet<QUuid>& selection = editor.layers().selectedLayerIDs.get();
    const std::optional<QUuid>& activeImage = editor.layers().activeImageLayerID.get();
    const auto& images = editor.layers().imageLayers.get();
    for (auto it = images.rbegin(); it != images.rend() && std::size_t(it - images.rbegin()) < kMost; ++it) {
        LayersLiteRow r;
        r.kind = LayersLiteRow::Kind::image;
        r.id = it->id;
        r.title = imageTitle(it->blendMode);
        // An image row is selected when it is the active image layer or is in the shared selection
        // set. Figure rows use only the active figure id.
        r.selected = activeImage == it->id || selection.contains(it->id);
        r.isVisible = it->isVisible;
        r.opacity = it->opacity;
        r.blendMode = it->blendMode;
        out.push_back(r);
    }
    const auto& activeText = editor.text().activeTextLayer.get();
    const auto& texts = editor.text().textLayers.get();
    for (auto it = texts.rbegin(); it != texts.rend() && std::size_t(it - texts.rbegin()) < kMost; ++it) {
        LayersLiteRow r;
        r.kind = LayersLiteRow::Kind::text;
        r.id = it->id;
        r.title = textTitle(it->text);
        r.selected = (activeText && activeText->id == it->id) || selection.contains(it->id);
        r.isVisible = it->isVisible;
        r.opacity = it->opacity;
        out.push_back(r);
    }
    const std::optional<QUuid>& activeFigure = editor.figures().activeFigureStrokeID.get();
    const auto& figures = editor.figures().figureStrokes.get();
    for (auto it = figures.rbegin(); it != figures.rend() && std::size_t(it - figures.rbegin()) < kMost; ++it) {
        LayersLiteRow r;
        r.kind = LayersLiteRow::Kind::figure;
        r.id = it->id;
        r.title = title(it->kind);
        r.selected = activeFigure == it->id;
        // Figure rows leave isVisible and opacity at their defaults.
        out.push_back(r);
    }
    return out;
}

// Adds one phrase for each group longer than kMost and joins the phrases with commas. With a limit
// of 100 and 150 text layers as the only overflow, it returns "Listing the top 100 of 150 text
// layers."
QString unlistedNote(const ImageEditorViewModel& editor) {
    constexpr std::size_t kMost = LayerDrawLimits::kMostListed;
    QStringList over;
    auto count = [&](std::size_t n, const char* what) {
        if (n > kMost) over << QStringLiteral("%1 of %2 %3").arg(kMost).arg(n).arg(QLatin1String(what));
    };
    count(editor.layers().imageLayers->size(), "image layers");
    count(editor.text().textLayers->size(), "text layers");
    count(editor.figures().figureStrokes->size(), "figures");
    if (over.isEmpty()) return {};
    return QStringLiteral("Listing the top ") + over.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// A missing layer reads true, and writes to it change nothing. Any kind other than text uses the
// image list. The third argument names the part whose list the getter reads.
Binding<bool> isVisible(ImageEditorViewModel& editor, LayersLiteRow::Kind kind, const QUuid& id) {
    ImageEditorViewModel* e = &editor;
    if (kind == LayersLiteRow::Kind::text)
        return Binding<bool>{[e, id] {
                                 const CanvasTextLayer* l = findByID(e->text().textLayers.get(), id);
                                 return l ? l->isVisible : true;
                             },
                             [e, id](const bool& v) {
                                 writeText(*e, id, [v](CanvasTextLayer& l) { l.isVisible = v; });
                             },
                             sourceOf(editor, kind)};
    return Binding<bool>{[e, id] {
                             const CanvasImageLayer* l = findByID(e->layers().imageLayers.get(), id);
                             return l ? l->isVisible : true;
                         },
                         [e, id](const bool& v) { writeImage(*e, id, [v](CanvasImageLayer& l) { l.isVisible = v; }); },
                         sourceOf(editor, kind)};
}

// Writes that are NaN or infinite are dropped. Other writes are clamped, so 1.4 stores 1.0 and
// -0.2 stores 0.0.
Binding<double> opacity(ImageEditorViewModel& editor, LayersLiteRow::Kind kind, const QUuid& id) {
    ImageEditorViewModel* e = &editor;
    auto clamped = [](double v) { return std::clamp(v, 0.0, 1.0); };
    if (kind == LayersLiteRow::Kind::text)
        return Binding<double>{[e, id] {
                                   const CanvasTextLayer* l = findByID(e->text().textLayers.get(), id);
                                   return l ? l->opacity : 1.0;
                               },
                               [e, id, clamped](const double& v) {
                                   if (!std::isfinite(v)) return;
                                   writeText(*e, id, [c = clamped(v)](CanvasTextLayer& l) { l.opacity = c; });
                               },
                               sourceOf(editor, kind)};
    return Binding<double>{[e, id] {
                               const CanvasImageLayer* l = findByID(e->layers().imageLayers.get(), id);
                               return l ? l->opacity : 1.0;
                           },
                           [e, id, clamped](const double& v) {
                               if (!std::isfinite(v)) return;
                               writeImage(*e, id, [c = clamped(v)](CanvasImageLayer& l) { l.opacity = c; });
                           },
                           sourceOf(editor, kind)};
}

// A read returns the layer's position in allCases. A missing layer looks up normal instead, and a
// mode that is not in the list reads 0. A write outside 0 to count−1 is ignored.
Binding<int> blendMode(ImageEditorViewModel& editor, const QUuid& id) {
    ImageEditorViewModel* e = &editor;
    return Binding<int>{[e, id] {
                            const CanvasImageLayer* l = findByID(e->layers().imageLayers.get(), id);
                            const auto& modes = allCases<PaintBlendMode>();
                            const auto at = std::find(modes.begin(), modes.end(),
                                                      l ? l->blendMode : PaintBlendMode::normal);
                            return at == modes.end() ? 0 : int(at - modes.begin());
                        },
                        [e, id](const int& i) {
                            const auto& modes = allCases<PaintBlendMode>();
                            if (i < 0 || i >= int(modes.size())) return;
                            const PaintBlendMode mode = modes[std::size_t(i)];
                            writeImage(*e, id, [mode](CanvasImageLayer& l) { l.blendMode = mode; });
                        },
                        &editor.layers()};
}

}  // namespace LayersLiteRows
