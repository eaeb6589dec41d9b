#pragma once
// The cut-out screen's state and the order in which it calls the editor's
// cut-out operations. Points are fractions of the photo (0…1 from its
// top-left corner), mapped by the screen through the canvas's picture
// rectangle, so letterboxing, zoom and pan never move a cut off its stroke.
// Owned by the root state: a cut that finishes after the screen is gone
// still reports here.

#include "app/cutout/model/CutMode.h"
#include "app/editor/session/EditorWorkState.h"
#include "platform/observation/ObservableObject.h"
#include "platform/observation/Published.h"

#include <QPointF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class ImageEditorViewModel;
class ShellRequests;

class CutOutModel : public ObservableObject {
    Q_OBJECT
public:
    using Stroke = std::vector<QPointF>;
    static QString initialStatus() { return QStringLiteral("Choose a mode, then cut the subject from the background."); }

    CutOutModel(ImageEditorViewModel& editor, ShellRequests& shell, QObject* parent = nullptr);

    Published<CutMode> mode{this, CutMode::magic};
    Published<double> tolerance{this, 42};
    Published<double> brushRadius{this, 28};
    Published<std::vector<Stroke>> maskStrokes{this, {}};
    Published<Stroke> currentStroke{this, {}};
    Published<QString> status{this, initialStatus()};

    ImageEditorViewModel& editor() const { return editor_; }
    int wholeTolerance() const;
    // The radius the editor gets, as a fraction of the photo's shorter side.
    double brushRadiusNorm() const { return brushRadius.get() / 800.0; }

    // Stroke capture: each point clamped into 0…1; the release closes a
    // lasso on its first point and files the stroke.
    void addStrokePoint(QPointF normalized);
    void endStroke();
    void clearMask();
    bool hasMask() const { return !maskStrokes.get().empty() || !currentStroke.get().empty(); }

    bool canCut() const;      // a photo open and no cut running
    bool canPaste() const;    // a cut-out in the buffer
    bool canExport() const;   // a photo open

    // Opens the photo into the editor's session while this screen stays in
    // front, asking first when a painted mask or the photo's unsaved cut would
    // be replaced; `whenOpened` runs once it shows.
    void openPhoto(const QUrl& url, std::function<void()> whenOpened = {});

    void runPrimary();
    // Flood cut from the seed (a click in magic mode).
    void floodAt(QPointF normalized);
    void copyCutout();
    void pasteOntoPhoto();
    void exportPNG();

    static QPointF clamped(QPointF p);

private:
    // A status that describes the photo as a cut left it; replaced by the
    // editor's own word once the photo changes otherwise (a revert, an undo,
    // another photo).
    void reportCut(const QString& text);
    void dropOutdatedCutStatus();
    // Another photo replaced the one the mask and status were for: both go. True when it did.
    bool forgetAnotherPhotosWork();

    ImageEditorViewModel& editor_;
    ShellRequests& shell_;
    std::optional<EditorWorkToken> cutPhoto_;
    QUuid photoID_;  // the photo the mask is painted on
    bool checkQueued_ = false;
};
