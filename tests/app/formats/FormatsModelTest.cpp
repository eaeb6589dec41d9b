/*
 * Drives FormatsModel against real editor, design and 3D view models, with its save and open
 * panels replaced by lambdas, and checks the files written and the status text set. The Work
 * fixture records each save panel's suggested name, type and title, then answers with a file in a
 * temporary folder or with a cancel. Tests cover the starting state, naming of exported files,
 * cancellation, filling empty sources before export, the tray shortcuts and their replace
 * question, and photo PDF export and page rasterizing. They also cover the ordering of background
 * writes through a ManualWorkExecutor, and that photo kinds carry the full-size photo with its
 * layers.
 */
#include "app/core/AppSettings.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextPart.h"
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/FormatsModel.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "FormatFixtures.h"
#include "app/core/ReplaceWorkQuestion.h"
#include "app/formats/ops/FormatConversionHub.h"
#include "platform/codecs/ImageFileProperties.h"
#include "platform/pdf/PdfPages.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/WorkExecutor.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace FormatFixtures;

namespace {

// The three sources and a model whose save panel answers from `answer`.
struct Work {
    ImageEditorViewModel editor;
    DesignViewModel design;
    Studio3DViewModel studio;
    QTemporaryDir dir;
    std::optional<QString> answer;  // file name in dir; none: cancel
    QStringList asked;              // "name|type" per panel
    QStringList titles;             // the panels' titles
    std::optional<QString> pdfToOpen;
    // Declared after the sources and the panel state so that all of them exist before the model is
    // built; the lambdas capture this and read answer, dir and pdfToOpen only when a panel opens.
    FormatsModel model{FormatSources{editor, design, studio},
                       FormatsModel::Panels{[this](const QString& name, const QString& type,
                                                   const QString& title) -> std::optional<QUrl> {
                                                asked << name + "|" + type;
                                                titles << title;
                                                // An unset answer stands for Cancel in the save
                                                // panel.
                                                if (!answer) return std::nullopt;
                                                return QUrl::fromLocalFile(dir.filePath(*answer));
                                            },
                                            [this]() -> std::optional<QUrl> {
                                                // An unset pdfToOpen stands for Cancel in the open
                                                // panel.
                                                if (!pdfToOpen) return std::nullopt;
                                                return QUrl::fromLocalFile(*pdfToOpen);
                                            }}};
    void addDesignObject() {
        // Appends a 5 × 5 rectangle at (1, 1) through mutate, so the page holds objects that the
        // model must leave alone.
        design.page().document.mutate([](VectorDocument& d) { d.objects.emplace_back(VectorShapeKind::rectangle, 1, 1, 5, 5); });
    }
};

}  // namespace

TEST(FormatsModel, StartsWithSTLAnd3DAndTheHintLine) {
    Work w;
    // A fresh model selects STL in 3D FDM mode, shows the hint line and reports zero bytes.
    EXPECT_EQ(w.model.selected.get(), StudioFormatKind::stl);
    EXPECT_EQ(w.model.dimension.get(), PrintDimensionMode::d3FDM);
    EXPECT_EQ(w.model.message.get(), QString::fromUtf8("Pick a format \u00B7 convert from current 3D + Design + photo"));
    EXPECT_EQ(w.model.lastBytes.get(), 0);
}

TEST(FormatsModel, ExportWritesTheFileAndReportsItsSize) {
    Work w;
    w.answer = "tray.3mf";
    w.model.dimension = PrintDimensionMode::d25Relief;
    // The scene is empty, so the tray is built first and the file is then written under the
    // answered name.
    w.model.exportKind(StudioFormatKind::threemf);
    // Exactly one panel opened, offered the default name and the type string for 3MF.
    EXPECT_EQ(w.asked, QStringList{"export.3mf|dyn.3mf"});
    EXPECT_FALSE(w.studio.document->objects.empty()) << "an empty scene gets the tray";
    const qint64 size = QFileInfo(w.dir.filePath("tray.3mf")).size();
    ASSERT_GT(size, 0);
    // lastBytes mirrors the size on disk, and the message names the kind, the 2.5D mode, the file
    // and the byte count.
    EXPECT_EQ(w.model.lastBytes.get(), size);
    EXPECT_EQ(w.model.message.get(),
              QString::fromUtf8("Wrote 3MF \u00B7 2.5D \u2192 tray.3mf (") + QString::number(size) + " bytes)");
}

