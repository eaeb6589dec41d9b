#include "app/automation/AutomationTarget.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/automation/audit/AuditPhases.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/TopModuleBar.h"
#include "app/studio3d/model/Studio3DDocument.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/scene/StudioScene.h"
#include "app/formats/ops/Flatten3DTo2D.h"
#include "app/formats/ops/FlattenActions.h"
#include "platform/tasks/Clock.h"
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "app/automation/audit/AuditFileChecks.h"
#include "app/automation/audit/AuditModuleChecks.h"
#include "app/automation/audit/AuditSceneChecks.h"
#include "app/collage/ops/CollageRenderer.h"
#include "app/combine/ops/CombineBlender.h"
#include "app/editor/session/RAWImportManager.h"
#include "app/formats/ops/FormatConversionHub.h"
#include "app/gif/ops/GIFExporter.h"
#include "app/gif/ops/GIFFrameEdits.h"
#include "../formats/FormatFixtures.h"
#include <QPainter>
#include <QUrl>


namespace {

TEST(AuditStudio3DPhase, PocketWidthPassesWithinATenThousandthOfAMillimetre) {
    EXPECT_NEAR(UIAuditRunner::precisionTray().pocketWidthMM(), 15.35, 1e-12);
    struct Case {
        double width;
        bool pass;
        const char* detail;
    } cases[] = {
        {15.35, true, "pocket=15.350000 mm expected=15.350000 mm \u00B7 nm=15350000"},
        {15.35005, true, "pocket=15.350050 mm expected=15.350000 mm \u00B7 nm=15350050"},
        {15.36, false, "pocket=15.360000 mm expected=15.350000 mm \u00B7 nm=15360000"},
    };
    for (const Case& c : cases) {
        const auto [pass, detail] = UIAuditRunner::pocketPrecision(c.width);
        EXPECT_EQ(pass, c.pass) << c.width;
        EXPECT_EQ(detail, QString::fromUtf8(c.detail));
    }
}

// A laser file passes when it reads back as its kind, not on its size.
TEST(AuditStudio3DPhase, ALaserFileMustReadBackAsItsKind) {
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>\n";
    EXPECT_EQ(UIAuditRunner::exportedFileCheck(write("a.svg", svg)).first, true);
    EXPECT_EQ(UIAuditRunner::exportedFileCheck(write("b.svg", QByteArray(400, 'x'))).first, false);
    EXPECT_EQ(UIAuditRunner::exportedFileCheck(write("c.svg", svg.left(30))).first, false);
    EXPECT_EQ(UIAuditRunner::exportedFileCheck(dir.filePath(QStringLiteral("none.svg"))).first, false);
}

// With no 3D view on screen the rows that need one fail: nothing is there to draw or to click.
TEST(AuditStudio3DPhase, WithoutAShownViewTheLiveRowsFail) {
    qputenv("QUILMAR_AUTOMATION_PACE", "0");
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    QTemporaryDir out;
    const AutomationTarget target{app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok};
    UIAuditRunner::AuditRun run(target, out.filePath(QStringLiteral("sample.png")), out.path(), clock, {}, {});
    bool finished = false;
    UIAuditRunner::studio3DProbes(run, [&] { finished = true; });
    for (int i = 0; i < 200 && !finished; ++i) {
        clock.advance(10);
        QCoreApplication::processEvents();
    }
    qunsetenv("QUILMAR_AUTOMATION_PACE");
    ASSERT_TRUE(finished);
    int seen = 0;
    for (const auto& r : run.results())
        if (r.id == QLatin1String("studio3d.liveClickPick") || r.id == QLatin1String("studio3d.ui")) {
            ++seen;
            EXPECT_EQ(r.status, QStringLiteral("fail")) << r.id.toStdString() << ": " << r.detail.toStdString();
        }
    EXPECT_EQ(seen, 2);
    // The rows that need no view pass on what the studio did: the pick, the
    // cameras, the flattenings and the laser files.
    int passing = 0;
    for (const auto& r : run.results())
        if (r.id == QLatin1String("studio3d.clickPick") || r.id.startsWith(QLatin1String("studio3d.camera.")) ||
            r.id.startsWith(QLatin1String("studio3d.flatten")) || r.id == QLatin1String("studio3d.unfold") ||
            r.id.startsWith(QLatin1String("laser3d."))) {
            ++passing;
            EXPECT_EQ(r.status, QStringLiteral("pass")) << r.id.toStdString() << ": " << r.detail.toStdString();
        }
    EXPECT_EQ(passing, 1 + 5 + 3 + 8);
}

// Each camera row judges where the scene's camera looks from: the presets
// as the studio applies them pass their own rows, and a camera that stayed
// where another preset put it fails.
TEST(AuditSceneChecks, CameraRowsJudgeWhereTheCameraLooksFrom) {
    using P = Studio3DViewModel::CameraPreset;
    Studio3DViewModel studio;
    studio.buildBatteryTray();
    const auto pose = [&studio](P p) {
        studio.applyCameraPreset(p);
        const scene3d::Mat4 world = studio.scene()->rootNode()->childNode(StudioScene::kCameraName, true)->worldTransform();
        return std::make_pair(world.translationPart(), world.transformDirection({0, 0, -1}));
    };
    for (P applied : allCases<P>()) {
        const auto [position, forward] = pose(applied);
        for (P judged : allCases<P>()) {
            const auto [pass, detail] = UIAuditRunner::cameraPoseCheck(rawValue(judged), position, forward);
            EXPECT_EQ(pass, applied == judged) << "camera of " << rawValue(applied).toStdString() << " judged as "
                                               << rawValue(judged).toStdString() << ": " << detail.toStdString();
        }
    }
    // Looking past the tray fails whatever the place.
    const auto [position, forward] = pose(P::top);
    EXPECT_FALSE(UIAuditRunner::cameraPoseCheck(QStringLiteral("top"), position, scene3d::Vec3{0, -1, 0.6}).first);
}

// The pick row passes only when the object drawn at the point was picked, not
// the object a pick that hits nothing falls back on.
TEST(AuditSceneChecks, APickMustSelectTheObjectDrawnAtThePoint) {
    const QUuid drawn = QUuid::createUuid(), fallback = QUuid::createUuid();
    struct Case {
        const char* what;
        bool picked;
        std::optional<QUuid> selected;
        bool pass;
    } cases[] = {
        {"hit", true, drawn, true},
        {"missed, fell back", true, fallback, false},
        {"missed", false, std::nullopt, false},
        {"said picked, selected nothing", true, std::nullopt, false},
    };
    for (const Case& c : cases) EXPECT_EQ(UIAuditRunner::pickCheck(c.picked, c.selected, drawn, fallback).first, c.pass) << c.what;
}

// A flattening row passes on the page the flattening made, and fails when
// the flattening was refused (the page stays as it was) or left another page.
TEST(AuditSceneChecks, AFlattenedPageMustBeTheDocumentsFlattening) {
    Studio3DViewModel studio;
    studio.buildBatteryTray();
    DesignViewModel design;
    FlattenActions::flattenTopToDesign(studio, design);
    const VectorDocument top = Flatten3DTo2D::orthographicTop(studio.document.get(), 5);
    EXPECT_TRUE(UIAuditRunner::flattenedPageCheck(top, design.document()).first)
        << UIAuditRunner::flattenedPageCheck(top, design.document()).second.toStdString();
    EXPECT_FALSE(UIAuditRunner::flattenedPageCheck(Flatten3DTo2D::unfoldTrayBox(studio.document->tray), design.document()).first)
        << "another flattening's page";
    // An object far away makes the top view's page too large: it is refused.
    studio.document.mutate([](Studio3DDocument& d) { d.objects.back().xMM = 1e9; });
    design.replacePage(VectorDocument{});
    studio.lastAction = QStringLiteral("before");
    FlattenActions::flattenTopToDesign(studio, design);
    EXPECT_EQ(studio.lastAction(), QStringLiteral("before"));
    EXPECT_FALSE(UIAuditRunner::flattenedPageCheck(Flatten3DTo2D::orthographicTop(studio.document.get(), 5), design.document()).first)
        << "refused";
    EXPECT_FALSE(UIAuditRunner::flattenedPageCheck(VectorDocument{}, VectorDocument{}).first) << "nothing on either";
}

// The phase on the shown window: every row in order and passing, the eight
// laser files written and the formats module selected at the end.
TEST(AuditStudio3DPhase, EveryRowPassesOnTheShownModule) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "the shown 3D module's viewport is an OpenGL widget, which the offscreen platform cannot "
                        "show; the end-to-end audit (e2e.ui-audit) runs this phase under Xvfb";
    qputenv("QUILMAR_AUTOMATION_PACE", "0");
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ContentView view{app};
    view.resize(1380, 860);
    view.show();
    view.moduleBar()->buttonFor(AppModule::studio3D)->click();
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();

