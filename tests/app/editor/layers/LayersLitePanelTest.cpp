// The compact layer list: its rows follow the editor's layers (topmost
// first, three groups), and each control reads and writes the layer its row
// names, looked up by id at the moment of use.
#include "../tools/ToolPanelRig.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/DoubleSlider.h"
#include "app/core/widgets/PopUpPicker.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/layers/LayersLitePanel.h"
#include "app/editor/tools/ActiveToolPanel.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "app/editor/text/TextPart.h"

#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using Kind = LayersLiteRow::Kind;

// Builds a w×h ARGB image filled with one colour (40×20 by default), used as the content of each
// added image layer.
QImage plain(QColor c, int w = 40, int h = 20) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// The shared rig with a blank 400×300 canvas; each helper adds one layer of a kind and returns the
// id of the layer it just made.
struct LayersRig : ToolPanelRig {
    LayersRig() { editor.createBlankCanvas(400, 300, true); }

    // The new layer's id is read from the pointer addImageLayer returns, so callers never have to
    // search the list for it.
    QUuid addImage(QColor c = Qt::red) { return LayerOps::addImageLayer(editor, plain(c), {0.5, 0.5}, 0.2)->id; }
    // The overlay text must be set before placeLiveTextLayer, because the placed layer takes its
    // text from the overlay; the id is then read from the back of textLayers, so this relies on
    // placement appending the new layer last.
    QUuid addText(const QString& text) {
        editor.text().textOverlay.mutate([&](TextOverlaySettings& s) { s.text = text; });
        TextLayerOps::placeLiveTextLayer(editor);
        return editor.text().textLayers->back().id;
    }
    // The figure tool is set before placing so the figure takes that kind; it spans (0.1, y) to
    // (0.6, y + 0.1), so callers pass distinct y values to keep figures apart, and the id comes
    // from the back of figureStrokes.
    QUuid addFigure(FigureDrawTool kind, double y) {
        editor.figures().figureTool = kind;
        FigureOps::placeFigure(editor, {0.1, y}, {0.6, y + 0.1});
        return editor.figures().figureStrokes->back().id;
    }
};

// Ids in the order the panel lists its rows, top to bottom.
std::vector<QUuid> shownIDs(const LayersLitePanel& panel) {
    std::vector<QUuid> ids;
    for (const LayersLiteRow& r : panel.shownRows()) ids.push_back(r.id);
    return ids;
}

// The row titles as drawn, top to bottom.
QStringList drawnTitles(LayersLitePanel& panel) {
    QStringList titles;
    // Only buttons visible to the panel count, so a title button that exists but is hidden is left
    // out.
    for (QPushButton* b : panel.findChildren<QPushButton*>(QStringLiteral("layersLiteTitle")))
        if (b->isVisibleTo(&panel)) titles << b->text();
    return titles;
}

// Returns the named control inside the row for id, or nullptr when the panel has no row for that
// id or the row lacks that control; tests use the null to check that a control is absent.
template <typename W>
W* inRow(LayersLitePanel& panel, const QUuid& id, const char* name) {
    QWidget* row = panel.rowWidget(id);
    return row ? row->findChild<W*>(QString::fromLatin1(name)) : nullptr;
}

}  // namespace

