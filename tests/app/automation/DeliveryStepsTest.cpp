/*
 * Tests the report lines and thresholds of the design, workbench and tour step helpers, then runs
 * real steps through DeliveryRun on a full AppViewModel. runSteps saves a gradient painting into
 * the output folder and builds an AutomationTarget from the app's editor, design, 3D and grok
 * parts. It then starts a DeliveryRun with the given steps and collects its report lines once the
 * completion callback fires or two minutes pass. Around each run it sets the automation pace
 * variable to 0 and afterwards clears it and removes the flatten confirmation setting.
 */
#include "app/automation/delivery/DeliveryDesignSteps.h"
#include "app/automation/delivery/DeliverySteps.h"
#include "app/automation/delivery/DeliveryTourSteps.h"
#include "app/automation/delivery/DeliveryWorkbenchSteps.h"

#include "app/automation/AutomationTarget.h"
#include "app/core/AppSettings.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/shell/AppViewModel.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace DeliveryDemoRunner;

TEST(DeliveryDesignSteps, TheVerdictLineListsEveryValueInItsFixedOrder) {
    // Filling values sets every check true at once; the pass line then names the whole capability
    // set in fixed text.
    DraxelChecks all;
    all.values.fill(true);
    EXPECT_TRUE(all.passed());
    EXPECT_EQ(all.line(), QStringLiteral("   Draxel smoke OK (+freeTransform/connector/diff/intersect/bezier/perspective/"
                                         "textOnPath/envelope/mirror/vessara/mesh/cropTrim)"));

    DraxelChecks one = all;
    // Indexing by short key changes one flag. The FAIL line prints every key=value in fixed order,
    // so a single false shows as crop=false among the rest.
    one["crop"] = false;
    EXPECT_FALSE(one.passed());
    EXPECT_EQ(one.line(), QStringLiteral("   DRAXEL FAIL unit=true dim=true guide=true poly=true align=true live=true "
                                         "cal=true rough=true table=true union=true twirl=true artistic=true freeX=true "
                                         "conn=true diff=true intersect=true bezier=true persp=true textPath=true "
                                         "env=true mirror=true vessara=true mesh=true crop=false noPlaceholder=true"));

    // Twirl and artistic media count only through noPlaceholder.
    DraxelChecks twirl = all;
    twirl["twirl"] = false;
    EXPECT_TRUE(twirl.passed());
    twirl["noPlaceholder"] = false;
    EXPECT_FALSE(twirl.passed());
}

TEST(DeliveryDesignSteps, AnAbsentPointListDiffersFromAPresentOne) {
    using Points = std::vector<int>;
    // An absent list differs from a present one, two absent lists are equal, and present lists
    // compare element by element in order.
    EXPECT_TRUE(pointListsDiffer<Points>(std::nullopt, Points{1}));
    EXPECT_FALSE(pointListsDiffer<Points>(std::nullopt, std::nullopt));
    EXPECT_FALSE(pointListsDiffer<Points>(Points{1, 2}, Points{1, 2}));
    EXPECT_TRUE(pointListsDiffer<Points>(Points{1, 2}, Points{2, 1}));
}

TEST(DeliveryWorkbenchSteps, ThresholdsSitJustAboveTheirLimits) {
    // Each PCB count must be above 80, 80 and 40 in turn, and the USDZ size must be above 200. The
    // camera preset passes with 90 but not 120, and only under a cameraPreset: label.
    EXPECT_TRUE(pcbFilesPass(81, 81, 41));
    EXPECT_FALSE(pcbFilesPass(80, 81, 41));
    EXPECT_FALSE(pcbFilesPass(81, 80, 41));
    EXPECT_FALSE(pcbFilesPass(81, 81, 40));
    EXPECT_FALSE(usdzPasses(200));
    EXPECT_TRUE(usdzPasses(201));
    EXPECT_FALSE(cameraPresetPasses(QStringLiteral("cameraPreset:detail"), 120));
    EXPECT_TRUE(cameraPresetPasses(QStringLiteral("cameraPreset:detail"), 90));
    EXPECT_FALSE(cameraPresetPasses(QStringLiteral("pick3d"), 90));

    const QUuid sphere = QUuid::createUuid(), box = QUuid::createUuid();
    // A pick passes only with the hit flag true, the pick3d label and two differing ids, where two
    // absent ids count as equal.
    EXPECT_FALSE(pickPasses(true, QStringLiteral("pick3d"), sphere, sphere)) << "the sphere stayed selected";
    EXPECT_TRUE(pickPasses(true, QStringLiteral("pick3d"), box, sphere));
    EXPECT_TRUE(pickPasses(true, QStringLiteral("pick3d"), std::nullopt, sphere)) << "a hit that cleared the selection";
    EXPECT_FALSE(pickPasses(true, QStringLiteral("pick3d"), std::nullopt, std::nullopt)) << "two absent ids are equal";
    EXPECT_FALSE(pickPasses(false, QStringLiteral("pick3d"), box, sphere));
}