    QTemporaryDir out;
    const AutomationTarget target{app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok};
    UIAuditRunner::AuditRun run(target, out.filePath(QStringLiteral("sample.png")), out.path(), clock, {}, {});
    bool finished = false;
    UIAuditRunner::studio3DProbes(run, [&] { finished = true; });
    for (int i = 0; i < 200 && !finished; ++i) {
        clock.advance(10);
        QCoreApplication::processEvents();
    }
    qunsetenv("QUILMAR_AUTOMATION_PACE");
    ASSERT_TRUE(finished);

    QStringList ids;
    for (const auto& r : run.results()) {
        ids << r.id;
        EXPECT_EQ(r.status, QStringLiteral("pass")) << r.id.toStdString() << ": " << r.detail.toStdString();
    }
    const QStringList expected = {
        "studio3d.batteryTray", "studio3d.primitives", "studio3d.selectionHighlight", "studio3d.clickPick",
        "studio3d.liveClickPick", "studio3d.camera.iso", "studio3d.camera.front", "studio3d.camera.top",
        "studio3d.camera.left", "studio3d.camera.detail", "studio3d.groundGrid", "studio3d.wireframe",
        "studio3d.flattenBattery", "studio3d.unfold", "studio3d.flattenTop", "laser.mmPrecision", "laser3d.svg",
        "laser3d.dxf", "laser3d.pdf", "laser3d.eps", "laser3d.ai", "laser3d.dxlx", "laser3d.png", "laser3d.csv",
        "studio3d.ui"};
    EXPECT_EQ(ids, expected);
    // The shown module's own view answers a click where it drew an object.
    for (const auto& r : run.results())
        if (r.id == QLatin1String("studio3d.liveClickPick")) EXPECT_TRUE(r.detail.startsWith(QStringLiteral("Picked "))) << r.detail.toStdString();
    // The view's own picture shows the tray.
    for (const auto& r : run.results())
        if (r.id == QLatin1String("studio3d.ui")) EXPECT_TRUE(r.detail.startsWith(QStringLiteral("objects drawn at "))) << r.detail.toStdString();
    EXPECT_EQ(QDir(out.filePath(QStringLiteral("laser-3d"))).entryList(QDir::Files).size(), 8);
    EXPECT_EQ(app.selectedModule.get(), AppModule::formats);
    // The exports rebuilt the tray (the primitives are gone); the design page keeps the top view.
    EXPECT_EQ(app.studio3D->document->objects.size(), 9u);
    EXPECT_EQ(app.studio3D->lastAction(), QStringLiteral("export3d:csv:battery"));
    EXPECT_EQ(app.design->document().objects.size(), 15u);
}

}  // namespace