// c, t2 and f2 were added last in their groups, so the expected order is each group newest first:
// images, then texts, then figures.
TEST(LayersLitePanel, RowsListEachGroupTopmostFirstAndFollowMoves) {
    LayersRig rig;
    LayersLitePanel panel(rig.app.editorScreen());
    const QUuid a = rig.addImage(), b = rig.addImage(), c = rig.addImage();
    const QUuid t1 = rig.addText(QStringLiteral("first")), t2 = rig.addText(QStringLiteral("second"));
    const QUuid f1 = rig.addFigure(FigureDrawTool::arrow, 0.1), f2 = rig.addFigure(FigureDrawTool::circleOutline, 0.5);
    // Settling lets queued model updates reach the panel before its rows are read.
    ToolPanelRig::settle();
    EXPECT_EQ(shownIDs(panel), (std::vector<QUuid>{c, b, a, t2, t1, f2, f1}));
    // Image rows are titled by their blend mode, text rows by their text, and figure rows by the
    // upper-case name of the figure kind.
    EXPECT_EQ(drawnTitles(panel), (QStringList{"Image \u00B7 Normal", "Image \u00B7 Normal", "Image \u00B7 Normal",
                                                "second", "first", "CIRCLE", "ARROW"}));

    // c is the topmost image; sending it to the back must move its row to the bottom of the image
    // group, giving b, a, c.
    LayerOps::selectLayer(rig.editor, c, false);
    LayerOps::sendImageLayerToBack(rig.editor);
    ToolPanelRig::settle();
    const std::vector<QUuid> ids = shownIDs(panel);
    // Only the first three ids are compared, since the image group comes first and the text and
    // figure rows do not move.
    EXPECT_EQ(std::vector<QUuid>(ids.begin(), ids.begin() + 3), (std::vector<QUuid>{b, a, c}));
}

TEST(LayersLitePanel, TitlesTable) {
    // Each ☺ is a single UTF-16 unit, so cutting to 18 characters is the same as left(18).
    const QString thumbs = QString(20, QChar(0x263A));  // ☺ twenty times
    QString emoji;
    for (int i = 0; i < 20; ++i) emoji += QString::fromUtf8("\xF0\x9F\x91\x8D");  // 👍, two UTF-16 units each
    // Each text with the title it must get: empty text falls back to "Text", longer text is cut to
    // its first 18 characters, exactly 18 is kept whole, and whitespace only is kept as it is
    // rather than replaced.
    const struct {
        QString text;
        QString title;
    } texts[] = {
        {QString(), QStringLiteral("Text")},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz0123"), QStringLiteral("abcdefghijklmnopqr")},
        {QStringLiteral("short"), QStringLiteral("short")},
        {QStringLiteral("exactly eighteen!!"), QStringLiteral("exactly eighteen!!")},
        {thumbs, thumbs.left(18)},
        {emoji, emoji.left(36)},
        {QStringLiteral("   "), QStringLiteral("   ")},
    };
    // The text is printed on failure, so a failing row of the table can be told apart.
    for (const auto& t : texts) EXPECT_EQ(LayersLiteRows::textTitle(t.text), t.title) << t.text.toStdString();

    // An image title is "Image · " followed by the blend mode's display name.
    EXPECT_EQ(LayersLiteRows::imageTitle(PaintBlendMode::luminosity), "Image \u00B7 Luminosity");
    EXPECT_EQ(LayersLiteRows::imageTitle(PaintBlendMode::linearDodge), "Image \u00B7 Linear Dodge (Add)");

    // percent truncates rather than rounds: 0.7599 gives 75%, not 76%, and 0.009 gives 0%.
    const struct {
        double opacity;
        const char* label;
    } percents[] = {{0, "0%"}, {1, "100%"}, {0.7599, "75%"}, {0.5, "50%"}, {0.009, "0%"}};
    for (const auto& p : percents) EXPECT_EQ(LayersLiteRows::percent(p.opacity), p.label) << p.opacity;

    // And as drawn: a luminosity layer and an empty text layer.
    LayersRig rig;
    LayersLitePanel panel(rig.app.editorScreen());
    // A copy of the new layer is changed and written back through updateImageLayer, so the panel
    // learns of the change from the model.
    CanvasImageLayer layer = *LayerOps::addImageLayer(rig.editor, plain(Qt::blue), {0.5, 0.5}, 0.2);
    layer.blendMode = PaintBlendMode::luminosity;
    LayerOps::updateImageLayer(rig.editor, layer);
    // A default text layer with empty text replaces the whole text list directly; its row must
    // fall back to the title "Text".
    CanvasTextLayer blank;
    blank.text = QString();
    rig.editor.text().textLayers = std::vector<CanvasTextLayer>{blank};
    ToolPanelRig::settle();
    EXPECT_EQ(drawnTitles(panel), (QStringList{"Image \u00B7 Luminosity", "Text"}));
}

