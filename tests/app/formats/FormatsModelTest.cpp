#include "app/design/ops/DesignViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/FormatsModel.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "FormatFixtures.h"
#include "platform/tasks/WorkExecutor.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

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
    std::optional<QString> pdfToOpen;
    FormatsModel model{FormatSources{editor, design, studio},
                       FormatsModel::Panels{[this](const QString& name, const QString& type) -> std::optional<QUrl> {
                                                asked << name + "|" + type;
                                                if (!answer) return std::nullopt;
                                                return QUrl::fromLocalFile(dir.filePath(*answer));
                                            },
                                            [this]() -> std::optional<QUrl> {
                                                if (!pdfToOpen) return std::nullopt;
                                                return QUrl::fromLocalFile(*pdfToOpen);
                                            }}};
    void addDesignObject() {
        design.page().document.mutate([](VectorDocument& d) { d.objects.emplace_back(VectorShapeKind::rectangle, 1, 1, 5, 5); });
    }
};

}  // namespace

TEST(FormatsModel, StartsWithSTLAnd3DAndTheHintLine) {
    Work w;
    EXPECT_EQ(w.model.selected.get(), StudioFormatKind::stl);
    EXPECT_EQ(w.model.dimension.get(), PrintDimensionMode::d3FDM);
    EXPECT_EQ(w.model.message.get(), QString::fromUtf8("Pick a format \u00B7 convert from current 3D + Design + photo"));
    EXPECT_EQ(w.model.lastBytes.get(), 0);
}

TEST(FormatsModel, ExportWritesTheFileAndReportsItsSize) {
    Work w;
    w.answer = "tray.3mf";
    w.model.dimension = PrintDimensionMode::d25Relief;
    w.model.exportKind(StudioFormatKind::threemf);
    EXPECT_EQ(w.asked, QStringList{"export.3mf|dyn.3mf"});
    EXPECT_FALSE(w.studio.document->objects.empty()) << "an empty scene gets the tray";
    const qint64 size = QFileInfo(w.dir.filePath("tray.3mf")).size();
    ASSERT_GT(size, 0);
    EXPECT_EQ(w.model.lastBytes.get(), size);
    EXPECT_EQ(w.model.message.get(),
              QString::fromUtf8("Wrote 3MF \u00B7 2.5D \u2192 tray.3mf (") + QString::number(size) + " bytes)");
}

TEST(FormatsModel, CancelAndFailureKeepTheLastSize) {
    Work w;
    w.answer = "a.stl";
    w.model.exportKind(StudioFormatKind::stl);
    const qint64 stl = w.model.lastBytes.get();
    ASSERT_GT(stl, 0);
    w.answer.reset();
    w.model.pickAndExport(StudioFormatKind::gif);
    EXPECT_EQ(w.model.selected.get(), StudioFormatKind::gif);
    EXPECT_EQ(w.model.message.get(), "Save cancelled");
    w.answer = "a.jpeg";
    w.model.exportKind(StudioFormatKind::jpeg);
    EXPECT_EQ(w.model.message.get(), "No raster preview");
    EXPECT_EQ(w.model.lastBytes.get(), stl);
    EXPECT_FALSE(QFileInfo::exists(w.dir.filePath("a.jpeg")));
}

TEST(FormatsModel, PreparationFillsOnlyWhatIsEmpty) {
    {  // an empty page gets the cut sheet; the user's scene stays
        Work w;
        w.studio.addPrimitive(Studio3DPrimitive::sphere);
        const auto scene = w.studio.document->objects;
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
        EXPECT_TRUE(w.studio.document->objects.empty());
        EXPECT_EQ(w.design.document().objects.size(), 1u);
    }
    {  // reports never prepare
        Work w;
        w.answer = "r.txt";
        w.model.exportKind(StudioFormatKind::txt);
        EXPECT_TRUE(w.studio.document->objects.empty());
        EXPECT_TRUE(readAll(w.dir.filePath("r.txt")).contains("3D objects: 0\n"));
    }
}