// The file holds the kind asked for and its name says which: a PLY never
// goes out under a ".3mf" name.
TEST(FormatsModel, TheWrittenNameEndsInTheKindsExtension) {
    struct Case {
        StudioFormatKind kind;
        const char* typed;
        const char* written;
    };
    // A known but wrong extension is replaced (model.3mf becomes model.ply), a matching one is
    // kept whatever its case, and an unknown one is kept with the kind's extension appended
    // (my.model becomes my.model.obj).
    const Case cases[] = {
        {StudioFormatKind::ply, "model.3mf", "model.ply"},
        {StudioFormatKind::ply, "model.PLY", "model.PLY"},
        {StudioFormatKind::stl, "model", "model.stl"},
        {StudioFormatKind::obj, "my.model", "my.model.obj"},
        {StudioFormatKind::jsonScene, "scene.txt", "scene.json"},
        {StudioFormatKind::dxf, "cut.svg", "cut.dxf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Work w;
        w.answer = QString::fromLatin1(c.typed);
        w.model.exportKind(c.kind);
        const QString written = w.dir.filePath(QString::fromLatin1(c.written));
        ASSERT_TRUE(QFileInfo(written).isFile()) << w.model.message->toStdString();
        EXPECT_TRUE(w.model.message->contains(QStringLiteral("\u2192 ") + c.written)) << w.model.message->toStdString();
        // When the name was changed, nothing is also written under the typed name.
        if (QString::fromLatin1(c.typed) != c.written) {
            EXPECT_FALSE(QFileInfo::exists(w.dir.filePath(c.typed)));
        }
        // The PLY content check shows that the kind, not the typed extension, decides the bytes.
        if (c.kind == StudioFormatKind::ply) {
            EXPECT_TRUE(readAll(written).startsWith("ply\n"));
        }
    }
    // pathNamedFor also accepts .jpg for JPEG and .zip for the PSD proxy; a name that is only .3mf
    // counts as having no known extension, so .dxlx.xml is appended.
    EXPECT_EQ(StudioFormats::pathNamedFor(StudioFormatKind::jpeg, "/a/photo.jpg"), "/a/photo.jpg");
    EXPECT_EQ(StudioFormats::pathNamedFor(StudioFormatKind::jpeg, "/a/photo.png"), "/a/photo.jpeg");
    EXPECT_EQ(StudioFormats::pathNamedFor(StudioFormatKind::psdProxy, "/a/layers.zip"), "/a/layers.zip");
    EXPECT_EQ(StudioFormats::pathNamedFor(StudioFormatKind::dxlx, "/a/.3mf"), "/a/.3mf.dxlx.xml");
}

TEST(FormatsModel, CancelAndFailureKeepTheLastSize) {
    Work w;
    w.answer = "a.stl";
    w.model.exportKind(StudioFormatKind::stl);
    const qint64 stl = w.model.lastBytes.get();
    ASSERT_GT(stl, 0);
    // Resetting the answer makes the next panel cancel.
    w.answer.reset();
    w.model.pickAndExport(StudioFormatKind::gif);
    // pickAndExport records the chosen kind even when the save is cancelled.
    EXPECT_EQ(w.model.selected.get(), StudioFormatKind::gif);
    EXPECT_EQ(w.model.message.get(), "Save cancelled");
    w.answer = "a.jpeg";
    w.model.exportKind(StudioFormatKind::jpeg);
    // JPEG with no photo fails after the panel; the failure keeps the earlier STL byte count and
    // writes no file.
    EXPECT_EQ(w.model.message.get(), "No raster preview");
    EXPECT_EQ(w.model.lastBytes.get(), stl);
    EXPECT_FALSE(QFileInfo::exists(w.dir.filePath("a.jpeg")));
}

TEST(FormatsModel, PreparationFillsOnlyWhatIsEmpty) {
    {  // an empty page gets the cut sheet; the user's scene stays
        Work w;
        w.studio.addPrimitive(Studio3DPrimitive::sphere);
        const auto scene = w.studio.document->objects;
        // Preparation runs before the panel opens, so the page is filled even though this save is
        // cancelled.
        w.model.exportKind(StudioFormatKind::svg);  // cancelled
        EXPECT_EQ(w.model.message.get(), "Save cancelled");
        EXPECT_EQ(w.studio.document->objects, scene);
        ASSERT_EQ(w.design.document().objects.size(), 6u);
        EXPECT_EQ(w.design.document().objects[1].name, "Cell 1x1");
    }
    {  // a page with objects is left alone
        Work w;
        w.addDesignObject();
        w.model.exportKind(StudioFormatKind::svg);
        // An SVG export leaves an empty 3D scene empty.
        EXPECT_TRUE(w.studio.document->objects.empty());
        EXPECT_EQ(w.design.document().objects.size(), 1u);
    }
    {  // reports never prepare
        Work w;
        w.answer = "r.txt";
        w.model.exportKind(StudioFormatKind::txt);
        EXPECT_TRUE(w.studio.document->objects.empty());
        // The report counts the scene as it stands, which is zero objects.
        EXPECT_TRUE(readAll(w.dir.filePath("r.txt")).contains("3D objects: 0\n"));
    }
}

TEST(FormatsModel, ShortcutsBuildTheAATrayAndTheCutSheet) {
    Work w;
    // The tray cell is set to something else first, to show that the shortcut resets it to AA.
    w.studio.document.mutate([](Studio3DDocument& d) { d.tray.cell = BatteryCellKind::cell18650; });
    w.model.selected = StudioFormatKind::gif;
    // With no answer set, the shortcut builds the tray, switches the selection to STL and then
    // cancels at the panel.
    w.model.buildAATrayThenExportSTL();
    EXPECT_EQ(w.studio.document->tray.cell, BatteryCellKind::aa);
    EXPECT_FALSE(w.studio.document->objects.empty());
    EXPECT_EQ(w.model.selected.get(), StudioFormatKind::stl);
    EXPECT_EQ(w.model.message.get(), "Save cancelled");
    w.model.flattenTrayThenExportSVG();
    EXPECT_EQ(w.model.selected.get(), StudioFormatKind::svg);
    EXPECT_EQ(w.design.document().objects.size(), 6u);
    // The flatten runs through the 3D view model, which records it as its last action, and the
    // design page reports a 40.700 mm square sheet with six paths.
    EXPECT_EQ(w.studio.lastAction.get(), "flattenBattery");
    EXPECT_TRUE(w.design.statusText.get().startsWith(QString::fromUtf8("Laser tray cut \u00B7 40.700\u00D740.700 mm \u00B7 6 paths")));
}

TEST(FormatsModel, PhotoPDFAndRasterizeActions) {
    Work w;
    w.answer = "photo.pdf";
    // With no preview image, the photo PDF export stops before any panel opens.
    w.model.exportPhotoPDF();
    EXPECT_EQ(w.model.message.get(), "Open a photo first");
    EXPECT_TRUE(w.asked.isEmpty());
    w.editor.previewImage = OptionalBitmap(photo(120, 80));
    w.model.exportPhotoPDF();
    // The save panel is offered photo.pdf with the PDF media type, and the selection follows to
    // PDF.
    EXPECT_EQ(w.asked.last(), "photo.pdf|application/pdf");
    EXPECT_EQ(w.model.selected.get(), StudioFormatKind::pdf);
    EXPECT_TRUE(w.model.message.get().startsWith(QString::fromUtf8("Wrote photo PDF \u2192 photo.pdf (")));

    // No pdfToOpen is set yet, so the open panel cancels.
    w.model.rasterizePDF(false);
    EXPECT_EQ(w.model.message.get(), "PDF open cancelled");
    w.pdfToOpen = w.dir.filePath("photo.pdf");
    w.answer = "page.png";
    w.model.rasterizePDF(false);
    // The save panel suggests a name built from the opened PDF's base name, while the file is
    // written under the answer, page.png.
    EXPECT_EQ(w.asked.last(), "photo.png|image/png");
    EXPECT_EQ(w.model.selected.get(), StudioFormatKind::png);
    // The 120 × 80 photo became a 120 × 80 point page, and that page is rasterized at two pixels
    // per point, giving 240 × 160.
    EXPECT_EQ(QImage(w.dir.filePath("page.png")).size(), QSize(240, 160));
    EXPECT_EQ(w.model.message.get(), QString::fromUtf8("Rasterized PDF page \u2192 page.png (") +
                                         QString::number(w.model.lastBytes.get()) + " bytes)");
    w.answer.reset();
    // true selects JPEG: the suggested name ends in .jpg and the type is image/jpeg; with no
    // answer the save cancels.
    w.model.rasterizePDF(true);
    EXPECT_EQ(w.asked.last(), "photo.jpg|image/jpeg");
    EXPECT_EQ(w.model.message.get(), "Save cancelled");

    // A file with a .pdf name but no PDF content makes the page load fail, and no output file is
    // written.
    QFile bad(w.dir.filePath("report.pdf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a pdf");
    bad.close();
    w.pdfToOpen = bad.fileName();
    w.answer = "report.jpg";
    w.model.rasterizePDF(true);
    EXPECT_EQ(w.model.message.get(), "Could not open PDF page");
    EXPECT_FALSE(QFileInfo::exists(w.dir.filePath("report.jpg")));
}

TEST(FormatsModel, AuditExportFillsTheWorkAndThrowsForJPEGWithoutPhoto) {
    Work w;
    // exportForAudit takes the sources directly with no panels, fills both the empty scene and the
    // empty page, and returns the number of bytes written.
    const qint64 bytes = FormatsModel::exportForAudit(StudioFormatKind::gcode, w.model.sources(), w.dir.filePath("a.gcode"),
                                                      PrintDimensionMode::d3FDM);
    EXPECT_EQ(bytes, QFileInfo(w.dir.filePath("a.gcode")).size());
    EXPECT_FALSE(w.studio.document->objects.empty());
    EXPECT_EQ(w.design.document().objects.size(), 6u);
    // Unlike exportKind, which turns failures into status text, exportForAudit lets FormatHubError
    // escape.
    EXPECT_THROW(FormatsModel::exportForAudit(StudioFormatKind::jpeg, w.model.sources(), w.dir.filePath("a.jpeg"),
                                              PrintDimensionMode::d3FDM),
                 FormatHubError);
}

TEST(FormatsModel, APdfPageIsDrawnAsAJobThatCancelStopsWithoutAFile) {
    ImageEditorViewModel editor;
    DesignViewModel design;
    Studio3DViewModel studio;
    QTemporaryDir dir;
    // ManualWorkExecutor holds each job until the test finishes it, so the state while a job is
    // pending can be inspected.
    ManualWorkExecutor work;
    const QString pdf = dir.filePath("wide.pdf");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A minimal one-page PDF whose MediaBox is 3000 × 1000 points.
    f.write("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
            "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
            "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 3000 1000] /Contents 4 0 R >> endobj\n"
            "4 0 obj << /Length 26 >> stream\n0 0 1 rg 10 10 80 40 re f\nendstream endobj\n"
            "trailer << /Root 1 0 R /Size 5 >>\n%%EOF\n");
    f.close();
    FormatsModel model{FormatSources{editor, design, studio},
                       FormatsModel::Panels{[&](const QString&, const QString&, const QString&) -> std::optional<QUrl> {
                                                return QUrl::fromLocalFile(dir.filePath("page.png"));
                                            },
                                            [&]() -> std::optional<QUrl> { return QUrl::fromLocalFile(pdf); }},
                       nullptr, &work};
    model.rasterizePDF(false);
    EXPECT_EQ(model.message.get(), QString::fromUtf8("Drawing the PDF page\u2026"));
    EXPECT_TRUE(model.pdfJobs().isRunning());
    EXPECT_TRUE(model.isWriting());
    // Cancelling before the job runs makes finishAll report the cancel, with no file written and
    // no write still pending.
    model.pdfJobs().cancel();
    work.finishAll();
    EXPECT_EQ(model.message.get(), QString::fromUtf8("PDF page cancelled \u00B7 no file was written"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("page.png")));
    EXPECT_FALSE(model.isWriting());

    model.rasterizePDF(false);
    work.finishAll();
    // 3000 × 1000 points at two pixels per point give a 6000 × 2000 image.
    EXPECT_EQ(QImage(dir.filePath("page.png")).size(), QSize(6000, 2000));
    EXPECT_TRUE(model.message.get().startsWith(QString::fromUtf8("Rasterized PDF page \u2192 page.png (")));
}

TEST(FormatsModel, AnEarlierWriteLandingLateLeavesTheLaterStatus) {
    ImageEditorViewModel editor;
    DesignViewModel design;
    Studio3DViewModel studio;
    QTemporaryDir dir;
    ManualWorkExecutor work;
    // The save panel reads next when it opens, so the two exports get different files.
    QString next = "a.stl";
    FormatsModel model{FormatSources{editor, design, studio},
                       FormatsModel::Panels{[&](const QString&, const QString&, const QString&) -> std::optional<QUrl> {
                                                return QUrl::fromLocalFile(dir.filePath(next));
                                            },
                                            {}},
                       nullptr, &work};
    model.exportKind(StudioFormatKind::stl);
    next = "b.txt";
    model.exportKind(StudioFormatKind::txt);
    // Both writes are queued and neither has run yet.
    ASSERT_EQ(work.pendingCount(), 2);
    EXPECT_TRUE(model.isWriting());
    // Finishing the later write first sets the status to that write.
    work.finish(1);
    const QString later = model.message.get();
    EXPECT_TRUE(later.contains("b.txt")) << later.toStdString();
    work.finish(0);
    // The earlier write landing afterwards must not overwrite the later status, and isWriting
    // turns false only once both writes are done.
    EXPECT_EQ(model.message.get(), later);
    EXPECT_FALSE(model.isWriting());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("a.stl"))) << "the earlier file is still written";
}