// The empty note depends on image and text layers only: figures alone still show it, and the
// figures header shows exactly when a figure exists.
TEST(LayersLitePanel, EmptyNoteCountsImageAndTextLayersOnly) {
    const struct {
        const char* name;
        bool image, text, figure;
        bool note, figuresHeader;
        int rows;
    } cases[] = {
        {"nothing", false, false, false, true, false, 0},
        {"figures only", false, false, true, true, true, 1},
        {"an image layer", true, false, false, false, false, 1},
        {"a text layer", false, true, false, false, false, 1},
        {"all three", true, true, true, false, true, 3},
    };
    // Each case gets a fresh rig and panel, so no layers carry over from the case before.
    for (const auto& c : cases) {
        LayersRig rig;
        LayersLitePanel panel(rig.app.editorScreen());
        if (c.image) rig.addImage();
        if (c.text) rig.addText(QStringLiteral("hello"));
        if (c.figure) rig.addFigure(FigureDrawTool::line, 0.3);
        ToolPanelRig::settle();
        EXPECT_EQ(panel.emptyNote()->isVisibleTo(&panel), c.note) << c.name;
        // The note's text stays the same whether or not it is shown.
        EXPECT_EQ(panel.emptyNote()->text(), "No layers \u2014 Insert stickers or text");
        // The header may not exist as a widget at all, so a null header counts as not shown.
        auto* header = panel.findChild<QLabel*>(QStringLiteral("layersLiteFigures"));
        EXPECT_EQ(header != nullptr && header->isVisibleTo(&panel), c.figuresHeader) << c.name;
        EXPECT_EQ(int(panel.shownRows().size()), c.rows) << c.name;
        EXPECT_EQ(drawnTitles(panel).size(), c.rows) << c.name;
    }
}

// Thousands of layers would take seconds to list: the topmost 100 of each
// kind are listed and a note says how many are left out.
TEST(LayersLitePanel, ListsTheTopHundredOfEachKindAndSaysWhatItLeavesOut) {
    // At most 100 rows are listed per kind; the note is empty when neither kind goes over, and it
    // names only the kinds that do, e.g. 101 images and 250 texts give 100 + 100 rows and a note
    // naming both counts.
    const struct {
        const char* name;
        int images, texts;
        int imageRows, textRows;
        const char* note;
    } cases[] = {
        {"at the limit", 100, 3, 100, 3, ""},
        {"images over", 150, 2, 100, 2, "Listing the top 100 of 150 image layers."},
        {"both over", 101, 250, 100, 100, "Listing the top 100 of 101 image layers, 100 of 250 text layers."},
    };
    for (const auto& c : cases) {
        LayersRig rig;
        LayersLitePanel panel(rig.app.editorScreen());
        // One real image layer serves as the template for the copies and supplies the id that must
        // stay on top.
        const QUuid top = rig.addImage();
        // c.images copies of that layer get fresh ids, and the last copy takes top's id back; the
        // back of imageLayers is the topmost layer, so top must be the first row listed.
        std::vector<CanvasImageLayer> images(std::size_t(c.images), rig.editor.layers().imageLayers->back());
        for (auto& layer : images) layer.id = QUuid::createUuid();
        images.back().id = top;
        rig.editor.layers().imageLayers = images;
        // Default text layers with empty text are enough here, since only their count matters.
        std::vector<CanvasTextLayer> texts(std::size_t(c.texts));
        rig.editor.text().textLayers = texts;
        ToolPanelRig::settle();
        int imageRows = 0, textRows = 0;
        // No figures are added, so every row that is not an image row is a text row.
        for (const LayersLiteRow& row : panel.shownRows()) (row.kind == Kind::image ? imageRows : textRows) += 1;
        EXPECT_EQ(imageRows, c.imageRows) << c.name;
        EXPECT_EQ(textRows, c.textRows) << c.name;
        EXPECT_EQ(panel.shownRows().front().id, top) << c.name << ": the topmost layer is listed first";
        EXPECT_EQ(panel.unlistedNote()->text(), QString::fromUtf8(c.note)) << c.name;
        // The note is visible exactly when its text is non-empty.
        EXPECT_EQ(panel.unlistedNote()->isVisibleTo(&panel), *c.note != 0) << c.name;
    }
}

