#pragma once
#include <QList>
#include <QUrl>
#include <QtGlobal>

#include <functional>
#include <optional>

// What the launch runners drive: every module through its public state
// object and the registries, and the shell through core's requests. The shell
// hands one over when a launch flag asks for a run.

class AppRegistries;
class BatchModel;
class DesignViewModel;
class EditorScreen;
class GrokImagineAPI;
class ShellRequests;
class Studio3DViewModel;

struct AutomationTarget {
    EditorScreen& editorScreen;
    ShellRequests& shell;
    AppRegistries& registries;
    DesignViewModel& design;
    Studio3DViewModel& studio3D;
    GrokImagineAPI& grok;
    // The GIF creator's round trip through the editor: open a frame file for
    // editing, and hand the edited picture back (false when none is pending
    // or it could not be written).
    std::function<void(const QUrl& url, qint64 index)> openGIFFrameInEditor;
    std::function<bool()> returnEditedFrameToGIF;
    // The file the GIF creator's frame `index` shows, or one handed back for it
    // and not yet taken in; none past the last frame.
    std::function<std::optional<QUrl>(qint64 index)> gifFrameURL;
    // Adds picture files to the GIF creator's frames, so its screen shows them.
    std::function<void(const QList<QUrl>& urls)> addGIFFrames;
    // Whether the GIF creator has the picture of frame `index` ready for its
    // screen (asking for it when not); false past the last frame.
    std::function<bool(qint64 index)> gifFramePictureReady;
    // The batch screen's state, so a run made elsewhere can be shown there.
    BatchModel* batch = nullptr;
};