namespace {

// A photo wider than the preview's long edge, opened in the editor.
void openWide(Work& w, int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) img.setPixel(x, y, qRgb(x * 255 / width, 90, y * 255 / height));
    const QString path = w.dir.filePath(QStringLiteral("wide-%1.png").arg(width));
    ASSERT_TRUE(img.save(path));
    ASSERT_TRUE(w.editor.openImage(QUrl::fromLocalFile(path)));
    w.editor.renderPreviewImmediately();
    w.editor.waitUntilIdle();
    ASSERT_TRUE(w.editor.previewImage.get());
    // The preview must be narrower than the photo, or the size checks could not tell which of the
    // two was written.
    ASSERT_LT(w.editor.previewImage.get()->width(), width) << "the screen shows a smaller preview";
}

// Reads the size of a written file: the first page's media box in points for a PDF, or else the
// pixel size from the image header; it returns an empty QSize when either cannot be read, and an
// empty size never matches an expected one.
QSize writtenSize(const QString& path) {
    if (path.endsWith(".pdf")) {
        const auto doc = pdf::PdfDocument::fromData(readAll(path));
        if (!doc) return {};
        const auto box = doc->mediaBoxPoints(0);
        return box ? box->toSize() : QSize();
    }
    const auto props = codecs::readImageFileProperties(path);
    if (!props || !props->pixelWidth || !props->pixelHeight) return {};
    return QSize(*props->pixelWidth, *props->pixelHeight);
}

}  // namespace