TEST(LayersLitePanel, EyeHidesAndShowsWithoutSelectingOrHistory) {
    LayersRig rig;
    LayersLitePanel panel(rig.app.editorScreen());
    const QUuid a = rig.addImage(), b = rig.addImage();  // b is active and selected
    ToolPanelRig::settle();
    // The undo stack size and a marker in the status text are recorded first, so any history entry
    // or status message caused by the eye would show.
    const auto undo = rig.editor.history().imageUndoStack.size();
    rig.editor.statusText = QStringLiteral("before");
    // a is not the active layer, so clicking its eye tests toggling a layer without picking it.
    auto* eye = inRow<SymbolButton>(panel, a, "layersLiteEye");
    ASSERT_NE(eye, nullptr);
    eye->click();
    ToolPanelRig::settle();
    // a was added first, so it sits at index 0.
    EXPECT_FALSE(rig.editor.layers().imageLayers.get()[0].isVisible);
    // The eye is looked up again after settling rather than reused; its symbol switches to
    // "eye.slash" for a hidden layer.
    EXPECT_EQ(inRow<SymbolButton>(panel, a, "layersLiteEye")->symbol(), "eye.slash");
    EXPECT_EQ(rig.editor.layers().activeImageLayerID.get(), b);
    EXPECT_EQ(rig.editor.layers().selectedLayerIDs.get(), QSet<QUuid>{b});
    EXPECT_EQ(rig.editor.history().imageUndoStack.size(), undo);
    EXPECT_EQ(rig.editor.statusText(), "before");
    // A second click on the same row shows the layer again and puts the symbol back to "eye".
    inRow<SymbolButton>(panel, a, "layersLiteEye")->click();
    ToolPanelRig::settle();
    EXPECT_TRUE(rig.editor.layers().imageLayers.get()[0].isVisible);
    EXPECT_EQ(inRow<SymbolButton>(panel, a, "layersLiteEye")->symbol(), "eye");
}

// Hiding the active text layer with its eye and then editing and syncing its text must update the
// text without making the layer visible again.
TEST(LayersLitePanel, AHiddenActiveTextLayerStaysHiddenWhileItsTextIsEdited) {
    LayersRig rig;
    LayersLitePanel panel(rig.app.editorScreen());
    const QUuid t = rig.addText(QStringLiteral("caption"));
    ToolPanelRig::settle();
    inRow<SymbolButton>(panel, t, "layersLiteEye")->click();
    ToolPanelRig::settle();
    ASSERT_FALSE(rig.editor.text().textLayers.get()[0].isVisible);
    // Hiding through the eye leaves t as the active text layer, so the next sync writes into this
    // same layer.
    EXPECT_EQ(rig.editor.text().activeTextLayer.get()->id, t) << "still the active text layer";
    rig.editor.text().textOverlay.mutate([](TextOverlaySettings& s) { s.text = QStringLiteral("caption 2"); });
    TextLayerOps::syncLiveTextFromOverlay(rig.editor);
    EXPECT_EQ(rig.editor.text().textLayers.get()[0].text, "caption 2");
    EXPECT_FALSE(rig.editor.text().textLayers.get()[0].isVisible);
}

