/*
 * Extends the panel fixture with an insert category panel built on demand, accessors for the
 * editor's text part and its live overlay record, a helper that replaces that record through a
 * changing callback, and a helper that enters a value in a number row the way a user would.
 */
#pragma once
// An app state with a blank photo (or none) and the text tool panel, shared
// by the text panel, sheet and browser tests.

#include "../panels/PanelTestSupport.h"

#include "app/core/widgets/NumberField.h"
#include "app/core/widgets/NumberRow.h"
#include "app/editor/text/InsertCategoryPanel.h"
#include "app/editor/text/TextPart.h"

#include <QTest>

class TextPanelTest : public PanelTest {
protected:
    void TearDown() override {
        // The panel is destroyed before the base teardown, while the editor screen it was built on
        // still exists.
        panel.reset();
        PanelTest::TearDown();
    }
    // Creates a blank 200 by 120 photo.
    void openBlank() { editor().createBlankCanvas(200, 120, true); }
    InsertCategoryPanel& show() {
        panel = std::make_unique<InsertCategoryPanel>(app->editorScreen());
        turn();
        return *panel;
    }
    TextPart& text() { return editor().text(); }
    const TextOverlaySettings& live() { return text().textOverlay.get(); }
    // The callback changes a copy of the record, which is then assigned back as a whole rather
    // than changed in place.
    void edit(const std::function<void(TextOverlaySettings&)>& change) {
        TextOverlaySettings s = live();
        change(s);
        text().textOverlay = s;
    }
    // The field is marked modified before Return is pressed, so the row treats the text as edited
    // by the user.
    static void type(NumberRow* row, const QString& typed) {
        row->field()->setFocus();
        row->field()->setText(typed);
        row->field()->setModified(true);
        QTest::keyClick(row->field(), Qt::Key_Return);
    }

    std::unique_ptr<InsertCategoryPanel> panel;
};
