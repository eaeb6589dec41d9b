#pragma once
// The formats module's state object: one per run, owned by the root state.
// It holds what the module shows (dimension, highlighted kind, status line,
// size of the last file) and runs the export actions; files are written on a
// worker and their outcome lands here on the main thread.

#include "app/formats/model/StudioFormats.h"
#include "app/formats/ops/FormatConversionHub.h"
#include "platform/observation/ObservableObject.h"
#include "platform/observation/Published.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class DesignViewModel;
class JobQueue;
class ImageEditorViewModel;
class Studio3DViewModel;
class WorkExecutor;

// Where the work to write comes from.
struct FormatSources {
    ImageEditorViewModel& editor;
    DesignViewModel& design;
    Studio3DViewModel& studio;
};

class FormatsModel : public ObservableObject {
    Q_OBJECT
public:
    // The modal panels; tests answer for the user.
    struct Panels {
        // Suggested name, content type and the panel's title (what is saved) → the chosen file, or none.
        std::function<std::optional<QUrl>(const QString& name, const QString& contentType, const QString& title)> save;
        // A PDF to rasterize, or none.
        std::function<std::optional<QUrl>()> openPDF;
    };

    // A written file: its size and what the status adds about it (the photo's
    // size where a limit made it smaller), or the status text of the failure.
    struct Written {
        qint64 bytes = 0;
        QString note;
    };
    using Outcome = std::variant<Written, QString>;

    FormatsModel(FormatSources sources, Panels panels, QObject* parent = nullptr, WorkExecutor* executor = nullptr);
    ~FormatsModel() override;

    static QString initialMessage() { return QStringLiteral("Pick a format \u00B7 convert from current 3D + Design + photo"); }

    Published<PrintDimensionMode> dimension{this, PrintDimensionMode::d3FDM};
    Published<StudioFormatKind> selected{this, StudioFormatKind::stl};
    Published<QString> message{this, initialMessage()};
    Published<qint64> lastBytes{this, 0};

    const FormatSources& sources() const { return sources_; }
    void setPanels(Panels panels) { panels_ = std::move(panels); }
    const Panels& panels() const { return panels_; }

    // The work as it is now: the scene, the page, the photo preview and the
    // full-size photo's recipe (rendered only by the writing worker).
    FormatInputs snapshot() const;

    // A tile click: highlights the kind, then exports it.
    void pickAndExport(StudioFormatKind kind);
    // Fills an empty page or scene for the kind, asks for a file and writes it.
    void exportKind(StudioFormatKind kind);
    void buildAATrayThenExportSTL();
    void flattenTrayThenExportSVG();
    void exportPhotoPDF();
    // The PDF page is drawn as a job of pdfJobs(): progress and Cancel from 300 ms in.
    void rasterizePDF(bool asJPEG);
    JobQueue& pdfJobs();

    // Without any panel: fills an empty scene and page, writes the kind to
    // `path` on the calling thread and returns the file's size. Throws FormatHubError.
    static qint64 exportForAudit(StudioFormatKind kind, FormatSources sources, const QString& path,
                                 PrintDimensionMode dimension);

    // The save panel's title for a kind: what the hub writes in it, from
    // the open photo (`photo`: one is open) or the page or the scene.
    static QString saveTitle(StudioFormatKind kind, bool photo);

    // Asks before an action puts the battery tray in place of the user's
    // work: the design page when `page` and it holds objects, the 3D scene
    // when `scene` and it holds more than the tray. True when it may go on.
    static bool mayReplaceWork(const FormatSources& sources, bool page, bool scene);
    static QString keptWorkMessage() { return QStringLiteral("Cancelled \u00B7 your work was kept"); }

    // Writes on a worker (`write` returns the status note, mostly empty);
    // `done` runs on the main thread while this object lives.
    void writeInBackground(std::function<QString(const QString& path)> write, const QString& path,
                           std::function<void(const Outcome&)> done);

    // True while a write this object started has not landed.
    bool isWriting() const { return pending_ > 0; }

private:
    void prepareForExport(StudioFormatKind kind);

    FormatSources sources_;
    Panels panels_;
    WorkExecutor& executor_;
    int pending_ = 0;
    // Outcomes of earlier actions land after a later one began: only the latest writes the status.
    quint64 generation_ = 0;
    std::unique_ptr<JobQueue> pdfJobs_;
};

// The size in bytes of the file at `path`; 0 when it cannot be read.
qint64 writtenFileSize(const QString& path);