TEST(LayersLitePanel, OpacitySliderStoresExactEndsAndTheLabelTruncates) {
    LayersRig rig;
    LayersLitePanel panel(rig.app.editorScreen());
    const QUuid a = rig.addImage();
    ToolPanelRig::settle();
    // a was just added, so it is active and its row shows the opacity slider.
    auto* slider = inRow<DoubleSlider>(panel, a, "layersLiteOpacity");
    ASSERT_NE(slider, nullptr) << "the active row shows its opacity line";
    // The QPointer turns null if the slider is deleted, which would mean its row was rebuilt
    // during the moves.
    QPointer<DoubleSlider> kept = slider;
    const struct {
        int position;
        double stored;
        const char* label;
    } moves[] = {{0, 0.0, "0%"}, {DoubleSlider::steps, 1.0, "100%"}, {500, 0.5, "50%"}};
    for (const auto& m : moves) {
        // If the slider already sits at the target, it is first moved one step below it, so the
        // second setValue is a real change.
        slider->setValue(m.position == slider->value() ? m.position - 1 : m.position);
        slider->setValue(m.position);
        ToolPanelRig::settle();
        EXPECT_EQ(rig.editor.layers().imageLayers.get()[0].opacity, m.stored);
        EXPECT_EQ(inRow<QLabel>(panel, a, "layersLitePercent")->text(), m.label);
        EXPECT_FALSE(kept.isNull()) << "a drag never rebuilds the row under the pointer";
    }
    // The model is then changed directly: 0.7599 shows as 75% because the label truncates, while
    // the slider goes to position 760.
    CanvasImageLayer l = rig.editor.layers().imageLayers.get()[0];
    l.opacity = 0.7599;
    LayerOps::updateImageLayer(rig.editor, l);
    ToolPanelRig::settle();
    EXPECT_EQ(inRow<QLabel>(panel, a, "layersLitePercent")->text(), "75%");
    EXPECT_EQ(slider->value(), 760);
}

TEST(LayersLitePanel, RowsShowSelectedForTheActiveLayerAndForSelectionMembers) {
    LayersRig rig;
    LayersLitePanel panel(rig.app.editorScreen());
    const QUuid t = rig.addText(QStringLiteral("words"));
    // c is added last among the images, so it becomes the active image layer, while t stays the
    // active text layer.
    const QUuid a = rig.addImage(), b = rig.addImage(), c = rig.addImage();
    // c active and selected; a only a member of the selection; the text layer stays active.
    rig.editor.layers().selectedLayerIDs.mutate([&](QSet<QUuid>& s) { s.insert(a); });
    ToolPanelRig::settle();
    const struct {
        QUuid id;
        bool selected;
        bool blend;
    } rows[] = {{c, true, true}, {b, false, false}, {a, true, true}, {t, true, false}};
    for (const auto& r : rows) {
        const bool hasOpacity = inRow<DoubleSlider>(panel, r.id, "layersLiteOpacity") != nullptr;
        EXPECT_EQ(hasOpacity, r.selected);
        EXPECT_EQ(inRow<PopUpPicker>(panel, r.id, "layersLiteBlend") != nullptr, r.blend);
        EXPECT_EQ(inRow<QPushButton>(panel, r.id, "layersLiteTitle")->font().bold(), r.selected);
    }
    // Picking an image row keeps the active text layer, so its row stays selected.
    const QPointer<QWidget> textRow = panel.rowWidget(t);
    // Clicking b's title makes b the active image layer and the only selected layer.
    inRow<QPushButton>(panel, b, "layersLiteTitle")->click();
    ToolPanelRig::settle();
    EXPECT_EQ(panel.rowWidget(t), textRow.data()) << "a row whose state did not change stays as it was";
    EXPECT_EQ(drawnTitles(panel).size(), 4);
    EXPECT_EQ(rig.editor.layers().activeImageLayerID.get(), b);
    EXPECT_EQ(rig.editor.layers().selectedLayerIDs.get(), QSet<QUuid>{b});
    EXPECT_NE(inRow<DoubleSlider>(panel, b, "layersLiteOpacity"), nullptr);
    EXPECT_EQ(inRow<DoubleSlider>(panel, c, "layersLiteOpacity"), nullptr);
    EXPECT_NE(inRow<DoubleSlider>(panel, t, "layersLiteOpacity"), nullptr);
    EXPECT_EQ(inRow<PopUpPicker>(panel, t, "layersLiteBlend"), nullptr) << "text rows never show a blend picker";
    // A text title makes that layer the active text layer and clears the active image layer.
    inRow<QPushButton>(panel, t, "layersLiteTitle")->click();
    ToolPanelRig::settle();
    EXPECT_EQ(rig.editor.layers().activeImageLayerID.get(), std::nullopt);
    EXPECT_EQ(rig.editor.layers().selectedLayerIDs.get(), QSet<QUuid>{t});
}

