/*
 * Tests the header bar that ToolPanelKit::header builds for a tool panel: its pin, help, back and
 * close buttons, the symbols and tooltips they show, and the editor state and status text they
 * change. HeaderRig builds one bar over a fresh rig and counts calls to the back and close
 * callbacks it passes in. Clicks that change observed state are followed by settle(), so the bar's
 * coalesced refresh has run before its symbol or tooltip is read.
 */
#include "ToolPanelRig.h"

#include "app/core/widgets/PanelHeaderBar.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/tools/ToolPanelKit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The bar is a member, so it is destroyed with the rig whose counters its lambdas capture through
// this.
struct HeaderRig : ToolPanelRig {
    // Each one counts calls to one header callback; closes stays 0 when a pinned panel refuses to
    // close.
    int backs = 0, closes = 0;
    std::unique_ptr<PanelHeaderBar> bar;
    explicit HeaderRig(const QString& title = QStringLiteral("Eraser")) {
        bar.reset(ToolPanelKit::header(
            app.editorScreen(), title, [this] { ++backs; }, [this] { ++closes; }, nullptr));
    }
};

}  // namespace

TEST(ToolPanelHeader, PinSymbolAndTooltipFollowThePinnedFlag) {
    HeaderRig r;
    EXPECT_EQ(r.bar->title(), "Eraser");
    EXPECT_EQ(r.bar->pin()->symbol(), "pin");
    EXPECT_EQ(r.bar->pin()->toolTip(), "Pin tool panel");
    EXPECT_EQ(r.bar->help()->toolTip(), "Help");

    // The pin button toggles editorScreen().pinnedToolPanel; the symbol and tooltip only change
    // after settle() runs the refresh.
    r.bar->pin()->click();
    ToolPanelRig::settle();
    EXPECT_TRUE(r.app.editorScreen().pinnedToolPanel());
    EXPECT_EQ(r.bar->pin()->symbol(), "pin.fill");
    EXPECT_EQ(r.bar->pin()->toolTip(), "Unpin tool panel");
    EXPECT_EQ(r.editor.statusText(),
              QStringLiteral("Tool panel pinned \u2014 stays open when switching categories or tapping close"));

    // A second click toggles the flag back, so the symbol returns to "pin".
    r.bar->pin()->click();
    ToolPanelRig::settle();
    EXPECT_EQ(r.bar->pin()->symbol(), "pin");
    EXPECT_EQ(r.editor.statusText(),
              QStringLiteral("Tool panel unpinned \u2014 close and category switch can dismiss the tool"));
}

TEST(ToolPanelHeader, CloseWhilePinnedRefusesButBackStillWorks) {
    HeaderRig r;
    // The flag is set directly with no settle(), because close reads it at click time.
    r.app.editorScreen().pinnedToolPanel = true;
    r.bar->close()->click();
    EXPECT_EQ(r.closes, 0);
    EXPECT_EQ(r.editor.statusText(), QStringLiteral("Tool panel pinned \u2014 unpin to close"));
    // Back ignores the pin and still reaches its callback.
    r.bar->back()->click();
    EXPECT_EQ(r.backs, 1);

    r.app.editorScreen().pinnedToolPanel = false;
    r.bar->close()->click();
    EXPECT_EQ(r.closes, 1);
}

TEST(ToolPanelHeader, StandardActionsOpenThePaletteAndClearTheTool) {
    ToolPanelRig r;
    r.app.editorScreen().selectTool(StudioTool::eraser);
    // Without back and close callbacks, the header uses standard actions: back opens the tools
    // palette and keeps the tool, and close clears the active tool to nullopt.
    std::unique_ptr<PanelHeaderBar> bar(ToolPanelKit::header(r.app.editorScreen(), QStringLiteral("Eraser"), nullptr));
    bar->back()->click();
    EXPECT_TRUE(r.app.editorScreen().showToolsPalette());
    EXPECT_EQ(r.app.editorScreen().activeStudioTool(), StudioTool::eraser) << "back keeps the tool";
    bar->close()->click();
    EXPECT_EQ(r.app.editorScreen().activeStudioTool(), std::nullopt);
}

TEST(ToolPanelHeader, HelpRewritesTitleAndTextEvenWithTheSheetUp) {
    struct Case {
        const char* title;
        const char* startsWith;
    };
    // Paint Bucket has its own help text; the other two get the title followed by the shared
    // phrase about this panel's controls.
    const Case cases[] = {
        {"Paint Bucket", "Paint Bucket flood-fills"},
        {"Spot Healing Brush", "Spot Healing Brush: use the controls in this panel"},
        {"Fix Red Eye", "Fix Red Eye: use the controls in this panel"},
    };
    for (const Case& c : cases) {
        HeaderRig r(QString::fromLatin1(c.title));
        // The help sheet is already up with a stale title, so the click must overwrite both title
        // and body rather than only open the sheet.
        r.app.editorScreen().showToolHelp = true;
        r.app.editorScreen().toolHelpTitle = QStringLiteral("old");
        r.bar->help()->click();
        EXPECT_TRUE(r.app.editorScreen().showToolHelp());
        EXPECT_EQ(r.app.editorScreen().toolHelpTitle(), QString::fromLatin1(c.title));
        EXPECT_TRUE(r.app.editorScreen().toolHelpBody().startsWith(QString::fromLatin1(c.startsWith))) << c.title;
    }
}
