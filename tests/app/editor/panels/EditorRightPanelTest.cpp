/*
 * Tests for EditorRightPanel. They cover how the footer buttons are enabled with and without a
 * photo, and what reset, cancel, apply and compare do to the adjustments, the undo history and the
 * status text. They also check that each category visit builds a new category panel, and that a
 * registered factory supplies the panel for its category. The fixture builds the panel on the
 * app's editor screen after the base setup and destroys it before the base teardown. Each test
 * changes editor state and then calls refresh before it reads any widget.
 */
#include "app/editor/layers/MagnifierInsertPanel.h"
#include "app/editor/panels/EditorCategoryPanels.h"
#include "app/editor/panels/EditorRightPanel.h"
#include "app/editor/panels/FilmCategoryPanel.h"
#include "app/editor/panels/LightCategoryPanel.h"

#include "PanelTestSupport.h"
#include "app/editor/figures/FiguresPart.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Owns one EditorRightPanel for each test, built on the editor screen that PanelTest provides.
class RightPanel : public PanelTest {
protected:
    // The panel is made after PanelTest::SetUp because it needs app->editorScreen(), which only
    // exists once the base setup has run.
    void SetUp() override {
        PanelTest::SetUp();
        panel = std::make_unique<EditorRightPanel>(app->editorScreen());
    }
    // The panel is reset first so it is destroyed while the editor screen it was built on still
    // exists.
    void TearDown() override {
        panel.reset();
        PanelTest::TearDown();
    }
    // Only forwards to turn from the test support, so each test names the point where the panel
    // catches up with changed state.
    void refresh() { turn(); }
    std::unique_ptr<EditorRightPanel> panel;
};

}  // namespace

// Checks footer enablement across the four combinations of photo and changed values.
TEST_F(RightPanel, FooterEnablementWithAndWithoutAPhoto) {
    struct Case {
        const char* name;
        bool photo;
        bool changed;
        bool resetEnabled, applyEnabled;
    };
    // Compare and cancel are expected enabled in every row, reset follows whether values changed,
    // and apply follows whether a photo is open. For example, "no photo, changed values" expects
    // reset on and apply off.
    const Case cases[] = {
        {"empty editor", false, false, false, false},
        {"no photo, changed values", false, true, true, false},
        {"photo at defaults", true, false, false, true},
        {"photo, changed values", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case either opens a flat photo or clears the document, so the photo state never
        // carries over from the previous row.
        if (c.photo) openFlat();
        else editor().clearDocument();
        // Back to defaults first, so an exposure set by an earlier row cannot keep reset enabled.
        editor().adjustments = ColorAdjustments::defaultValue();
        if (c.changed) editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.3; });
        refresh();
        EXPECT_TRUE(panel->compareButton()->isEnabled());
        EXPECT_TRUE(panel->cancelButton()->isEnabled());
        EXPECT_EQ(panel->resetButton()->isEnabled(), c.resetEnabled);
        EXPECT_EQ(panel->applyButton()->isEnabled(), c.applyEnabled);
    }
}

// Without a photo, reset and cancel leave an exposure of 0.3 untouched, cancel still posts its
// status, and compare still flips the screen's compareOriginal flag both ways.
TEST_F(RightPanel, FooterActionsWithoutAPhotoChangeNoValues) {
    editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.3; });
    panel->resetAdjustments();
    EXPECT_DOUBLE_EQ(editor().adjustments.get().exposure, 0.3);
    panel->cancelAdjustments();
    EXPECT_DOUBLE_EQ(editor().adjustments.get().exposure, 0.3);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Canceled COLOR changes"));
    panel->toggleCompare();
    EXPECT_TRUE(app->editorScreen().compareOriginal.get());
    panel->toggleCompare();
    EXPECT_FALSE(app->editorScreen().compareOriginal.get());
}

// With a photo, reset returns every field to default as one adjustment step, cancel adds a second
// step, and apply bakes the look into the pixels.
TEST_F(RightPanel, ResetCancelAndApplyWithAPhoto) {
    openFlat();
    editor().adjustments.mutate([](ColorAdjustments& a) {
        a.exposure = 0.5;
        a.filmLookKey = QStringLiteral("Cinema");
        a.lightOverlayAmount = 0.6;
    });
    panel->resetAdjustments();
    EXPECT_EQ(editor().adjustments.get(), ColorAdjustments::defaultValue());
    // The three fields changed in one mutate become a single undo step when they are reset.
    EXPECT_EQ(adjustmentSteps(), 1u);
    // Reset must not report the cancel message, so this checks the status is either empty or
    // something else.
    EXPECT_TRUE(editor().statusText.get().isEmpty() || editor().statusText.get() != "Canceled COLOR changes");

    // Cancel at the defaults still pushes a step and reports.
    panel->cancelAdjustments();
    EXPECT_EQ(adjustmentSteps(), 2u);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Canceled COLOR changes"));

    editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1; });
    // The pixel is read before apply so the comparison sees the source without any exposure baked
    // in.
    const auto before = editor().processor.context()->readPixel8(*editor().currentSourceImage(), {5.5, 5.5});
    panel->applyAdjustments();
    // Apply records one pixel step and puts the adjustments back to defaults. The exposure of 1
    // must then show up as a brighter red channel in the source image.
    EXPECT_EQ(pixelSteps(), 1u);
    EXPECT_EQ(editor().adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Adjustments applied to photo"));
    const auto after = editor().processor.context()->readPixel8(*editor().currentSourceImage(), {5.5, 5.5});
    EXPECT_GT(after[0], before[0]) << "the exposure is in the pixels now";
    // Undo of the bake brings back the exposure of 1 in the adjustments.
    editor().undo();
    EXPECT_DOUBLE_EQ(editor().adjustments.get().exposure, 1) << "undo brings back the unbaked look";
}