TEST(LayersLitePanel, FigureRowsPickAndTheTrashDeletesItsOwnFigure) {
    LayersRig rig;
    LayersLitePanel panel(rig.app.editorScreen());
    const QUuid f1 = rig.addFigure(FigureDrawTool::line, 0.1);
    const QUuid f2 = rig.addFigure(FigureDrawTool::rectOutline, 0.4);
    const QUuid f3 = rig.addFigure(FigureDrawTool::freehand, 0.7);
    ToolPanelRig::settle();
    // The last figure placed becomes the active one.
    ASSERT_EQ(rig.editor.figures().activeFigureStrokeID.get(), f3);
    EXPECT_TRUE(inRow<QPushButton>(panel, f3, "layersLiteTitle")->font().bold());
    // Clicking f1's title picks it, moving the bold title from f3 to f1.
    inRow<QPushButton>(panel, f1, "layersLiteTitle")->click();
    ToolPanelRig::settle();
    EXPECT_EQ(rig.editor.figures().activeFigureStrokeID.get(), f1);
    EXPECT_TRUE(inRow<QPushButton>(panel, f1, "layersLiteTitle")->font().bold());
    EXPECT_FALSE(inRow<QPushButton>(panel, f3, "layersLiteTitle")->font().bold());

    // Although f1 was active, the trash on f2's row removes only f2, after which the active figure
    // becomes f3, the last in the list.
    inRow<SymbolButton>(panel, f2, "layersLiteTrash")->click();  // not the active one
    ToolPanelRig::settle();
    std::vector<QUuid> left;
    for (const auto& f : rig.editor.figures().figureStrokes.get()) left.push_back(f.id);
    EXPECT_EQ(left, (std::vector<QUuid>{f1, f3}));
    EXPECT_EQ(rig.editor.figures().activeFigureStrokeID.get(), f3) << "the last remaining figure";
    EXPECT_EQ(rig.editor.statusText(), "Figure deleted");
    // The figure rows are listed newest first, so f3 comes before f1.
    EXPECT_EQ(shownIDs(panel), (std::vector<QUuid>{f3, f1}));
    // Figure rows carry neither an eye nor an opacity slider, even for the active figure.
    EXPECT_EQ(inRow<SymbolButton>(panel, f3, "layersLiteEye"), nullptr) << "figure rows have no eye";
    EXPECT_EQ(inRow<DoubleSlider>(panel, f3, "layersLiteOpacity"), nullptr);
}

TEST(LayersLitePanel, BindingsFindTheirLayerByIdAndIgnoreAVanishedOne) {
    LayersRig rig;
    const QUuid a = rig.addImage(), b = rig.addImage();
    const QUuid t = rig.addText(QStringLiteral("x"));
    // Each binding holds a layer id and finds the layer again at each get or set.
    const Binding<double> opacityB = LayersLiteRows::opacity(rig.editor, Kind::image, b);
    const Binding<double> opacityT = LayersLiteRows::opacity(rig.editor, Kind::text, t);
    // Moving the layer does not send the write to whatever now sits at its old index.
    LayerOps::selectLayer(rig.editor, b, false);
    LayerOps::sendImageLayerToBack(rig.editor);
    const struct {
        double written, stored;
    } writes[] = {{-0.5, 0}, {1.7, 1}, {0.3, 0.3}, {std::nan(""), 0.3}};
    for (const auto& w : writes) {
        opacityB.set(w.written);
        opacityT.set(w.written);
        EXPECT_EQ(rig.editor.layers().imageLayers.get()[0].opacity, w.stored) << w.written;
        // Layer a keeps its default opacity of 1.0 through every write.
        EXPECT_EQ(rig.editor.layers().imageLayers.get()[1].opacity, 1.0) << "layer a untouched";
        EXPECT_EQ(rig.editor.text().textLayers.get()[0].opacity, w.stored) << w.written;
    }
    EXPECT_EQ(opacityB.get(), 0.3);

    // Once b is deleted, the bindings made for it name a layer that no longer exists.
    LayerOps::selectLayer(rig.editor, b, false);
    LayerOps::deleteImageLayer(rig.editor);
    // Bindings made after the deletion find nothing either.
    const Binding<bool> visible = LayersLiteRows::isVisible(rig.editor, Kind::image, b);
    const Binding<int> blend = LayersLiteRows::blendMode(rig.editor, b);
    const auto before = rig.editor.layers().imageLayers.get();
    // A missing layer reads as defaults: visible, opacity 1.0, blend index 0.
    EXPECT_TRUE(visible.get());
    EXPECT_EQ(opacityB.get(), 1.0);
    EXPECT_EQ(blend.get(), 0);
    visible.set(false);
    opacityB.set(0.2);
    blend.set(3);
    // None of the three writes changes the layer list, and a stays as the only image layer.
    EXPECT_EQ(rig.editor.layers().imageLayers.get(), before) << "a vanished layer takes no writes";
    EXPECT_EQ(rig.editor.layers().imageLayers.get()[0].id, a);
}

