#pragma once
#include <QString>
#include <QWidget>

#include <functional>

class EditorScreen;
class NumberRow;
class PanelFooter;
class PanelHeaderBar;
class PresetCircles;

// The frame of the brush, retouch and selection panels: header, the add and
// subtract mode with the tip marker and mask toggle, brush size, hardness and
// strength with their presets, the panel's own controls, and a footer with
// compare, undo, redo and Apply (which needs a photo). Four switches hide the
// rows a panel does not need; the mask toggle lives in the mode row.
class BrushChrome : public QWidget {
    Q_OBJECT
public:
    struct Switches {
        bool showMaskToggle = true;
        bool showHardness = true;
        bool showStrength = true;
        bool showPlusMinus = true;
    };
    // Builds the panel's own controls inside the chrome's body.
    using Extra = std::function<QWidget*(QWidget* parent)>;

    BrushChrome(EditorScreen& app, const QString& title, Switches switches, const Extra& extra,
                QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    PanelHeaderBar* header() const { return header_; }
    QWidget* modeRow() const { return modeRow_; }              // null when hidden
    QWidget* maskToggle() const { return maskToggle_; }        // null when hidden
    NumberRow* sizeRow() const { return sizeRow_; }
    PresetCircles* sizePresets() const { return sizePresets_; }
    NumberRow* hardnessRow() const { return hardnessRow_; }    // null when hidden
    PresetCircles* hardnessPresets() const { return hardnessPresets_; }
    NumberRow* strengthRow() const { return strengthRow_; }    // null when hidden
    QWidget* extra() const { return extra_; }
    PanelFooter* footer() const { return footer_; }

private:
    QString title_;
    PanelHeaderBar* header_ = nullptr;
    QWidget* modeRow_ = nullptr;
    QWidget* maskToggle_ = nullptr;
    NumberRow* sizeRow_ = nullptr;
    PresetCircles* sizePresets_ = nullptr;
    NumberRow* hardnessRow_ = nullptr;
    PresetCircles* hardnessPresets_ = nullptr;
    NumberRow* strengthRow_ = nullptr;
    QWidget* extra_ = nullptr;
    PanelFooter* footer_ = nullptr;
};