// The photo kinds hold the photo, not the screen's preview of it; where a
// kind has a smaller limit the status names the size written.
TEST(FormatsModel, PhotoKindsAreWrittenFromTheFullSizePhoto) {
    const struct {
        StudioFormatKind kind;
        int width, height;
        QSize written;
        QString note;
    } cases[] = {
        {StudioFormatKind::jpeg, 5000, 400, QSize(5000, 400), {}},
        {StudioFormatKind::png, 5000, 400, QSize(5000, 400), {}},
        {StudioFormatKind::pdf, 5000, 400, QSize(5000, 400), {}},
        {StudioFormatKind::webp, 17000, 200, QSize(16383, 192),
         QString::fromUtf8(" \u00B7 written at 16383 \u00D7 192 px, WebP takes at most 16383 pixels a side")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(title(c.kind).toStdString());
        Work w;
        openWide(w, c.width, c.height);
        const QString name = "out." + StudioFormats::fileExtension(c.kind);
        w.answer = name;
        // The answered name already carries the kind's extension, so the file is checked under
        // that same name.
        w.model.exportKind(c.kind);
        EXPECT_EQ(writtenSize(w.dir.filePath(name)), c.written);
        EXPECT_TRUE(w.model.message.get().startsWith("Wrote " + title(c.kind))) << w.model.message.get().toStdString();
        EXPECT_TRUE(w.model.message.get().endsWith(" bytes)" + c.note)) << w.model.message.get().toStdString();
    }
    {  // the photo PDF button too
        Work w;
        openWide(w, 5000, 400);
        w.answer = "photo.pdf";
        w.model.exportPhotoPDF();
        // The photo PDF page measures one point per photo pixel.
        EXPECT_EQ(writtenSize(w.dir.filePath("photo.pdf")), QSize(5000, 400));
    }
}

// Each save panel says what it saves.
TEST(FormatsModel, SavePanelsSayWhatTheySave) {
    Work w;
    // No answer is set, so every panel cancels but still records its title.
    w.model.exportKind(StudioFormatKind::svg);
    w.model.exportKind(StudioFormatKind::stl);
    w.model.exportKind(StudioFormatKind::gcode);
    w.model.exportKind(StudioFormatKind::pdf);
    // GIF opens its panel even though no photo is open yet.
    w.model.exportKind(StudioFormatKind::gif);
    w.editor.previewImage = OptionalBitmap(photo(120, 80));
    // Once a photo is open, the PDF kind exports the photo instead of the design page, and its
    // title changes to match.
    w.model.exportKind(StudioFormatKind::pdf);
    w.model.exportPhotoPDF();
    w.pdfToOpen = w.dir.filePath("any.pdf");
    // The save panel for the page opens before the PDF is read, so its title is recorded even
    // though any.pdf does not exist.
    w.model.rasterizePDF(true);
    EXPECT_EQ(w.titles, (QStringList{"Export design page as SVG", "Export 3D scene as STL (3D print)",
                                     "Export 3D scene as G-code (FDM)", "Export design page as PDF",
                                     "Export photo as GIF", "Export photo as PDF", "Export photo as PDF",
                                     "Save PDF page as JPEG"}));
    for (const QString& t : w.titles) EXPECT_NE(t, "Export edited photo");
}

// The shortcuts that put the battery tray in place of the user's work ask
// first; "Cancel" keeps everything, and a scene that is only the tray or an
// empty page is nothing to ask about.
TEST(FormatsModel, ShortcutsAskBeforeReplacingWork) {
    QStringList questions;
    bool answer = false;
    // Replaces the process-wide asker with one that records each question and returns the local
    // flag; it is reset at the end of the test.
    ReplaceWorkQuestion::setAsker([&](const ReplaceWorkQuestion::Question& q) {
        questions << q.text;
        return answer;
    });
    Work w;
    w.studio.buildBatteryTray();
    // A scene that is only the tray holds nothing to lose, so no question is asked and the panel
    // then cancels.
    w.model.buildAATrayThenExportSTL();  // only the tray: nothing to lose
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(w.model.message.get(), "Save cancelled");

    w.studio.addPrimitive(Studio3DPrimitive::sphere);
    for (int i = 0; i < 22; ++i) w.addDesignObject();
    const qsizetype panels = w.asked.size();
    const auto sceneBefore = w.studio.document->objects;
    // With a sphere added and 22 page objects, flattening asks once and names both counts.
    w.model.flattenTrayThenExportSVG();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.last(), QString("This replaces the design page (22 objects) and the 3D scene (%1 objects) with "
                                        "the battery tray.").arg(sceneBefore.size()));
    EXPECT_EQ(w.design.document().objects.size(), 22u) << "Cancel keeps the page";
    EXPECT_EQ(w.studio.document->objects, sceneBefore) << "and the scene";
    EXPECT_EQ(w.model.message.get(), FormatsModel::keptWorkMessage());
    EXPECT_EQ(w.asked.size(), panels) << "no save panel after Cancel";

    // The STL shortcut asks too, and Cancel again leaves the scene as it was.
    w.model.buildAATrayThenExportSTL();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(w.studio.document->objects, sceneBefore);

    // The setting off: no question, the work is replaced.
    AppSettings::setConfirmBeforeFlatten(false);
    w.model.flattenTrayThenExportSVG();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(w.design.document().objects.size(), 6u);
    AppSettings::setConfirmBeforeFlatten(true);

    // With Yes, the tray replaces the scene, and no objects are left at risk.
    answer = true;
    w.studio.addPrimitive(Studio3DPrimitive::box);
    w.model.buildAATrayThenExportSTL();
    EXPECT_EQ(questions.size(), 3);
    EXPECT_EQ(w.studio.document->tray.cell, BatteryCellKind::aa);
    EXPECT_EQ(w.studio.objectsAtRisk(), 0) << "replaced by the tray";
    ReplaceWorkQuestion::setAsker({});
}