TEST(FormatsModel, ShortcutsBuildTheAATrayAndTheCutSheet) {
    Work w;
    w.studio.document.mutate([](Studio3DDocument& d) { d.tray.cell = BatteryCellKind::cell18650; });
    w.model.selected = StudioFormatKind::gif;
    w.model.buildAATrayThenExportSTL();
    EXPECT_EQ(w.studio.document->tray.cell, BatteryCellKind::aa);
    EXPECT_FALSE(w.studio.document->objects.empty());
    EXPECT_EQ(w.model.selected.get(), StudioFormatKind::stl);
    EXPECT_EQ(w.model.message.get(), "Save cancelled");
    w.model.flattenTrayThenExportSVG();
    EXPECT_EQ(w.model.selected.get(), StudioFormatKind::svg);
    EXPECT_EQ(w.design.document().objects.size(), 6u);
    EXPECT_EQ(w.studio.lastAction.get(), "flattenBattery");
    EXPECT_TRUE(w.design.statusText.get().startsWith(QString::fromUtf8("Laser tray cut \u00B7 40.700\u00D740.700 mm \u00B7 6 paths")));
}

TEST(FormatsModel, PhotoPDFAndRasterizeActions) {
    Work w;
    w.answer = "photo.pdf";
    w.model.exportPhotoPDF();
    EXPECT_EQ(w.model.message.get(), "Open a photo first");
    EXPECT_TRUE(w.asked.isEmpty());
    w.editor.previewImage = OptionalBitmap(photo(120, 80));
    w.model.exportPhotoPDF();
    EXPECT_EQ(w.asked.last(), "photo.pdf|application/pdf");
    EXPECT_EQ(w.model.selected.get(), StudioFormatKind::pdf);
    EXPECT_TRUE(w.model.message.get().startsWith(QString::fromUtf8("Wrote photo PDF \u2192 photo.pdf (")));

    w.model.rasterizePDF(false);
    EXPECT_EQ(w.model.message.get(), "PDF open cancelled");
    w.pdfToOpen = w.dir.filePath("photo.pdf");
    w.answer = "page.png";
    w.model.rasterizePDF(false);
    EXPECT_EQ(w.asked.last(), "photo.png|image/png");
    EXPECT_EQ(w.model.selected.get(), StudioFormatKind::png);
    EXPECT_EQ(QImage(w.dir.filePath("page.png")).size(), QSize(240, 160));
    EXPECT_EQ(w.model.message.get(), QString::fromUtf8("Rasterized PDF page \u2192 page.png (") +
                                         QString::number(w.model.lastBytes.get()) + " bytes)");
    w.answer.reset();
    w.model.rasterizePDF(true);
    EXPECT_EQ(w.asked.last(), "photo.jpg|image/jpeg");
    EXPECT_EQ(w.model.message.get(), "Save cancelled");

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
    const qint64 bytes = FormatsModel::exportForAudit(StudioFormatKind::gcode, w.model.sources(), w.dir.filePath("a.gcode"),
                                                      PrintDimensionMode::d3FDM);
    EXPECT_EQ(bytes, QFileInfo(w.dir.filePath("a.gcode")).size());
    EXPECT_FALSE(w.studio.document->objects.empty());
    EXPECT_EQ(w.design.document().objects.size(), 6u);
    EXPECT_THROW(FormatsModel::exportForAudit(StudioFormatKind::jpeg, w.model.sources(), w.dir.filePath("a.jpeg"),
                                              PrintDimensionMode::d3FDM),
                 FormatHubError);
}

TEST(FormatsModel, AnEarlierWriteLandingLateLeavesTheLaterStatus) {
    ImageEditorViewModel editor;
    DesignViewModel design;
    Studio3DViewModel studio;
    QTemporaryDir dir;
    ManualWorkExecutor work;
    QString next = "a.stl";
    FormatsModel model{FormatSources{editor, design, studio},
                       FormatsModel::Panels{[&](const QString&, const QString&) -> std::optional<QUrl> {
                                                return QUrl::fromLocalFile(dir.filePath(next));
                                            },
                                            {}},
                       nullptr, &work};
    model.exportKind(StudioFormatKind::stl);
    next = "b.txt";
    model.exportKind(StudioFormatKind::txt);
    ASSERT_EQ(work.pendingCount(), 2);
    EXPECT_TRUE(model.isWriting());
    work.finish(1);
    const QString later = model.message.get();
    EXPECT_TRUE(later.contains("b.txt")) << later.toStdString();
    work.finish(0);
    EXPECT_EQ(model.message.get(), later);
    EXPECT_FALSE(model.isWriting());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("a.stl"))) << "the earlier file is still written";
}
