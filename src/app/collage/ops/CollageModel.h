#pragma once
// The collage screen's state: photos, layout, spacing, margin, roundness,
// the rendered collage and the message line. Owned by the root state;
// renders run on a worker and a newer request drops an older result.

#include "app/collage/model/CollageLayout.h"
#include "app/core/RenderedPicture.h"
#include "platform/observation/ObservableObject.h"
#include "platform/observation/Published.h"

#include <QList>
#include <QString>
#include <QUrl>

class ImageEditorViewModel;
class ShellRequests;
class WorkExecutor;

class CollageModel : public ObservableObject {
    Q_OBJECT
public:
    static constexpr double canvasSide = 1800;
    static QString initialMessage() { return QStringLiteral("Select photos and generate a collage."); }

    CollageModel(ImageEditorViewModel& editor, ShellRequests& shell, WorkExecutor* executor = nullptr,
                 QObject* parent = nullptr);

    Published<CollageLayout> layout{this, CollageLayout::grid2x2};
    Published<QList<QUrl>> urls{this, {}};
    Published<RenderedPicture> preview{this, {}};
    Published<QString> message{this, initialMessage()};
    Published<double> spacing{this, 16};
    Published<double> margin{this, 16};
    Published<double> roundness{this, 0};
    Published<bool> isRendering{this, false};

    // A panel's answer; an empty list (cancelled) keeps the photos.
    void choosePhotos(const QList<QUrl>& chosen);
    void chooseLayout(CollageLayout l);
    // Decodes, composes and renders on a worker; nothing without photos.
    void regenerate();
    // The collage becomes a new, untitled photo in the editor (after the open
    // photo's unsaved edits were asked about) and the editor shows.
    void sendToEditor();

private:
    ImageEditorViewModel& editor_;
    ShellRequests& shell_;
    WorkExecutor& executor_;
    quint64 generation_ = 0;
};