namespace {

// A 600 × 400 grey photo with a red sticker near its left edge and a blue
// text at its right, both image and text layers.
void openWithStickerAndText(Work& w) {
    QImage img(600, 400, QImage::Format_RGB32);
    img.fill(QColor(128, 128, 128));
    const QString path = w.dir.filePath(QStringLiteral("grey.png"));
    ASSERT_TRUE(img.save(path));
    ASSERT_TRUE(w.editor.openImage(QUrl::fromLocalFile(path)));
    w.editor.renderPreviewImmediately();
    w.editor.waitUntilIdle();
    QImage sticker(100, 100, QImage::Format_ARGB32);
    sticker.fill(QColor(255, 0, 0));
    // Position (0.2, 0.5) on the 600 × 400 photo is pixel (120, 200), where the red check looks.
    ASSERT_TRUE(LayerOps::addImageLayer(w.editor, sticker, {0.2, 0.5}, 0.2));
    CanvasTextLayer text;
    text.text = QStringLiteral("HI");
    text.fontSize = 120;
    // 0.72 × 600 = 432, the x at which the blue check looks.
    text.positionX = 0.72;
    text.positionY = 0.5;
    text.color = RGBAColor{0, 0, 1, 1};
    w.editor.text().textLayers = {text};
}

// Pixels near (x, y) of the written picture that pass `test`.
int pixelsNear(const QImage& image, QPoint at, int reach, const std::function<bool(QColor)>& test) {
    // Counts over a square of side 2 × reach + 1, skipping points off the image; with reach 20
    // that is at most 41 × 41 = 1681 pixels.
    int n = 0;
    for (int y = at.y() - reach; y <= at.y() + reach; ++y)
        for (int x = at.x() - reach; x <= at.x() + reach; ++x)
            if (image.rect().contains(x, y) && test(image.pixelColor(x, y))) ++n;
    return n;
}

}  // namespace

