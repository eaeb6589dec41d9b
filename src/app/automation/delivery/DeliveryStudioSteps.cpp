/*
 * Carries out step 6, the Taj Mahal model built in the 3D studio, rendered offscreen and flattened
 * into the design module. It also carries out step 7, the GIF creator checks, and the opening of
 * the upscale check. Step 7 is a chain of stages (exports, then movie, then frameBridge, then
 * sceneFramesAndCatalogue) that share one GIFStep through a shared pointer and pass the run's next
 * continuation along until the last stage calls it. Each stage's verdict feeds the next flag, and
 * only the scene stage sets the gif area. The threshold helpers at the top hold the size and count
 * limits those stages apply.
 */
#include "app/automation/delivery/DeliveryEditorKit.h"
#include "app/automation/delivery/DeliveryStudioSteps.h"

#include "app/automation/art/DemoArtFactory.h"
#include "app/automation/art/DemoArtMedia.h"
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/delivery/DeliveryWaits.h"

#include "app/core/ShellRequests.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/formats/ops/FlattenActions.h"
#include "app/gif/model/GIFSceneFrameKind.h"
#include "app/gif/ops/GIFExporter.h"
#include "app/gif/ops/GIFMovieImport.h"
#include "app/gif/ops/GIFSceneFrameCompositor.h"
#include "app/studio3d/ops/Studio3DViewModel.h"

#include "platform/scene3d/OffscreenRenderer.h"
#include "platform/scene3d/SceneGraph.h"
#include "platform/tasks/WorkExecutor.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <exception>
#include <memory>

