#pragma once
// Everything the program knows about one studio tool, in one record: what
// choosing it prepares, its help, what one dab of it does, the gesture it
// gives the canvas, its options panel and the editor part its settings live
// in. Each tool family's file fills these in; ToolRegistry holds them.

#include "app/core/AppModule.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

class EditorScreen;
struct BrushDabInput;
struct BrushDabResult;
class EditorPart;
class ImageEditorViewModel;
class QWidget;
struct ToolGesture;
struct ToolOverlay;

// One brush value a tool sets when it is chosen. raise and lower only move
// the value towards `value`; assign sets it.
struct BrushPreset {
    enum class Field : unsigned char { radius, strength, hardness };
    enum class Op : unsigned char { raise, lower, assign };
    Field field;
    Op op;
    double value;

    static constexpr BrushPreset raiseRadius(double v) { return {Field::radius, Op::raise, v}; }
    static constexpr BrushPreset lowerRadius(double v) { return {Field::radius, Op::lower, v}; }
    static constexpr BrushPreset raiseStrength(double v) { return {Field::strength, Op::raise, v}; }
    static constexpr BrushPreset lowerHardness(double v) { return {Field::hardness, Op::lower, v}; }
    static constexpr BrushPreset setHardness(double v) { return {Field::hardness, Op::assign, v}; }
};

// What the status line says once the tool is chosen.
struct ToolStatusLine {
    enum class Kind : unsigned char {
        ready,             // "<title> ready — drag on the photo · set size/hardness on the right"
        fixed,             // text
        bySelection,       // withSelection while a usable selection exists, else text
        setByAfterSelect,  // left alone: the after-select step writes its own
    };
    Kind kind = Kind::ready;
    const char* text = nullptr;
    const char* withSelection = nullptr;

    static constexpr ToolStatusLine ready() { return {}; }
    static constexpr ToolStatusLine fixed(const char* t) { return {Kind::fixed, t, nullptr}; }
    static constexpr ToolStatusLine bySelection(const char* without, const char* with) {
        return {Kind::bySelection, without, with};
    }
    static constexpr ToolStatusLine setByAfterSelect() { return {Kind::setByAfterSelect, nullptr, nullptr}; }
};

// The brush engine's routine for one dab of a tool.
using BrushDabKernel = BrushDabResult (*)(const BrushDabInput&);

// What one brush sample of the tool does where neither an adjustment mask
// nor an image layer takes it.
struct ToolDab {
    enum class Target : unsigned char {
        none,       // the tool acts through its own canvas gesture
        operation,  // the editor's own operation for the tool
        engine,     // a brush engine dab on the working image
    };
    Target target = Target::engine;
    // The engine's routine for the tool (brush− asks for the eraser's);
    // null leaves the image as it is.
    BrushDabKernel kernel = nullptr;
    void (*operation)(ImageEditorViewModel& editor, QPointF at) = nullptr;

    static constexpr ToolDab engine(BrushDabKernel k) { return {Target::engine, k, nullptr}; }
    static constexpr ToolDab own(void (*op)(ImageEditorViewModel&, QPointF), BrushDabKernel k = nullptr) {
        return {Target::operation, k, op};
    }
    static constexpr ToolDab none() { return {Target::none, nullptr, nullptr}; }
};

// Makes the tool's options panel; empty while the tool has none of its own.
using ToolOptionsPanelFactory = std::function<QWidget*(EditorScreen& app, QWidget* parent)>;

struct ToolDescriptor {
    StudioTool tool;

    // --- choosing the tool, in this order
    bool keepsQuickMask = false;  // otherwise quick mask mode ends (the mask itself stays)
    EditorBrushTool brush = EditorBrushTool::paint;
    void (*setMode)(ImageEditorViewModel& editor) = nullptr;  // a mode switch, before the presets
    std::vector<BrushPreset> presets{};
    ToolStatusLine status = ToolStatusLine::ready();
    void (*afterSelect)(ImageEditorViewModel& editor) = nullptr;  // after the status line

    // --- help: whole, lower-case panel titles the help sheet answers with `help`
    std::vector<const char*> helpKeywords{};
    const char* help = nullptr;

    // --- painting: one dab of the tool
    ToolDab dab{};

    // --- the canvas: the press, moves and release the photo takes while the
    // tool is in force (ToolGestures); null: the brush stroke
    const ToolGesture* gesture = nullptr;
    // What the tool draws over the photo of its own; null: nothing
    const ToolOverlay* overlay = nullptr;

    // --- options
    ToolOptionsPanelFactory optionsPanel{};
    EditorPart* (*settingsPart)(ImageEditorViewModel& editor) = nullptr;  // null: no settings of its own

    const ToolGesture& canvasGesture() const;

    // Title and symbol come from the StudioTool table.
    QString title() const;
    QString symbol() const;

    // Prepares the editor for the tool: brush, mode, presets, effect and status line.
    void applySelection(ImageEditorViewModel& editor) const;
};

// Dab operations several families share.
namespace ToolDabs {
// The smart retouch tools' own operations; says so when the tool has none yet.
void retouch(ImageEditorViewModel& editor, QPointF at);
// The quick mask and the magic wand paint or pick the selection.
void selection(ImageEditorViewModel& editor, QPointF at);
}  // namespace ToolDabs

// The editor parts tools keep their settings in, for ToolDescriptor::settingsPart.
namespace ToolSettings {
EditorPart* brush(ImageEditorViewModel& editor);
EditorPart* selection(ImageEditorViewModel& editor);
EditorPart* tools(ImageEditorViewModel& editor);
EditorPart* crop(ImageEditorViewModel& editor);
}  // namespace ToolSettings
