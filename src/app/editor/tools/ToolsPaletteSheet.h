#pragma once
#include "app/core/AppModule.h"

#include <QWidget>

#include <functional>
#include <span>

class EditorScreen;
class QDialog;

// The grid from which the user picks one of the 42 editor tools, in five
// sections, or jumps to a blank laser page in the design module. Shown as a
// sheet over the main window and inline as the tools module's whole screen.
class ToolsPaletteSheet : public QWidget {
    Q_OBJECT
public:
    // `dismiss` closes the presentation; inline there is none to close.
    ToolsPaletteSheet(EditorScreen& appModel, std::function<void()> dismiss, QWidget* parent = nullptr);

    struct Section {
        const char* title;
        std::span<const StudioTool> tools;
    };
    // Drawing, Select, Focus, Retouch, Navigate: every tool once (11 + 8 + 4 + 16 + 3).
    static const std::vector<Section>& sections();

    // The sheet the main window presents while EditorScreen::showToolsPalette is on.
    static QDialog* makeSheet(EditorScreen& appModel, QWidget* window);

private:
    EditorScreen& app_;
    std::function<void()> dismiss_;
};
