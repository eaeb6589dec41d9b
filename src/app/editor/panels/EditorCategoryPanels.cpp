/*
 * Keeps one process-wide map from editor category to panel factory. Every public function first
 * runs the one-time registration of the built-in factories, so those factories exist before any
 * lookup or replacement. A registerFactory call therefore always overwrites a built-in entry
 * rather than being overwritten by one. make() never returns null: a missing, empty or
 * null-returning factory yields a bare placeholder widget.
 */
#include "app/editor/panels/EditorCategoryPanels.h"

#include "app/editor/figures/FigureInsertPanel.h"
#include "app/editor/effects/FilterInsertPanel.h"
#include "app/editor/frames/FrameCategoryPanel.h"
#include "app/editor/layers/ImageInsertPanel.h"
#include "app/editor/layers/MagnifierInsertPanel.h"
#include "app/editor/layers/StickerInsertPanel.h"
#include "app/editor/panels/ColorCategoryPanel.h"
#include "app/editor/panels/EditCategoryPanel.h"
#include "app/editor/panels/FilmCategoryPanel.h"
#include "app/editor/panels/LightCategoryPanel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/InsertCategoryPanel.h"
#include "app/editor/tools/ActiveToolPanel.h"
#include "app/editor/session/EditorScreen.h"

#include <QWidget>

#include <map>
#include <mutex>

namespace EditorCategoryPanels {

namespace {

// A function-local static is constructed on first use, so it exists whenever this is called, even
// from another file's static initialisation.
std::map<EditorCategory, Factory>& factories() {
    static std::map<EditorCategory, Factory> table;
    return table;
}

// The adjustment panels of this folder, registered once before the first
// lookup unless a category was given another factory already.
void registerAdjustmentPanels() {
    // call_once runs the lambda exactly once, even if several threads reach it at the same time.
    static std::once_flag once;
    std::call_once(once, [] {
        auto add = [](EditorCategory c, Factory f) { factories().try_emplace(c, std::move(f)); };
        add(EditorCategory::edit, [](EditorScreen& m, QWidget* p) { return new EditCategoryPanel(m, p); });
        add(EditorCategory::color, [](EditorScreen& m, QWidget* p) { return new ColorCategoryPanel(m, p); });
        add(EditorCategory::film, [](EditorScreen& m, QWidget* p) { return new FilmCategoryPanel(m, p); });
        add(EditorCategory::light, [](EditorScreen& m, QWidget* p) { return new LightCategoryPanel(m, p); });
        // Unlike the others, the Tools panel is built by a free function that also receives the
        // editor view model, dereferenced from the screen.
        add(EditorCategory::tools,
            [](EditorScreen& m, QWidget* p) { return makeToolsCategoryPanel(*m.editor, m, p); });
        add(EditorCategory::figure, [](EditorScreen& m, QWidget* p) { return new FigureInsertPanel(m, p); });
        add(EditorCategory::frame, [](EditorScreen& m, QWidget* p) { return new FrameCategoryPanel(m, p); });
        add(EditorCategory::filter, [](EditorScreen& m, QWidget* p) { return new FilterInsertPanel(m, p); });
        add(EditorCategory::text, [](EditorScreen& m, QWidget* p) { return new InsertCategoryPanel(m, p); });
        add(EditorCategory::sticker, [](EditorScreen& m, QWidget* p) { return new StickerInsertPanel(m, p); });
        add(EditorCategory::image, [](EditorScreen& m, QWidget* p) { return new ImageInsertPanel(m, p); });
        add(EditorCategory::magnifier, [](EditorScreen& m, QWidget* p) { return new MagnifierInsertPanel(m, p); });
    });
}

}  // namespace

void registerFactory(EditorCategory category, Factory factory) {
    registerAdjustmentPanels();
    // operator[] inserts or replaces, so the last registration for a category wins.
    factories()[category] = std::move(factory);
}

bool hasFactory(EditorCategory category) {
    registerAdjustmentPanels();
    return factories().count(category) > 0;
}

QWidget* make(EditorCategory category, EditorScreen& appModel, QWidget* parent) {
    registerAdjustmentPanels();
    const auto it = factories().find(category);
    // An empty std::function is skipped. A factory that returns null also falls through to the
    // placeholder below.
    if (it != factories().end() && it->second)
        if (QWidget* panel = it->second(appModel, parent)) return panel;
    auto* empty = new QWidget(parent);
    // The object name is what tells the placeholder apart from a real panel.
    empty->setObjectName(QStringLiteral("emptyCategoryPanel"));
    return empty;
}

}  // namespace EditorCategoryPanels
