/*
 * Checks the router widget that shows one option panel for the studio tool the editor screen has
 * selected, and the paint panel when no tool is selected. Each selection is expected to destroy
 * the previous panel and build a fresh one. That panel is named after its tool and has a
 * PanelHeaderBar titled for it, and the router keeps one divider and a layer list slot beside it.
 * Closing the header returns to no tool unless the panel is pinned, and a contact sheet image
 * records every case. ToolPanelRig::settle runs after each change and before the checks.
 */
#include "ToolPanelRig.h"

#include "app/core/widgets/PanelHeaderBar.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/tools/ActiveToolPanel.h"
#include "app/editor/tools/ToolRegistry.h"

#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <QPointer>

namespace {

// Returns an empty string when there is no header named toolPanelHeader, so a missing header fails
// the title comparison rather than dereferencing null.
QString headerTitle(QWidget* panel) {
    auto* bar = panel->findChild<PanelHeaderBar*>(QStringLiteral("toolPanelHeader"));
    return bar ? bar->title() : QString();
}

}  // namespace

TEST(ActiveToolPanel, RoutesEveryToolAndNoToolToItsPanel) {
    ToolPanelRig rig;
    ActiveToolPanel router(rig.app.editorScreen());
    EXPECT_EQ(router.optionPanel()->objectName(), "PaintToolPanel") << "no tool shows the paint panel";
    EXPECT_EQ(headerTitle(router.optionPanel()), "Paint");

    // Every tool has its own panel now; a few are named apart from their tool.
    const std::map<StudioTool, const char*> named{
        {StudioTool::draw, "DrawToolPanel"},
        {StudioTool::polygonalLasso, "LassoToolPanel"},
        {StudioTool::magneticLasso, "LassoToolPanel"},
        {StudioTool::history, "HistoryToolPanel"},
        {StudioTool::removeTool, "RemoveToolPanel"},
        {StudioTool::handTool, "HandToolPanel"},
        {StudioTool::zoomTool, "ZoomToolPanel"},
    };
    // A QPointer becomes null when its widget is deleted, which is how each round proves the last
    // panel was replaced; the first round checks that the no-tool paint panel went away.
    QPointer<QWidget> previous = router.optionPanel();
    for (StudioTool tool : allCases<StudioTool>()) {
        rig.app.editorScreen().selectTool(tool);
        ToolPanelRig::settle();
        QWidget* panel = router.optionPanel();
        EXPECT_TRUE(previous.isNull()) << "a fresh panel per tool";
        previous = panel;
        const auto it = named.find(tool);
        // Tools missing from the map use their raw value plus "ToolPanel", with the first letter
        // upper-cased; for example, a raw value of scatter gives ScatterToolPanel.
        QString expected = it != named.end() ? QString::fromLatin1(it->second) : rawValue(tool) + "ToolPanel";
        expected[0] = expected[0].toUpper();
        EXPECT_EQ(panel->objectName(), expected);
        // The draw and paint headers are fixed strings; every other tool uses title(tool).
        const QString header = tool == StudioTool::draw    ? QStringLiteral("Draw")
                               : tool == StudioTool::paint ? QStringLiteral("Paint")
                                                           : title(tool);
        EXPECT_EQ(headerTitle(panel), header);
        EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("notAvailable")), nullptr) << title(tool).toStdString();
        EXPECT_EQ(router.findChildren<QWidget*>(QStringLiteral("divider"), Qt::FindDirectChildrenOnly).size(), 1);
        EXPECT_NE(router.layerListSlot(), nullptr);
        // A single header bar under the router means the old panel left nothing behind.
        EXPECT_EQ(router.findChildren<PanelHeaderBar*>().size(), 1) << "the old panel is gone";
    }
}

TEST(ActiveToolPanel, LassoToolsEachGetTheirOwnPanel) {
    ToolPanelRig rig;
    ActiveToolPanel router(rig.app.editorScreen());
    rig.app.editorScreen().selectTool(StudioTool::lasso);
    ToolPanelRig::settle();
    QWidget* first = router.optionPanel();
    EXPECT_EQ(headerTitle(first), "Lasso");
    rig.app.editorScreen().selectTool(StudioTool::polygonalLasso);
    ToolPanelRig::settle();
    EXPECT_NE(router.optionPanel(), first);
    EXPECT_EQ(headerTitle(router.optionPanel()), "Polygonal Lasso");
}

TEST(ActiveToolPanel, CloseShowsThePaintPanelUnlessPinned) {
    ToolPanelRig rig;
    ActiveToolPanel router(rig.app.editorScreen());
    rig.app.editorScreen().selectTool(StudioTool::scatter);
    ToolPanelRig::settle();
    auto close = [&] {
        // Clicks the close button on the current panel's header, then lets events settle.
        router.optionPanel()->findChild<PanelHeaderBar*>(QStringLiteral("toolPanelHeader"))->close()->click();
        ToolPanelRig::settle();
    };
    // While pinnedToolPanel is set, closing keeps both the scatter tool and its panel.
    rig.app.editorScreen().pinnedToolPanel = true;
    close();
    EXPECT_EQ(router.optionPanel()->objectName(), "ScatterToolPanel");
    rig.app.editorScreen().pinnedToolPanel = false;
    close();
    EXPECT_EQ(rig.app.editorScreen().activeStudioTool(), std::nullopt);
    EXPECT_EQ(router.optionPanel()->objectName(), "PaintToolPanel");
}

TEST(ActiveToolPanel, ToolsCategoryFactoryAndContactSheet) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> w(makeToolsCategoryPanel(rig.editor, rig.app.editorScreen(), nullptr));
    // The factory must return an ActiveToolPanel, or the cast yields null and the test stops.
    auto* router = qobject_cast<ActiveToolPanel*>(w.get());
    ASSERT_NE(router, nullptr);

    // Every router case at a quarter of its size, in palette order, then no tool.
    std::vector<std::optional<StudioTool>> cases;
    for (StudioTool t : allCases<StudioTool>()) cases.push_back(t);
    cases.push_back(std::nullopt);
    const int cols = 9, cellW = 160, cellH = 330;
    // The height is rounded up to whole rows: 43 cases over 9 columns give (43 + 8) / 9 = 5 rows,
    // so the sheet is 1440 by 1650 pixels.
    QImage sheet(cols * cellW, int((cases.size() + cols - 1) / cols) * cellH, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter p(&sheet);
    int drawn = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i])
            rig.app.editorScreen().selectTool(*cases[i]);
        else
            rig.app.editorScreen().activeStudioTool = std::nullopt;
        ToolPanelRig::settle();
        const QImage shot = ToolPanelRig::shoot(w.get(), QStringLiteral("router-current"));
        // Takes the top of each shot, at most 660 pixels tall, and draws it into a 160-wide cell
        // at half its height, capped at 330.
        p.drawImage(QRect(int(i % cols) * cellW, int(i / cols) * cellH, cellW, std::min(cellH, shot.height() / 2)),
                    shot.copy(0, 0, shot.width(), std::min(shot.height(), cellH * 2)));
        ++drawn;
    }
    p.end();
    sheet.save(ToolPanelRig::screenshotDir() + QStringLiteral("/router-contact-sheet.png"));
    // 43 is every StudioTool case plus the no-tool case, so the count changes if tools are added
    // or removed.
    EXPECT_EQ(drawn, 43);
    // Pixel (5, 5) lies inside the first cell; black there would mean nothing was drawn.
    EXPECT_NE(sheet.pixelColor(5, 5), QColor(Qt::black)) << "the first cell holds a panel";
}