TEST(DeliveryWorkbenchSteps, LinesShowTheCountsAndEveryFlag) {
    // All three flags true give the OK line; otherwise the FAIL line prints each flag by name.
    EXPECT_EQ(workbenchLine(true, true, true), QStringLiteral("   Ohmvale OK (DC DMM + AC scope + compact PCB)"));
    EXPECT_EQ(workbenchLine(true, false, true), QStringLiteral("   OHV FAIL dc=true scope=false pcb=true"));

    const LayerCounts grew{0, 1, 1, 2};
    EXPECT_EQ(layerLine(true, true, true, true, grew),
              QStringLiteral("   Circuit stamp + 3D\u2192Editor layers 0\u21921\u21922 + USDZ OK"));
    const LayerCounts still{0, 1, 1, 1};  // the 3D snapshot added no layer
    // still has no rise between its last two counts, so the verdict fails even with every flag
    // true. The FAIL line then lists the first three counts, 0/1/1.
    EXPECT_FALSE(layerVerdict(true, true, true, true, still));
    EXPECT_EQ(layerLine(true, true, true, true, still),
              QStringLiteral("   CIRCUIT/3D LAYER FAIL stamp=true send3D=true xform=true usdz=true counts=0/1/1"));
}

TEST(DeliveryTourSteps, GrabVerdictAndFixturePage) {
    EXPECT_EQ((GrabOutcome{3, 1, 3}).line(), QStringLiteral("   GRAB FAIL \u2014 discovered=3 logoHits=1 saved=3"));
    EXPECT_FALSE((GrabOutcome{2, 0, 1}).passed()) << "one picture saved";
    EXPECT_EQ((GrabOutcome{2, 0, 2}).line(), QStringLiteral("   Grab Photos OK \u2014 filtered logo, saved 2"));
    // Site-LOGO.png counts as a logo hit and large1.png does not.
    EXPECT_EQ(logoHits({QStringLiteral("file:///a/Site-LOGO.png"), QStringLiteral("file:///a/large1.png")}), 1);

    const QString page = grabFixturePage();
    // Five newlines and no trailing one make six lines, starting with the doctype and the
    // large1.png image.
    EXPECT_EQ(page.count(QLatin1Char('\n')), 5);
    EXPECT_FALSE(page.endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html><html><body>\n<img src=\"large1.png\"")));
}

namespace {

// The steps on the real modules, with a painting in the output folder as the
// earlier steps leave it; the report lines they wrote.
QStringList runSteps(std::vector<DeliveryRun::Step> steps, const QString& folder) {
    // Pace 0 is set before the run is built and unset only after it is destroyed, so every step
    // sees it.
    qputenv("QUILMAR_AUTOMATION_PACE", "0");
    // The gradient is saved under the name the earlier steps write, so steps that open the
    // painting find varied pixels.
    QImage painting(480, 320, QImage::Format_RGB32);
    for (int y = 0; y < painting.height(); ++y)
        for (int x = 0; x < painting.width(); ++x) painting.setPixel(x, y, qRgb(x / 2, 80 + y / 3, 200 - x / 4));
    painting.save(QDir(folder).filePath("boat-ocean-painting.png"));

    AppViewModel app;
    const AutomationTarget target{app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok};
    QStringList lines;
    {
        // The run lives in this block so it is destroyed before the environment and the flatten
        // setting are reset.
        DeliveryRun run(target, folder, Clock::system(), std::move(steps));
        QEventLoop loop;
        bool ended = false;
        // ended is checked before exec, so a run that completes inside start does not leave the
        // loop waiting for a quit that already happened.
        run.start([&](bool) {
            ended = true;
            loop.quit();
        });
        // After two minutes the timer quits the loop even if the run never calls back, so a hung
        // step fails the expectations instead of blocking the suite.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        if (!ended) loop.exec();
        lines = run.reportLines();
    }
    qunsetenv("QUILMAR_AUTOMATION_PACE");
    // The run turns the flatten confirmation off; later tests get the default back.
    UserDefaults::standard().remove(AppSettings::Key::confirmBeforeFlatten);
    return lines;
}

}  // namespace

