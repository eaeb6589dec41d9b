/*
 * Tool selection, closing, pinning and help for the editor screen. selectTool finds the tool in
 * the shared registry, shows the editor module in its tools category and lets the descriptor apply
 * itself. Closing and category changes clear the active tool unless the panel is pinned, and
 * toggling the pin posts a status line.
 */
#include "app/editor/session/EditorScreen.h"

#include "app/core/ShellRequests.h"

#include "app/editor/tools/ToolHelpCatalog.h"
#include "app/editor/tools/ToolRegistry.h"
#include "app/editor/session/ImageEditorViewModel.h"

void EditorScreen::selectTool(StudioTool tool) {
    const ToolDescriptor* descriptor = ToolRegistry::shared().find(tool);
    // A tool with no descriptor returns before any screen state is touched.
    if (!descriptor) return;
    activeStudioTool = tool;
    shell.showModule(AppModule::editor);
    editorCategory = EditorCategory::tools;
    showToolsPalette = false;
    descriptor->applySelection(*editor);
}

void EditorScreen::closeActiveStudioToolIfAllowed() {
    if (pinnedToolPanel.get()) {
        editor->statusText = QStringLiteral("Tool panel pinned \u2014 unpin to close");
        return;
    }
    activeStudioTool = std::nullopt;
}

void EditorScreen::togglePinnedToolPanel() {
    pinnedToolPanel.mutate([](bool& pinned) { pinned = !pinned; });
    editor->statusText =
        pinnedToolPanel.get()
            ? QStringLiteral("Tool panel pinned \u2014 stays open when switching categories or tapping close")
            : QStringLiteral("Tool panel unpinned \u2014 close and category switch can dismiss the tool");
}

void EditorScreen::clearStudioToolOnCategoryChange(EditorCategory category) {
    // Switching to the tools category, or any switch while the panel is pinned, keeps the current
    // tool.
    if (category == EditorCategory::tools || pinnedToolPanel.get()) return;
    activeStudioTool = std::nullopt;
}

void EditorScreen::presentToolHelp(const QString& title) {
    toolHelpTitle = title;
    toolHelpBody = ToolHelpCatalog::help(title);
    showToolHelp = true;
}