namespace {

QImage outputSample(int w = 160, int h = 120) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(60 + x * 150 / w, 90 + y * 100 / h, 150));
    return img;
}

void writeJunkFile(const QString& path, QByteArray bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

imaging::Image decodedSample(const QTemporaryDir& dir, const QImage& picture) {
    const QString path = dir.filePath(QStringLiteral("sample.png"));
    picture.save(path);
    return *RAWImportManager().loadImage(QUrl::fromLocalFile(path));
}

}  // namespace

// Every kind the formats hub writes reads back as its kind; the same names
// filled with junk, left empty or (kinds with an end) cut short do not.
TEST(AuditFileChecks, EveryWrittenKindReadsBackAndJunkDoesNot) {
    QTemporaryDir dir;
    VectorDocument design;
    design.objects.emplace_back(VectorShapeKind::rectangle, 10, 20, 30, 40);
    design.objects.emplace_back(VectorShapeKind::ellipse, 50, 20, 30, 30);
    const FormatInputs inputs{FormatFixtures::defaultTrayScene(), design, FormatFixtures::photo(40, 30), {}};
    for (StudioFormatKind kind : allCases<StudioFormatKind>()) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        const QString path = dir.filePath(QStringLiteral("az.") + StudioFormats::fileExtension(kind));
        FormatConversionHub::write(kind, inputs, path, PrintDimensionMode::d3FDM);
        const auto [pass, detail] = UIAuditRunner::readBackCheck(path);
        EXPECT_TRUE(pass) << detail.toStdString();
        const QByteArray written = FormatFixtures::readAll(path);

        writeJunkFile(path, QByteArray(4096, 'x'));
        EXPECT_FALSE(UIAuditRunner::readBackCheck(path).first) << UIAuditRunner::readBackCheck(path).second.toStdString();
        // Line-by-line text kinds have no end to miss; the others do.
        using K = StudioFormatKind;
        const bool hasAnEnd = kind != K::obj && kind != K::ply && kind != K::gcode && kind != K::txt &&
                              kind != K::csvCuts && kind != K::eps;
        writeJunkFile(path, written.left(written.size() / 3));
        if (hasAnEnd) EXPECT_FALSE(UIAuditRunner::readBackCheck(path).first) << "cut short: " << UIAuditRunner::readBackCheck(path).second.toStdString();
        writeJunkFile(path, {});
        EXPECT_FALSE(UIAuditRunner::readBackCheck(path).first);
    }
    EXPECT_FALSE(UIAuditRunner::readBackCheck(dir.filePath(QStringLiteral("none.png"))).first);
}