// The photo kinds write what File ▸ Export… writes: the sticker and the text
// drawn in, at full size.
TEST(FormatsModel, PhotoKindsHoldTheVisibleLayers) {
    const auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    const auto blue = [](QColor c) { return c.blue() > 180 && c.red() < 80 && c.green() < 80; };
    for (const StudioFormatKind kind : {StudioFormatKind::png, StudioFormatKind::jpeg, StudioFormatKind::pdf}) {
        SCOPED_TRACE(title(kind).toStdString());
        Work w;
        openWithStickerAndText(w);
        const QString name = "layers." + StudioFormats::fileExtension(kind);
        w.answer = name;
        w.model.exportKind(kind);
        QImage written;
        if (kind == StudioFormatKind::pdf) {
            const auto doc = pdf::PdfDocument::fromData(readAll(w.dir.filePath(name)));
            ASSERT_TRUE(doc);
            written = QImage(600, 400, QImage::Format_ARGB32_Premultiplied);
            written.fill(Qt::white);
            // The first PDF page is drawn into a white 600 × 400 image so it can be checked the
            // same way as the raster files.
            ASSERT_TRUE(doc->renderInto(0, 1, written));
        } else {
            written = QImage(w.dir.filePath(name));
        }
        ASSERT_EQ(written.size(), QSize(600, 400)) << w.model.message.get().toStdString();
        // More than 1000 of the 1681 pixels around (120, 200) must be red.
        EXPECT_GT(pixelsNear(written, {120, 200}, 20, red), 1000) << "the sticker";
        // The text is checked over a 121 × 121 square, in which more than 200 pixels must be blue.
        EXPECT_GT(pixelsNear(written, {432, 200}, 60, blue), 200) << "the text";
        // Grey pixels have equal red and blue values, so any pixel near (300, 60) where they
        // differ means a layer landed where only the photo should show.
        EXPECT_EQ(pixelsNear(written, {300, 60}, 20, [](QColor c) { return c.red() != c.blue(); }), 0)
            << "the grey photo elsewhere";
    }
    {  // the photo PDF button too
        Work w;
        openWithStickerAndText(w);
        w.answer = "photo.pdf";
        w.model.exportPhotoPDF();
        const auto doc = pdf::PdfDocument::fromData(readAll(w.dir.filePath("photo.pdf")));
        ASSERT_TRUE(doc);
        QImage page(600, 400, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        ASSERT_TRUE(doc->renderInto(0, 1, page));
        // The photo PDF page must show the same sticker and text as the PDF kind.
        EXPECT_GT(pixelsNear(page, {120, 200}, 20, red), 1000);
        EXPECT_GT(pixelsNear(page, {432, 200}, 60, blue), 200);
    }
}