TEST(LayersLitePanel, EachControlDrivesItsFieldAndFollowsIt) {
    LayersRig rig;
    LayersLitePanel panel(rig.app.editorScreen());
    const QUuid a = rig.addImage();
    ToolPanelRig::settle();
    auto image = [&] { return rig.editor.layers().imageLayers.get()[0]; };

    // Controls → fields.
    inRow<PopUpPicker>(panel, a, "layersLiteBlend")->setCurrentIndex(2);
    inRow<DoubleSlider>(panel, a, "layersLiteOpacity")->setValue(250);
    inRow<SymbolButton>(panel, a, "layersLiteEye")->click();
    ToolPanelRig::settle();
    EXPECT_EQ(image().blendMode, allCases<PaintBlendMode>()[2]);
    EXPECT_EQ(image().opacity, 0.25);
    EXPECT_FALSE(image().isVisible);
    EXPECT_EQ(inRow<QPushButton>(panel, a, "layersLiteTitle")->text(), "Image \u00B7 Multiply");

    // Fields → controls.
    CanvasImageLayer l = image();
    l.blendMode = PaintBlendMode::screen;
    l.opacity = 0.9;
    l.isVisible = true;
    LayerOps::updateImageLayer(rig.editor, l);
    ToolPanelRig::settle();
    EXPECT_EQ(inRow<PopUpPicker>(panel, a, "layersLiteBlend")->currentText(), "Screen");
    EXPECT_EQ(inRow<DoubleSlider>(panel, a, "layersLiteOpacity")->value(), 900);
    EXPECT_EQ(inRow<QLabel>(panel, a, "layersLitePercent")->text(), "90%");
    EXPECT_EQ(inRow<SymbolButton>(panel, a, "layersLiteEye")->symbol(), "eye");
    EXPECT_EQ(inRow<QPushButton>(panel, a, "layersLiteTitle")->text(), "Image \u00B7 Screen");
    EXPECT_EQ(inRow<PopUpPicker>(panel, a, "layersLiteBlend")->count(), 22);
}

TEST(LayersLitePanel, StandsUnderEveryToolPanelAndOutlivesToolSwitches) {
    ToolPanelRig rig;
    ActiveToolPanel router(rig.app.editorScreen());
    // The layer list lives in the router's own slot rather than in any single tool panel.
    auto* list = router.layerListSlot()->findChild<LayersLitePanel*>();
    ASSERT_NE(list, nullptr);
    QPointer<LayersLitePanel> kept = list;
    // Switching through several tools must keep the very same list instance alive inside the slot.
    for (StudioTool tool : {StudioTool::scatter, StudioTool::lasso, StudioTool::cloneStamp}) {
        rig.app.editorScreen().selectTool(tool);
        ToolPanelRig::settle();
        EXPECT_FALSE(kept.isNull());
        EXPECT_EQ(router.layerListSlot()->findChild<LayersLitePanel*>(), list);
    }
    const QImage shot = ToolPanelRig::shoot(&router, QStringLiteral("router-with-layers"));
    // The list's top-left corner, mapped into router coordinates, must lie below the option
    // panel's bottom edge.
    const QPoint at = list->mapTo(&router, QPoint(0, 0));
    EXPECT_GT(at.y(), router.optionPanel()->geometry().bottom()) << "under the option panel";
    EXPECT_FALSE(shot.isNull());
}