// Apply with a live figure stroke bakes only the adjustments, and the stroke stays in the figures
// list.
TEST_F(RightPanel, ApplyLeavesLiveFiguresLive) {
    openFlat();
    CanvasFigureStroke figure;
    figure.points = {QPointF(0.1, 0.1), QPointF(0.9, 0.9)};
    editor().figures().figureStrokes = {figure};
    editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.4; });
    // The expected image is rendered before apply, because apply resets the adjustments to
    // defaults and they could not be read afterwards.
    const imaging::Image expected =
        editor().renderAdjustedWithMasks(*editor().currentSourceImage(), editor().adjustments.get());
    const auto want = editor().processor.context()->readPixel8(expected, {20.5, 15.5});
    panel->applyAdjustments();
    EXPECT_EQ(editor().figures().figureStrokes.get().size(), 1u) << "the figure stays a live figure";
    EXPECT_EQ(editor().processor.context()->readPixel8(*editor().currentSourceImage(), {20.5, 15.5}), want)
        << "the baked pixels are the adjustments alone, without the figure";
}

// Leaving a category and coming back gives a new panel, so the film panel's tab and draft snapshot
// are lost on the way out.
TEST_F(RightPanel, EveryCategoryGetsAFreshPanelAndTheFooter) {
    app->editorScreen().editorCategory = EditorCategory::film;
    refresh();
    auto* film = qobject_cast<FilmCategoryPanel*>(panel->categoryPanel());
    ASSERT_NE(film, nullptr);
    // Tab 3 and a tapped look give the film panel state that differs from a new panel: a non-zero
    // tab and a draft snapshot.
    film->selectTab(3);
    film->tapLook(QStringLiteral("None"));
    EXPECT_TRUE(film->draftSnapshot().has_value());
    app->editorScreen().editorCategory = EditorCategory::light;
    refresh();
    ASSERT_NE(qobject_cast<LightCategoryPanel*>(panel->categoryPanel()), nullptr);
    app->editorScreen().editorCategory = EditorCategory::film;
    refresh();
    film = qobject_cast<FilmCategoryPanel*>(panel->categoryPanel());
    ASSERT_NE(film, nullptr);
    EXPECT_EQ(film->filmTab(), 0);
    EXPECT_FALSE(film->draftSnapshot().has_value());

    // Categories whose panels come later show the empty area, with the footer.
    for (EditorCategory c : allCases<EditorCategory>()) {
        // Categories that have a factory are skipped, so the loop covers only those that fall back
        // to the empty panel.
        if (EditorCategoryPanels::hasFactory(c)) continue;
        SCOPED_TRACE(rawValue(c).toStdString());
        app->editorScreen().editorCategory = c;
        refresh();
        EXPECT_EQ(panel->shownCategory(), c);
        EXPECT_EQ(panel->categoryPanel()->objectName(), QStringLiteral("emptyCategoryPanel"));
        // The apply button's parent is the footer, and it must stay visible even over the empty
        // panel.
        EXPECT_TRUE(panel->applyButton()->parentWidget()->isVisibleTo(panel.get()));
    }
}

// Registering a factory for magnifier makes the panel show the factory's widget. Two visits
// separated by edit call the factory twice.
TEST_F(RightPanel, ARegisteredFactoryFillsItsCategory) {
    int made = 0;
    // The lambda captures made by reference and counts each build, so the count shows whether a
    // panel is reused.
    EditorCategoryPanels::registerFactory(EditorCategory::magnifier, [&made](EditorScreen&, QWidget* parent) {
        ++made;
        auto* w = new QLabel(QStringLiteral("magnifier options"), parent);
        w->setObjectName(QStringLiteral("magnifierPanel"));
        return w;
    });
    EXPECT_TRUE(EditorCategoryPanels::hasFactory(EditorCategory::magnifier));
    // Edit already has a factory of its own, so switching to it here really leaves the magnifier
    // category.
    EXPECT_TRUE(EditorCategoryPanels::hasFactory(EditorCategory::edit));
    app->editorScreen().editorCategory = EditorCategory::magnifier;
    refresh();
    EXPECT_EQ(panel->categoryPanel()->objectName(), QStringLiteral("magnifierPanel"));
    app->editorScreen().editorCategory = EditorCategory::edit;
    refresh();
    app->editorScreen().editorCategory = EditorCategory::magnifier;
    refresh();
    // One build on the first visit and one on the return give 2. A cached panel would give 1.
    EXPECT_EQ(made, 2) << "a fresh panel for each visit";
    // The category's own panel again, for the tests that follow.
    EditorCategoryPanels::registerFactory(EditorCategory::magnifier,
                                          [](EditorScreen& m, QWidget* p) { return new MagnifierInsertPanel(m, p); });
}