// Collage: the canvas at its size with the photos in their cells; a canvas
// left white or of another size fails.
TEST(AuditModuleChecks, CollageCellsHoldThePhotos) {
    QTemporaryDir dir;
    const imaging::Image photo = decodedSample(dir, outputSample());
    const std::vector<imaging::Image> four(4, photo);
    const imaging::Image white = imaging::Image::constantColor(imaging::Color(1, 1, 1, 1)).cropped(imaging::Rect(0, 0, 600, 600));
    for (CollageLayout layout : allCases<CollageLayout>()) {
        SCOPED_TRACE(rawValue(layout).toStdString());
        const auto good = UIAuditRunner::collageCheck(layout, CollageRenderer::render(four, layout, 600, 600, 8, 8, 0), 4, QSize(600, 600), 8, 8);
        EXPECT_TRUE(good.first) << good.second.toStdString();
        EXPECT_FALSE(UIAuditRunner::collageCheck(layout, white, 4, QSize(600, 600), 8, 8).first);
        EXPECT_FALSE(UIAuditRunner::collageCheck(layout, CollageRenderer::render(four, layout, 500, 600, 8, 8, 0), 4, QSize(600, 600), 8, 8).first);
        EXPECT_FALSE(UIAuditRunner::collageCheck(layout, std::nullopt, 4, QSize(600, 600), 8, 8).first);
    }
}

// Combine: stitches double the width or height with both photos shown,
// blends keep the size; the base handed back unchanged fails every stitch.
TEST(AuditModuleChecks, CombineResultsHaveTheirGeometry) {
    QTemporaryDir dir;
    const imaging::Image photo = decodedSample(dir, outputSample());
    for (CombineMode mode : allCases<CombineMode>()) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        const auto good = UIAuditRunner::combineCheck(mode, QSize(160, 120), CombineBlender::blend(photo, photo, mode, 0.55));
        EXPECT_TRUE(good.first) << good.second.toStdString();
        EXPECT_EQ(UIAuditRunner::combineCheck(mode, QSize(160, 120), photo).first, !isStitch(mode));
    }
    const imaging::Image whiteStrip =
        imaging::Image::constantColor(imaging::Color(1, 1, 1, 1)).cropped(imaging::Rect(0, 0, 320, 120));
    EXPECT_FALSE(UIAuditRunner::combineCheck(CombineMode::horizontal, QSize(160, 120), whiteStrip).first) << "the right size, no photos";
}

