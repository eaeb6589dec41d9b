#pragma once
// The combine screen's state: photos, stitch layout and fit, the stitched
// result and the message line. Owned by the root state; the work runs on a
// worker and a newer request drops an older result.

#include "app/combine/model/CombineModes.h"
#include "app/core/RenderedPicture.h"
#include "platform/observation/ObservableObject.h"
#include "platform/observation/Published.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <vector>

class ImageEditorViewModel;
class ShellRequests;
class WorkExecutor;

class CombineModel : public ObservableObject {
    Q_OBJECT
public:
    static QString initialMessage() { return QStringLiteral("Add photos, pick a stitch layout, then Combine."); }
    // The Layout picker's choices.
    static const std::vector<CombineMode>& stitchModes();

    CombineModel(ImageEditorViewModel& editor, ShellRequests& shell, WorkExecutor* executor = nullptr,
                 QObject* parent = nullptr);

    Published<QList<QUrl>> urls{this, {}};
    Published<CombineMode> mode{this, CombineMode::vertical};
    Published<CombineFitMode> fitMode{this, CombineFitMode::fitWidth};
    Published<RenderedPicture> preview{this, {}};
    Published<QString> message{this, initialMessage()};
    Published<bool> isRendering{this, false};

    // A panel's answer; an empty list (cancelled) keeps the photos.
    void choosePhotos(const QList<QUrl>& chosen);
    bool canCombine() const { return urls.get().size() >= 2; }
    void combine();
    void sendToEditor();

private:
    ImageEditorViewModel& editor_;
    ShellRequests& shell_;
    WorkExecutor& executor_;
    quint64 generation_ = 0;
};