TEST(DeliverySteps, DesignSmokeAndLocalGrabPassOnTheRealModules) {
    QTemporaryDir dir;
    // Both steps share one run and folder; the grab step keeps its two non-logo pictures in
    // grab-fixture-out.
    const QStringList lines = runSteps({&draxelCapabilities, &grabFixture}, dir.path());
    EXPECT_TRUE(lines.contains(QStringLiteral("   Draxel smoke OK (+freeTransform/connector/diff/intersect/bezier/"
                                              "perspective/textOnPath/envelope/mirror/vessara/mesh/cropTrim)")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("   Grab Photos OK \u2014 filtered logo, saved 2"))) << lines.join('\n').toStdString();
    EXPECT_EQ(QDir(dir.filePath("grab-fixture-out")).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(lines.contains(QStringLiteral("Pixelmund-class: marquee fill + dodge stroke")));
}

TEST(DeliverySteps, WorkbenchAndRetouchChecksPassOnTheRealModules) {
    QTemporaryDir dir;
    const QStringList lines = runSteps({&circuitStampAnd3D, &pixelmundChecks}, dir.path());
    const std::string all = lines.join('\n').toStdString();
    for (const char* line : {"   Ohmvale OK (DC DMM + AC scope + compact PCB)", "   Studio3D transform/material/ortho OK",
                             "   Studio3D camera preset OK", "   Studio3D ground grid toggle OK", "   Studio3D wireframe OK",
                             "   Layer Multiply blend merge OK", "   FRAME live preview OK", "   FIGURE freehand OK",
                             "   marquee fill changed pixels OK", "   dodge stroke changed pixels OK",
                             "   Quick Mask \u2192 fill changed pixels OK", "   Symmetry paint OK", "   Levels stretch OK",
                             "   Color Balance OK"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << all;
}

TEST(DeliverySteps, InvertSelectionAndProjectRoundTripNoteTheirOutcome) {
    QTemporaryDir dir;
    // Nothing open yet: the inversion changes nothing; then the round trip
    // opens the painting, so the second inversion has a photo to work on.
    QStringList lines = runSteps({&invertSelection, &projectRoundTrip, &invertSelection}, dir.path());
    EXPECT_EQ(lines.filter(QStringLiteral("   INVERT SELECTION FAIL")).size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("   Invert selection OK")).size(), 1);
    // pixelmundOK=false appears once for each of the two inversion steps.
    EXPECT_EQ(lines.filter(QStringLiteral("   pixelmundOK=false")).size(), 2) << "no retouch check ran";
    EXPECT_TRUE(lines.contains(QStringLiteral("   projectOK text=1 image=1"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("demo-roundtrip.zantprj")).exists());

    // Without the painting the round trip has nothing to save and says so.
    QTemporaryDir bare;
    // The step deletes the painting through run.path and then calls next, so the run moves on to
    // the round trip with nothing to save.
    constexpr DeliveryRun::Step dropPainting = [](DeliveryRun& run, DeliveryRun::Next next) {
        QFile::remove(run.path(QStringLiteral("boat-ocean-painting.png")));
        next();
    };
    lines = runSteps({dropPainting, &projectRoundTrip}, bare.path());
    // The anchor counts only lines that begin with the FAIL prefix, and exactly one is expected.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^   projectOK FAIL"))).size(), 1)
        << lines.join('\n').toStdString();
}