TEST(LayersLitePanel, ScreenshotTintsTheSelectedRows) {
    LayersRig rig;
    LayersLitePanel panel(rig.app.editorScreen());
    rig.addImage(Qt::yellow);
    const QUuid b = rig.addImage(Qt::cyan);
    const QUuid t = rig.addText(QStringLiteral("A caption that is rather long"));
    rig.addFigure(FigureDrawTool::arrow, 0.2);
    rig.addFigure(FigureDrawTool::roundFill, 0.6);
    ToolPanelRig::settle();
    LayerOps::selectLayer(rig.editor, b, false);  // two rows change state in place
    ToolPanelRig::settle();
    // The panel is filled with the theme's panel colour, so the screenshot has a known background
    // behind rows that are not tinted.
    panel.setAutoFillBackground(true);
    QPalette p = panel.palette();
    p.setColor(QPalette::Window, KVTheme::panel());
    panel.setPalette(p);
    const QImage shot = ToolPanelRig::shoot(&panel, QStringLiteral("layers-lite"));
    ASSERT_FALSE(shot.isNull());
    // Samples the row line's pixel 4 px in from its right edge at half its height, mapped into
    // panel coordinates.
    auto lineColor = [&](const QUuid& id) {
        QWidget* line = panel.rowWidget(id)->findChild<QWidget*>(QStringLiteral("layersLiteLine"));
        const QPoint at = line->mapTo(&panel, QPoint(line->width() - 4, line->height() / 2));
        return shot.pixelColor(at);
    };
    const QColor selected = lineColor(b);
    // imageLayers[0] is the yellow layer, which is neither active nor selected, so it gives the
    // untinted colour.
    const QColor plainRow = lineColor(rig.editor.layers().imageLayers.get()[0].id);
    EXPECT_GT(selected.blue(), plainRow.blue() + 20) << "the accent tint on the selected row";
    EXPECT_EQ(lineColor(t), selected) << "the active text layer shows selected as well";
    // Five rows: two images, one text and two figures.
    EXPECT_EQ(drawnTitles(panel).size(), 5);
    // Each row's top must lie strictly below the one before, in shownRows order.
    int lastTop = -1;
    for (const LayersLiteRow& r : panel.shownRows()) {
        const int top = panel.rowWidget(r.id)->mapTo(&panel, QPoint(0, 0)).y();
        EXPECT_GT(top, lastTop) << "rows stand in list order";
        lastTop = top;
    }
}

TEST(LayersLitePanel, TypingIntoTheActiveTextLayerRetitlesItsRowInPlace) {
    LayersRig rig;
    LayersLitePanel panel(rig.app.editorScreen());
    rig.addImage();
    const QUuid t = rig.addText(QStringLiteral("Hello"));
    ToolPanelRig::settle();
    QPointer<QWidget> row = panel.rowWidget(t);
    QPointer<DoubleSlider> slider = inRow<DoubleSlider>(panel, t, "layersLiteOpacity");
    ASSERT_FALSE(slider.isNull());
    // Each sync retitles the row through textTitle, while the row and its slider must stay the
    // same widgets.
    for (const char* typed : {"Hello w", "Hello wo", "Hello world, and a long tail"}) {
        rig.editor.text().textOverlay.mutate([&](TextOverlaySettings& s) { s.text = QString::fromLatin1(typed); });
        TextLayerOps::syncLiveTextFromOverlay(rig.editor);
        ToolPanelRig::settle();
        EXPECT_EQ(inRow<QPushButton>(panel, t, "layersLiteTitle")->text(), LayersLiteRows::textTitle(typed));
        EXPECT_EQ(panel.rowWidget(t), row.data()) << "a keystroke does not rebuild the list";
        EXPECT_FALSE(slider.isNull());
    }
    // The long final text is cut to its first 18 characters.
    EXPECT_EQ(inRow<QPushButton>(panel, t, "layersLiteTitle")->text(), "Hello world, and a");
}
