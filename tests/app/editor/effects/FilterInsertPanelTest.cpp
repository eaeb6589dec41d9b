/*
 * Checks the filter insertion panel on a live editor screen: its fourteen buttons laid out two per
 * row, what a tap does with and without a photo, how the pending macro list grows and is capped,
 * and how the panel renders. Each test gets a fresh panel built on the fixture app's editor
 * screen, sized 300 × 500 and shown, with one turn() before the test body runs. TearDown destroys
 * the panel before the base fixture's teardown runs.
 */
#include "app/editor/effects/FilterInsertPanel.h"

#include "../panels/PanelTestSupport.h"
#include "app/editor/effects/EffectsPart.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTest>

namespace {

class FilterPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        panel = std::make_unique<FilterInsertPanel>(app->editorScreen());
        panel->resize(300, 500);
        panel->show();
        turn();
    }
    void TearDown() override {
        // The panel goes first so it is already gone when PanelTest::TearDown runs.
        panel.reset();
        PanelTest::TearDown();
    }
    // Returns a copy of the editor's pending macro step names; every tap appends one name to this
    // list.
    QStringList steps() { return editor().effects().pendingMacroSteps.get(); }
    std::unique_ptr<FilterInsertPanel> panel;
};

}  // namespace

TEST_F(FilterPanel, SevenRowsOfTwoInOrder) {
    ASSERT_EQ(panel->buttons().size(), 14u);
    const QStringList expected = {"Threshold", "Posterize", "Newsprint", "Stippling", "Mosaic",
                                  "Kaleidoscope", "Frosted Glass", "Stained Glass", "Chrome", "Noir",
                                  "Watercolor Pencil", "Colored Pencil", "Edge", "Emboss"};
    EXPECT_EQ(FilterInsertPanel::filters(), expected);
    for (int i = 0; i < 14; ++i) {
        QPushButton* b = panel->buttons()[size_t(i)];
        EXPECT_EQ(b->text(), expected[i]);
        // Left column for even, right for odd; one row per pair.
        const QPoint at = b->geometry().topLeft();
        // An odd index sits beside the one before it: right of its right edge, same top. An even
        // index from 2 on starts below the pair above. For example, 3 (Stippling) sits beside 2
        // (Newsprint), and 4 (Mosaic) lies below Newsprint.
        if (i % 2) {
            EXPECT_GT(at.x(), panel->buttons()[size_t(i - 1)]->geometry().right());
            EXPECT_EQ(at.y(), panel->buttons()[size_t(i - 1)]->geometry().top());
        } else if (i > 0) {
            EXPECT_GT(at.y(), panel->buttons()[size_t(i - 2)]->geometry().bottom());
        }
    }
    EXPECT_TRUE(panel->buttons().back()->isEnabled()) << "always enabled, also without a photo";
}

TEST_F(FilterPanel, WithoutAPhotoNothingChangesButTheStepIsRecorded) {
    // The status is seeded with a marker. If it still reads "before" afterwards, the tap set no
    // status without a document, while the step list still gains "Threshold".
    editor().statusText = QStringLiteral("before");
    QTest::mouseClick(panel->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("before"));
    EXPECT_EQ(steps(), QStringList({"Threshold"}));
    EXPECT_FALSE(editor().hasDocument());
}

TEST_F(FilterPanel, PixelFiltersCommitAndTheTwoPresetsAdjust) {
    struct Case {
        const char* name;
        size_t pixelSteps, adjustmentSteps;
        QString status;
    };
    const Case cases[] = {
        {"Posterize", 1, 0, QStringLiteral("Posterize applied")},
        {"Emboss", 1, 0, QStringLiteral("Emboss applied")},
        {"Noir", 0, 1, QStringLiteral("Filter: Noir")},
        {"Chrome", 0, 1, QStringLiteral("Filter: Chrome")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens a flat 40 × 30 photo before tapping. Pixel filters add one pixel step
        // and report "X applied"; Noir and Chrome add one adjustment step and report "Filter: X".
        openFlat(40, 30, 0.7f, 0.3f, 0.2f);
        const QString name = QString::fromUtf8(c.name);
        panel->tapFilter(name);
        // The step counts and status are read only once the editor is idle.
        editor().waitUntilIdle();
        EXPECT_EQ(pixelSteps(), c.pixelSteps);
        EXPECT_EQ(adjustmentSteps(), c.adjustmentSteps);
        EXPECT_EQ(editor().statusText.get(), c.status);
        EXPECT_EQ(steps().last(), name);
        // For the two presets, one undo must bring the adjustments back to the default, so the
        // preset was recorded as a single adjustment step.
        if (c.adjustmentSteps) {
            EXPECT_NE(editor().adjustments.get(), ColorAdjustments::defaultValue());
            editor().undo();
            EXPECT_EQ(editor().adjustments.get(), ColorAdjustments::defaultValue()) << "undone as an adjustment step";
        }
    }
}

TEST_F(FilterPanel, FortyOneTapsKeepTheLastForty) {
    // The 41 taps cycle the 14 names with i % 14. The 40-step cap drops tap 0, so the list starts
    // at filters()[1] and ends at filters()[40 % 14], which is filters()[12], "Edge".
    for (int i = 0; i < 41; ++i) panel->tapFilter(FilterInsertPanel::filters()[i % 14]);
    const QStringList kept = steps();
    ASSERT_EQ(kept.size(), 40);
    EXPECT_EQ(kept.first(), FilterInsertPanel::filters()[1]) << "the first tap fell off";
    EXPECT_EQ(kept.last(), FilterInsertPanel::filters()[40 % 14]);
}

TEST_F(FilterPanel, Screenshot) {
    const QImage shot = shoot(*panel, QStringLiteral("filter"));
    // The header is accent blue, the buttons light on the panel.
    int blue = 0;
    // Counts strongly blue pixels in the top 30 rows, clipped to the image height: blue above 180
    // and more than 80 above red. More than 10 such pixels counts as the header being present.
    for (int y = 0; y < 30 && y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            blue += c.blue() > 180 && c.blue() - c.red() > 80;
        }
    EXPECT_GT(blue, 10);
    QPushButton* last = panel->buttons().back();
    // The last button must be more than 20 pixels tall.
    EXPECT_GT(last->geometry().bottom(), last->geometry().top() + 20) << "room for 8 points above and below the name";
}