// Frame effects and the written GIF: sizes, turns and frame counts.
TEST(AuditModuleChecks, GIFEffectsAndFilesHaveTheirSizesAndFrames) {
    const QImage picture = outputSample();
    EXPECT_TRUE(UIAuditRunner::frameEffectCheck(90, picture, GIFFrameEdits::rotated(picture, 90)).first);
    EXPECT_FALSE(UIAuditRunner::frameEffectCheck(90, picture, picture).first) << "not turned";
    EXPECT_TRUE(UIAuditRunner::frameEffectCheck(0, picture, GIFFrameEdits::inverted(picture)).first);
    EXPECT_FALSE(UIAuditRunner::frameEffectCheck(0, picture, picture).first) << "unchanged";
    EXPECT_FALSE(UIAuditRunner::frameEffectCheck(0, picture, picture.scaled(80, 60)).first) << "another size";
    EXPECT_FALSE(UIAuditRunner::frameEffectCheck(0, picture, QImage()).first);
    // Turns judged by their pixels: on a square picture the size tells nothing,
    // and a turn the wrong way, a mirror or an untouched frame fails.
    const QImage square = picture.copy(0, 0, std::min(picture.width(), picture.height()), std::min(picture.width(), picture.height()));
    struct Turn {
        const char* what;
        int degrees;
        QImage after;
        bool pass;
    } turns[] = {
        {"clockwise", 90, GIFFrameEdits::rotated(square, 90), true},
        {"counter-clockwise", -90, GIFFrameEdits::rotated(square, -90), true},
        {"clockwise asked, the other way done", 90, GIFFrameEdits::rotated(square, -90), false},
        {"counter-clockwise asked, clockwise done", -90, GIFFrameEdits::rotated(square, 90), false},
        {"square left as it was", 90, square, false},
        {"mirrored instead", -90, square.mirrored(true, false), false},
        {"oblong turned", -90, GIFFrameEdits::rotated(picture, -90), true},
    };
    for (const Turn& t : turns) {
        const QImage& before = std::string(t.what) == "oblong turned" ? picture : square;
        EXPECT_EQ(UIAuditRunner::frameEffectCheck(t.degrees, before, t.after).first, t.pass) << t.what;
    }

    QTemporaryDir dir;
    const QString two = dir.filePath(QStringLiteral("two.gif")), one = dir.filePath(QStringLiteral("one.gif"));
    GIFExporter().exportGIF({picture, picture.mirrored(true, false)}, two, 0.1);
    GIFExporter().exportGIF({picture}, one, 0.1);
    EXPECT_TRUE(UIAuditRunner::gifFileCheck(two, 2, picture.size()).first) << UIAuditRunner::gifFileCheck(two, 2, picture.size()).second.toStdString();
    EXPECT_FALSE(UIAuditRunner::gifFileCheck(one, 2, picture.size()).first);
    EXPECT_FALSE(UIAuditRunner::gifFileCheck(two, 2, QSize(80, 60)).first);
    writeJunkFile(one, QByteArray(500, 'x'));
    EXPECT_FALSE(UIAuditRunner::gifFileCheck(one, 1, picture.size()).first);
}

// The 3D view's picture must show the objects where they are and the
// background where nothing stands: a view that drew only its background, one
// colour, or nothing, fails.
TEST(AuditSceneChecks, TheViewMustDrawTheScene) {
    const QRgb background = qRgb(235, 235, 235);
    QImage empty(400, 300, QImage::Format_RGB32);
    empty.fill(background);
    QImage drawn = empty.copy();
    {
        QPainter p(&drawn);
        p.fillRect(QRect(100, 100, 200, 100), QColor(120, 110, 100));
    }
    QImage black(400, 300, QImage::Format_RGB32);
    black.fill(Qt::black);
    const std::vector<UIAuditRunner::DrawnObject> objects = {{{150, 150}, QUuid::createUuid()}, {{250, 120}, QUuid::createUuid()},
                                              {{200, 180}, QUuid::createUuid()}};
    const std::vector<QPointF> open = {{20, 20}, {380, 280}, {50, 250}};
    const QSizeF size(400, 300);
    EXPECT_TRUE(UIAuditRunner::sceneDrawnCheck(drawn, size, objects, open, background).first);
    EXPECT_FALSE(UIAuditRunner::sceneDrawnCheck(empty, size, objects, open, background).first) << "only the background";
    EXPECT_FALSE(UIAuditRunner::sceneDrawnCheck(black, size, objects, open, background).first) << "one colour, not the scene";
    EXPECT_FALSE(UIAuditRunner::sceneDrawnCheck(QImage(), size, objects, open, background).first);
    EXPECT_FALSE(UIAuditRunner::sceneDrawnCheck(drawn, size, {}, open, background).first) << "no object in the view";
    // A picture at twice the points (a high-density screen) is read at the same places.
    EXPECT_TRUE(UIAuditRunner::sceneDrawnCheck(drawn.scaled(800, 600), size, objects, open, background).first);
    EXPECT_EQ(UIAuditRunner::shownIn(drawn, size, objects, background).size(), 3u);
    EXPECT_TRUE(UIAuditRunner::shownIn(empty, size, objects, background).empty());
}
