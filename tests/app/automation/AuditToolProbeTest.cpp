#include "app/automation/AutomationTarget.h"
#include "app/automation/audit/AuditPhases.h"
#include "app/core/AppModule.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/brush/BrushStrokeRules.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "platform/imaging/Filters.h"
#include "platform/tasks/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The self-audit's sample: a vertical gradient with a red disc and a green box.
QImage auditSample() {
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 480);
    g.setColorAt(0, QColor("#3a6ea5"));
    g.setColorAt(1, QColor("#f2c14e"));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#c0392b"));
    p.drawEllipse(QPointF(200, 240), 90, 90);
    p.setBrush(QColor("#27ae60"));
    p.drawRect(380, 120, 180, 240);
    return img;
}

using BrushStrokeRules::EngineCall;
using imaging::Image;
using imaging::Rect;

// Engines standing in for the brush engine: one that does nothing, and one
// that paints a flat colour over the dab.
BrushStrokeRules::EngineRunner doesNothing() {
    return [](const EngineCall& c) { return BrushDabResult{c.image, Rect::null()}; };
}
BrushStrokeRules::EngineRunner paints(imaging::Color colour) {
    return [colour](const EngineCall& c) {
        const Rect box = Rect(c.at.x() - c.radius, c.at.y() - c.radius, 2 * c.radius, 2 * c.radius).integral().intersected(c.image.extent());
        const Image flat = imaging::crop(Image::constantColor(colour), box);
        return BrushDabResult{imaging::crop(flat.composited(c.image), c.image.extent()), box};
    };
}

class AuditToolProbe : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QUILMAR_AUTOMATION_PACE", "0");
        view.resize(1380, 860);
        view.show();
        ASSERT_TRUE(auditSample().save(dir.filePath(QStringLiteral("sample.png"))));
    }
    void TearDown() override { qunsetenv("QUILMAR_AUTOMATION_PACE"); }

    // The tool's row from one probe, with the editor's engine replaced when `engine` is set.
    UIAuditRunner::ResultItem probe(StudioTool tool, BrushStrokeRules::EngineRunner engine = {}) {
        app.editorScreen().editor->brush().engineRunner = std::move(engine);
        const AutomationTarget target{app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok};
        UIAuditRunner::AuditRun run(target, dir.filePath(QStringLiteral("sample.png")), dir.path(), clock, {}, {});
        const auto& tools = allCases<StudioTool>();
        const int index = int(std::find(tools.begin(), tools.end(), tool) - tools.begin());
        bool finished = false;
        UIAuditRunner::probeStudioTool(run, tool, index, [&] { finished = true; });
        QElapsedTimer waited;
        waited.start();
        while (!finished && waited.elapsed() < 60000) {
            clock.advance(10);
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        app.editorScreen().editor->brush().engineRunner = {};
        EXPECT_TRUE(finished);
        EXPECT_EQ(run.results().size(), 1u);
        return run.results().empty() ? UIAuditRunner::ResultItem{} : run.results().front();
    }

    QTemporaryDir dir;
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ContentView view{app};
};

}  // namespace

// Blur, smudge and eraser pass with the real brush engine and fail when it
// does nothing or paints a flat colour over the dab: pixels that changed
// are not enough.
TEST_F(AuditToolProbe, BrushToolsPassOnlyOnTheirOwnEffect) {
    struct Case {
        StudioTool tool;
        const char* engine;
        BrushStrokeRules::EngineRunner runner;
        bool pass;
    } cases[] = {
        {StudioTool::blur, "real", {}, true},
        {StudioTool::blur, "nothing", doesNothing(), false},
        {StudioTool::blur, "white", paints(imaging::Color(1, 1, 1, 1)), false},
        {StudioTool::smudge, "real", {}, true},
        {StudioTool::smudge, "nothing", doesNothing(), false},
        {StudioTool::smudge, "white", paints(imaging::Color(1, 1, 1, 1)), false},
        {StudioTool::eraser, "real", {}, true},
        {StudioTool::eraser, "nothing", doesNothing(), false},
        {StudioTool::eraser, "red", paints(imaging::Color(1, 0, 0, 1)), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(rawValue(c.tool).toStdString() + " with " + c.engine + " engine");
        const auto row = probe(c.tool, std::move(c.runner));
        EXPECT_EQ(row.id, QStringLiteral("studioTool.") + rawValue(c.tool));
        EXPECT_EQ(row.status, c.pass ? QStringLiteral("pass") : QStringLiteral("fail")) << row.detail.toStdString();
    }
}

// The eyedropper, marquee, quick selection, hand and zoom rows pass on their
// tools' own results with the program as it is.
TEST_F(AuditToolProbe, PickSelectAndViewToolsPassOnTheirResults) {
    for (StudioTool tool : {StudioTool::eyedropper, StudioTool::marquee, StudioTool::quickSelection,
                            StudioTool::handTool, StudioTool::zoomTool}) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        const auto row = probe(tool);
        EXPECT_EQ(row.status, QStringLiteral("pass")) << row.detail.toStdString();
    }
}
