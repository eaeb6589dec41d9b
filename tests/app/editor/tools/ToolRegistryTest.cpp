/*
 * Checks that ToolRegistry holds one descriptor per StudioTool. It also checks that the editor's
 * brush selection, canvas gesture routing, help catalog and settings parts all answer from that
 * tool's descriptor.
 */
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasGestureRouter.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/ToolHelpCatalog.h"
#include "app/editor/tools/ToolRegistry.h"
#include "app/editor/brush/BrushPart.h"

#include <gtest/gtest.h>

#include <map>

TEST(ToolRegistry, EveryStudioToolHasExactlyOneDescriptor) {
    const auto& descriptors = ToolRegistry::shared().descriptors();
    std::map<StudioTool, int> count;
    // std::map value-initialises missing keys to 0, so a tool with no descriptor shows up as a
    // count of 0 below.
    for (const ToolDescriptor& d : descriptors) ++count[d.tool];
    for (StudioTool tool : allCases<StudioTool>()) {
        EXPECT_EQ(count[tool], 1) << rawValue(tool).toStdString();
        const ToolDescriptor* d = ToolRegistry::shared().find(tool);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->tool, tool);
        EXPECT_EQ(d->title(), title(tool));
    }
    EXPECT_EQ(descriptors.size(), allCases<StudioTool>().size());
}

// Selection, gesture routing and help all answer from the same descriptor.
TEST(ToolRegistry, SelectionRoutingAndHelpFollowTheDescriptor) {
    for (const ToolDescriptor& d : ToolRegistry::shared().descriptors()) {
        SCOPED_TRACE(rawValue(d.tool).toStdString());
        // A fresh AppViewModel per descriptor stops one tool's selection from carrying over to the
        // next.
        AppViewModel app;
        app.editorScreen().selectTool(d.tool);
        EXPECT_EQ(app.editor->brush().selectedBrush(), d.brush);
        EXPECT_EQ(app.editor->brush().activeStudioEffect(), d.tool);
        // Addresses are compared, so the router must hand back the descriptor's own gesture
        // object, not an equal one.
        EXPECT_EQ(&CanvasGestureRouter::dragForTool(d.tool), &d.canvasGesture());
        for (const char* keyword : d.helpKeywords) EXPECT_EQ(ToolHelpCatalog::help(keyword), QString::fromUtf8(d.help));
        // settingsPart is optional; when present, the part it returns must be one of this editor's
        // own parts.
        if (d.settingsPart) {
            EditorPart* part = d.settingsPart(*app.editor);
            const std::vector<EditorPart*> parts = app.editor->parts();
            EXPECT_NE(std::find(parts.begin(), parts.end(), part), parts.end()) << "a part of this editor";
        }
    }
}

// Help is matched on the lower-cased title, first match wins: a keyword with
// capitals never matches, and one listed twice hides the second paragraph.
TEST(ToolRegistry, HelpKeywordsAreLowerCaseAndUnique) {
    const QStringList keywords = ToolHelpCatalog::keywords();
    EXPECT_GE(keywords.size(), 20);
    for (const QString& k : keywords) {
        EXPECT_EQ(k, k.toLower()) << k.toStdString();
        EXPECT_EQ(keywords.count(k), 1) << k.toStdString();
    }
    for (const ToolDescriptor& d : ToolRegistry::shared().descriptors())
        EXPECT_EQ(d.helpKeywords.empty(), d.help == nullptr) << rawValue(d.tool).toStdString();
}
