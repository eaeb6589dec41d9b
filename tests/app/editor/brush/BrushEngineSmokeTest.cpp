#include "app/editor/brush/StudioBrushEngine.h"

#include "BrushEngineTestUtil.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace imaging;

namespace {

QByteArray fingerprint(const Image& image) {
    static const RenderContext ctx;
    const PixelBuffer b = ctx.render(image, image.extent());
    return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(b.data.data()), qsizetype(b.data.size())),
                                    QCryptographicHash::Sha256);
}

}  // namespace

// The launch smoke test's probe, on its generated sample: one dab of each
// probed tool at radius 36 changes the photo's pixels (the clone stamp's
// source set a little up and to the left).
TEST(BrushEngineSmoke, EveryProbedToolChangesTheSample) {
    const Image sample = brushtest::samplePhoto(640, 480);
    const QByteArray before = fingerprint(sample);
    const double w = 640, h = 480;
    const StudioBrushEngine engine;
    BrushDabSettings settings;
    settings.cloneOffset = QPointF(w * 0.2, h * 0.25) - QPointF(w * 0.55, h * 0.45);
    for (StudioTool tool : {StudioTool::paint, StudioTool::paintBucket, StudioTool::adjustColor, StudioTool::sharpen,
                            StudioTool::blur, StudioTool::bloom, StudioTool::mosaic, StudioTool::spotHealing,
                            StudioTool::cloneStamp, StudioTool::redEye, StudioTool::liquify, StudioTool::eraser}) {
        const QPointF at = tool == StudioTool::cloneStamp ? QPointF(w * 0.55, h * 0.45) : QPointF(w * 0.4, h * 0.4);
        const BrushDabResult r = engine.apply(tool, sample, at, 36, 100, 100, settings);
        EXPECT_NE(fingerprint(r.image), before) << rawValue(tool).toStdString();
        EXPECT_FALSE(r.changedRect.isNull()) << rawValue(tool).toStdString();
    }
}