namespace DeliveryDemoRunner {

using Next = DeliveryRun::Next;

// 200 bytes or more passes; a 199-byte loop export fails.
bool loopExportBigEnough(qint64 bytes) { return bytes > 199; }
// Scene-frame GIFs need at least 300 bytes, a higher bar than the loop export.
bool sceneExportBigEnough(qint64 bytes) { return bytes >= 300; }
// At least four extracted frames; three fail.
bool movieFramesEnough(std::size_t frames) { return frames > 3; }
// At least 61 scene-frame kinds, not counting none.
bool sceneCatalogueBigEnough(std::size_t kindsBesidesNone) { return kindsBesidesNone >= 61; }

// Compares the centre pixel of the painting with that of the frame returned from the editor; both
// must load and have the same size, else false.
bool bridgedFrameShowsTheEdit(const QImage& original, const QImage& returned) {
    if (original.isNull() || returned.isNull() || returned.size() != original.size()) return false;
    const QPoint centre(returned.width() / 2, returned.height() / 2);
    const QColor now = returned.pixelColor(centre), was = original.pixelColor(centre);
    // The dab blends over the painting: redder than it was, by a clear step.
    const int redder = (now.red() - was.red()) - (now.green() - was.green()) / 2 - (now.blue() - was.blue()) / 2;
    // Example: was (100,100,100) and now (180,90,90) gives 80 + 5 + 5 = 90 and passes, while a
    // uniform lightening by 40 gives 40 − 20 − 20 = 0 and fails.
    return redder > 24;
}

QImage renderScene(const scene3d::Scene& scene, QSize size) {
    const scene3d::Node* pointOfView = nullptr;
    // The first direct child of the root that has a camera becomes the point of view; with none, a
    // null node goes to the renderer.
    for (const auto& child : scene.rootNode()->children())
        if (child->camera) {
            pointOfView = child.get();
            break;
        }
    return scene3d::renderOffscreen(scene, pointOfView, size, 4);
}

namespace {

QString errorText(const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    // An empty what() is replaced so a failure line never ends blank.
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// ---- step 6

void tajFlatten(DeliveryRun& run, Next next) {
    // Flattens the studio's top into the design module, then shows that module and waits 300 ms
    // before the shot.
    FlattenActions::flattenTopToDesign(run.app.studio3D, run.app.design);
    run.app.shell.showModule(AppModule::design);
    run.pause(300, [&run, next] {
        run.snap(QStringLiteral("06-taj-flatten-design"));
        next();
    });
}

// ---- step 7: the state the GIF step carries from one stage to the next

struct GIFStep {
    QString folder;
    std::vector<QImage> swatches;
    // Six delays, one for each of the six swatches that exports adds; every export pairs frames
    // and delays by position.
    std::vector<double> delays{0.2, 0.15, 0.25, 0.1, 0.3, 0.2};
    // exports sets exportsOK, a successful movie stage copies it into movieOK, and sceneOK takes
    // movieOK and the bridge result before the scene exports can clear it.
    bool exportsOK = false;
    bool movieOK = false;
    bool sceneOK = false;

    QString file(const QString& name) const { return QDir(folder).filePath(name); }
};
using GIFState = std::shared_ptr<GIFStep>;

// Only these ten kinds are exported; the rest of the catalogue is just counted.
const std::vector<GIFSceneFrameKind>& demoSceneKinds() {
    using K = GIFSceneFrameKind;
    static const std::vector<K> kinds = {K::retroTV,      K::washingMachine,  K::microwave,       K::airplaneWindowOutside,
                                         K::carWindshield, K::staticTVHorror, K::christmasWreath, K::binoculars,
                                         K::periscope,    K::filmStrip};
    return kinds;
}

void sceneFramesAndCatalogue(DeliveryRun& run, const GIFState& s, Next next) {
    run.note(QStringLiteral("   scene frames (video-in-frame)"));
    for (GIFSceneFrameKind kind : demoSceneKinds()) {
        std::vector<QImage> composed;
        for (std::size_t i = 0; i < s->swatches.size(); ++i)
            composed.push_back(GIFSceneFrameCompositor::apply(kind, s->swatches[i], QSize(240, 180), int(i)));
        const QString raw = rawValue(kind);
        const QString path = s->file(QStringLiteral("scene-") + raw + QStringLiteral(".gif"));
        try {
            // No transition, loop argument 0 and speed 1.0, with the shared delays.
            GIFExporter().exportGIF(composed, s->delays, path, GIFTransitionEffect::none, 0, 1.0);
        } catch (const std::exception& error) {
            run.note(QStringLiteral("   scene ") + raw + QStringLiteral(" FAIL ") + errorText(error));
            s->sceneOK = false;
            // A failed kind clears sceneOK, but the remaining kinds are still exported and noted.
            continue;
        }
        const qint64 size = fileSize(path);
        run.note(QStringLiteral("   scene ") + title(kind) + QLatin1Char(' ') + QString::number(size) +
                 QStringLiteral(" bytes"));
        if (!sceneExportBigEnough(size)) {
            run.note(QStringLiteral("   scene ") + raw + QStringLiteral(" too small"));
            s->sceneOK = false;
        }
    }
    std::size_t catalogue = 0;
    for (GIFSceneFrameKind kind : allCases<GIFSceneFrameKind>())
        if (kind != GIFSceneFrameKind::none) ++catalogue;
    run.note(QStringLiteral("   scene frame catalog count ") + QString::number(catalogue));
    bool ok = s->sceneOK;
    // The gif flag needs sceneOK, which carries every earlier stage, plus the catalogue count; 60
    // kinds fail it even when all exports passed.
    if (!sceneCatalogueBigEnough(catalogue)) {
        run.note(QStringLiteral("   scene frame catalog too small"));
        ok = false;
    }
    run.set(Area::gif, ok);
    run.note(ok ? QStringLiteral("   GIF_AZ_PASS") : QStringLiteral("   GIF_AZ_FAIL"));
    run.pause(30, next);
}

// Waits (event-loop pauses only) until the editor's open has ended, at most ~10 s.
void whenOpened(DeliveryRun& run, int triesLeft, Next then) {
    // then runs on timeout too, so the caller cannot tell an open that ended from one that ran out
    // of tries.
    if (!run.app.editorScreen.editor->isOpening() || triesLeft <= 0) return then();
    run.pause(50, [&run, triesLeft, then] { whenOpened(run, triesLeft - 1, then); });
}

void frameBridge(DeliveryRun& run, const GIFState& s, Next next) {
    const QImage picture(paintingPath(run));
    // Without the painting there is no bridge to test, and the scene stage runs with sceneOK taken
    // from movieOK alone.
    if (picture.isNull()) {
        s->sceneOK = s->movieOK;
        return sceneFramesAndCatalogue(run, s, next);
    }
    const QString bridge = s->file(QStringLiteral("bridge-frame.png"));
    try {
        DemoArtFactory::savePNG(picture, bridge);
    } catch (const std::exception&) {
        // The open below then fails and the bridge is noted as failed.
    }
    // The frame opens in the editor only when the app supplies this callback.
    if (run.app.openGIFFrameInEditor) run.app.openGIFFrameInEditor(QUrl::fromLocalFile(bridge), 0);
    run.pause(200, [&run, s, next] {
        whenOpened(run, 200, [&run, s, next] {
            ImageEditorViewModel& e = *run.app.editorScreen.editor;
            run.app.editorScreen.selectTool(StudioTool::paint);
            const QSizeF size = e.imagePixelSize();
            // Subtract mode off and near-pure red, so the dab raises the centre's red well past
            // what bridgedFrameShowsTheEdit requires.
            e.brush().brushSubtractMode = false;
            e.brush().paintColor = RGBAColor{1, 0.05, 0.05, 1};
            BrushOps::beginBrushStroke(e);
            // One dab at the image's centre in pixels, the same point bridgedFrameShowsTheEdit
            // reads.
            BrushOps::applyBrush(e, QPointF(0.5 * size.width(), 0.5 * size.height()));
            BrushOps::endBrushStroke(e);
            const auto frameURL = [&run] {
                return run.app.gifFrameURL ? run.app.gifFrameURL(0) : std::optional<QUrl>();
            };
            // The frame URL before the return is the baseline the wait compares against.
            const std::optional<QUrl> shownBefore = frameURL();
            const bool started = run.app.returnEditedFrameToGIF && run.app.returnEditedFrameToGIF();
            // A true return only means the write started: wait for the GIF creator's frame to be the
            // written picture, and read it.
            waitUntil(
                run, [started, frameURL, shownBefore] { return !started || frameURL() != shownBefore; }, 10000,
                [&run, s, next, started, frameURL](bool) {
                    // The wait's result is ignored; a timeout leaves the old or no frame, which
                    // then fails the redder test.
                    const std::optional<QUrl> url = frameURL();
                    const QImage returned = url ? QImage(url->toLocalFile()) : QImage();
                    const QImage original(paintingPath(run));
                    // started gates the result because the wait ends at once when no write was
                    // started.
                    const bool bridged = started && bridgedFrameShowsTheEdit(original, returned);
                    const QPoint mid(returned.width() / 2, returned.height() / 2);
                    // The failure line names the frame file (or "not written"), its size and its
                    // centre colour, or "-" when it did not load.
                    run.note(bridged ? QStringLiteral("   GIF\u2194Editor bridge OK")
                                     : QStringLiteral("   GIF\u2194Editor bridge FAIL (frame %1 \u00B7 %2\u00D7%3 \u00B7 centre %4)")
                                           .arg(url ? url->fileName() : QStringLiteral("not written"))
                                           .arg(returned.width())
                                           .arg(returned.height())
                                           .arg(returned.isNull() ? QStringLiteral("-") : returned.pixelColor(mid).name()));
                    run.pause(300, [&run, s, next, bridged] {
                        // The creator decodes the frame for its screen on a worker: the shot
                        // waits for the picture, not the placeholder.
                        const auto shown = [&run] {
                            return run.app.gifFramePictureReady && run.app.gifFramePictureReady(0);
                        };
                        waitUntil(run, shown, 5000, [&run, s, next, bridged](bool) {
                            run.pause(100, [&run, s, next, bridged] {
                                run.snap(QStringLiteral("07b-gif-editor-bridge"));
                                // The shot is taken before sceneOK combines the movie stage with
                                // the bridge for the scene stage.
                                s->sceneOK = s->movieOK && bridged;
                                sceneFramesAndCatalogue(run, s, next);
                            });
                        });
                    });
                });
        });
    });
}

void movieFail(DeliveryRun& run, const GIFState& s, const QString& why) {
    run.note(QStringLiteral("   movie\u2192GIF FAIL ") + why);
    s->movieOK = false;
}

// The extracted frames loaded as pictures and written as "from-movie.gif".
void movieToGIF(DeliveryRun& run, const GIFState& s, const std::vector<std::pair<QUrl, double>>& frames) {
    run.note(QStringLiteral("   movie\u2192GIF frames ") + QString::number(frames.size()));
    // Too few frames end the stage early with movieOK false and no GIF written.
    if (!movieFramesEnough(frames.size())) {
        run.note(QStringLiteral("   movie extract too few frames"));
        s->movieOK = false;
        return;
    }
    std::vector<QImage> images;
    std::vector<double> delays;
    for (const auto& [url, delay] : frames) {
        const QImage image(url.toLocalFile());
        // One unreadable frame stops the stage, and the note names its file.
        if (image.isNull())
            return movieFail(run, s, GIFMovieImport::corruptFileText(QFileInfo(url.toLocalFile()).fileName()));
        images.push_back(image);
        delays.push_back(delay);
    }
    const QString path = s->file(QStringLiteral("from-movie.gif"));
    try {
        GIFExporter().exportGIF(images, delays, path, GIFTransitionEffect::none, 0, 1.0);
    } catch (const std::exception& error) {
        return movieFail(run, s, errorText(error));
    }
    run.note(QStringLiteral("   from-movie.gif ") + QString::number(fileSize(path)) + QStringLiteral(" bytes"));
    // Success copies exportsOK rather than setting true, so an earlier export failure still fails
    // this stage; the file's size is only noted.
    s->movieOK = s->exportsOK;
}

void movie(DeliveryRun& run, const GIFState& s, Next next) {
    const QString clip = s->file(QStringLiteral("demo-clip.mp4"));
    // A clip that fails to write still continues to frameBridge, so the chain reaches the scene
    // stage and next either way.
    DemoArtFactory::writeDemoMovie(&run, WorkExecutor::standard(), clip, 12, 8, [&run, s, next, clip](const QString& error) {
        if (!error.isEmpty()) {
            movieFail(run, s, error);
            return frameBridge(run, s, next);
        }
        // Extraction runs on the standard work executor; the returned closure carries frames and
        // failure by value back into the run's stages.
        WorkExecutor::standard().run(&run, [&run, s, next, clip]() -> WorkExecutor::Delivery {
            std::vector<std::pair<QUrl, double>> frames;
            QString failure;
            try {
                GIFMovieOptions options;
                options.maxFrames = 10;
                options.fps = 8;
                options.maxLongEdge = 240;
                frames = GIFMovieImport::extractFrames(QUrl::fromLocalFile(clip), options, {});
            } catch (const std::exception& error) {
                failure = errorText(error);
            }
            return [&run, s, next, frames, failure] {
                if (!failure.isEmpty()) movieFail(run, s, failure);
                else movieToGIF(run, s, frames);
                // The frames were only this step's input.
                if (!frames.empty()) QDir(QFileInfo(frames.front().first.toLocalFile()).absolutePath()).removeRecursively();
                frameBridge(run, s, next);
            };
        });
    });
}

void exports(DeliveryRun& run, const GIFState& s, Next next) {
    const QString cartoon = s->file(QStringLiteral("cartoon-mouse-street.gif"));
    try {
        DemoArtFactory::writeCartoonMouseStreetGIF(cartoon, 18);
        run.note(QStringLiteral("   wrote cartoon-mouse-street.gif (") + QString::number(fileSize(cartoon)) +
                 QStringLiteral(" bytes)"));
        // Only the cartoon write sets exportsOK true; each later failure in this stage clears it.
        s->exportsOK = true;
    } catch (const std::exception& error) {
        run.note(QStringLiteral("   GIF FAIL ") + errorText(error));
        s->exportsOK = false;
    }

    // Six swatches with second arguments 0, 1/6 … 5/6; they feed both loop exports here and the
    // scene stage later.
    for (int i = 0; i < 6; ++i) s->swatches.push_back(DemoArtFactory::solidSwatch(QSizeF(160, 120), i / 6.0));

    const QString loop = s->file(QStringLiteral("loop-3x-speed2.gif"));
    try {
        // Crossfade with loop argument 3 and speed 2.0, and only this export has its size checked.
        GIFExporter().exportGIF(s->swatches, s->delays, loop, GIFTransitionEffect::crossfade, 3, 2.0);
        const qint64 size = fileSize(loop);
        run.note(QStringLiteral("   loop/speed/transition export ") + QString::number(size) + QStringLiteral(" bytes"));
        if (!loopExportBigEnough(size)) {
            run.note(QStringLiteral("   GIF loop export too small"));
            s->exportsOK = false;
        }
    } catch (const std::exception& error) {
        run.note(QStringLiteral("   GIF loop FAIL ") + errorText(error));
        s->exportsOK = false;
    }

    const QString endless = s->file(QStringLiteral("loop-forever.gif"));
    try {
        // Fade with loop argument 0 and speed 0.5; a throw clears exportsOK, but the size is only
        // noted.
        GIFExporter().exportGIF(s->swatches, s->delays, endless, GIFTransitionEffect::fade, 0, 0.5);
        run.note(QStringLiteral("   forever+fade export ") + QString::number(fileSize(endless)) + QStringLiteral(" bytes"));
    } catch (const std::exception& error) {
        run.note(QStringLiteral("   GIF forever FAIL ") + errorText(error));
        s->exportsOK = false;
    }
    // The movie stage runs whatever the exports reported.
    movie(run, s, next);
}

}  // namespace

// Waits for the module switch, builds the model, and waits again before the shot and the 1280 ×
// 800 offscreen render. No area flag is set here: a missing renderer or a failed save only changes
// the notes.
void tajMahalStep(DeliveryRun& run, Next next) {
    run.note(QStringLiteral("6. Taj Mahal exterior + interior 3D"));
    run.app.shell.showModule(AppModule::studio3D);
    run.pause(300, [&run, next] {
        run.app.studio3D.buildTajMahalFull();
        run.pause(500, [&run, next] {
            run.snap(QStringLiteral("05-taj-mahal-3d"));
            const std::shared_ptr<scene3d::Scene> scene = run.app.studio3D.scene();
            const QImage render = scene ? renderScene(*scene, QSize(1280, 800)) : QImage();
            if (render.isNull()) {
                run.note(QStringLiteral("   3D render FAIL no offscreen renderer is available"));
            } else {
                try {
                    DemoArtFactory::savePNG(render, run.path(QStringLiteral("taj-mahal-3d-render.png")));
                } catch (const std::exception&) {
                }
                run.note(QStringLiteral("   parts=") + QString::number(run.app.studio3D.document().objects.size()) +
                         QStringLiteral(" \u00B7 taj-mahal-3d-render.png"));
            }
            tajFlatten(run, next);
        });
    });
}

void gifCreatorStep(DeliveryRun& run, Next next) {
    run.note(QStringLiteral("7. GIF Creator A\u2013Z"));
    run.app.shell.showModule(AppModule::gifCreator);
    run.pause(250, [&run, next] {
        run.snap(QStringLiteral("07-gif-module"));
        // Fresh state for each run of the step, kept alive by the shared pointers the stages'
        // callbacks hold.
        auto s = std::make_shared<GIFStep>();
        s->folder = run.path(QStringLiteral("gif-az"));
        QDir().mkpath(s->folder);
        exports(run, s, next);
    });
}

void upscaleStep(DeliveryRun& run, Next next) {
    run.note(QStringLiteral("7b. Upscale 4K + live image layers"));
    ImageEditorViewModel& e = *run.app.editorScreen.editor;
    UIAuditRunner::openThen(e, QUrl::fromLocalFile(paintingPath(run)), [&run, next] {
        ImageEditorViewModel& e = *run.app.editorScreen.editor;
        run.app.shell.showModule(AppModule::editor);
        // Read before the effect so the later upscale check has the original width to compare
        // with.
        run.upscaleWidthBefore = e.imagePixelSize().width();
        // next runs 120 ms after the effect reports that it has finished.
        EffectOps::applyEditEffect(e, QStringLiteral("Enhance to 4K"), [&run, next] { run.pause(120, next); });
    });
}

}  // namespace DeliveryDemoRunner
