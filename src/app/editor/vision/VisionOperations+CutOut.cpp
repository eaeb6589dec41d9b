// The editor's cut-outs: magic cut-out, copy to the buffer, flood cut-out,
// background removal, the painted-mask cut-out and the paste.
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/vision/VisionBitmaps.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/TiledImage.h"
#include "app/editor/vision/CutOutManager.h"
#include "app/editor/vision/VisionPart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Also shown when the worker cannot make a bitmap of the photo.
const QString kOpenFirst = QStringLiteral("Open an image first");

// A cut-out job: rendered, masked and materialised on a worker, installed
// while the photo is unchanged.
struct CutOutJob {
    // Detection on the photo's bitmap (long edge at most 4096); the mask it
    // gives is applied to the full-size source, so the photo keeps its size.
    std::function<imaging::Image(const CutOutManager&, const QImage& bitmap, const imaging::Image& source)> make;
    QString busyStatus;      // shown while it runs (empty: left as it is)
    QString successStatus;
    QString droppedStatus;
    bool commits = true;     // false: only the cut-out buffer takes the result
    // When false, editor.isProcessing is left untouched while the job runs.
    bool showsProcessing = true;
    // Called once on every path, including each refusal before the work starts.
    std::function<void()> whenDone;
};

// Refuses when a cut-out is already running or no photo is open. Otherwise it bumps the job
// serial, takes a work token and raises the running flags. On the worker it runs make on a bitmap
// of the bounded source and materialises the result as tiles. It returns a delivery that installs
// the tiles only if the photo is unchanged since the token.
void startCutOutJob(ImageEditorViewModel& editor, std::shared_ptr<const CutOutJob> job) {
    const auto finish = [job] {
        if (job->whenDone) job->whenDone();
    };
    VisionPart& v = editor.vision();
    if (v.isCutOutRunning()) {
        editor.statusText = QStringLiteral("A cut-out is already running");
        finish();
        return;
    }
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) {
        editor.statusText = kOpenFirst;
        finish();
        return;
    }
    // The serial lets only the latest job's delivery lower isCutOutRunning.
    const quint64 serial = ++v.cutOutJob;
    const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
    v.isCutOutRunning = true;
    if (job->showsProcessing) editor.isProcessing = true;
    if (!job->busyStatus.isEmpty()) editor.statusText = job->busyStatus;

    editor.startWork([&editor, job, source = ImageProcessingManager::boundedImage(*source), processor = editor.processor,
               cutOut = v.cutOut, serial, token]() -> WorkExecutor::Delivery {
        std::optional<imaging::TiledImage> tiles;
        QString failure;
        // The bitmap's long edge is at most 4096, but make applies the mask to the bounded source,
        // so the result keeps the source's size.
        const QImage bitmap = processor.makeCGImage(source, 4096);
        if (bitmap.isNull()) {
            failure = kOpenFirst;
        } else {
            // Any exception from detection or materialising becomes the status text, and tiles
            // stays empty.
            try {
                const imaging::Image result = job->make(cutOut, bitmap, source);
                tiles = imaging::TiledImage::materialize(ImageProcessingManager::boundedImage(result),
                                                         *processor.context());
            } catch (const std::exception& e) {
                failure = QString::fromStdString(e.what());
            }
        }
        return [&editor, job, tiles = std::move(tiles), failure, serial, token] {
            VisionPart& v = editor.vision();
            if (serial == v.cutOutJob) {
                v.isCutOutRunning = false;
                // Recomputed from preview rendering rather than cleared, so a preview still
                // rendering keeps the flag up.
                editor.isProcessing = editor.isRenderingPreview();
            }
            // A changed photo takes precedence, so droppedStatus is shown even when the job also
            // failed.
            if (!editor.isUnchanged(token)) {
                editor.statusText = job->droppedStatus;
            } else if (!tiles) {
                editor.statusText = failure;
            } else {
                // Kept for buffer-only jobs too; the paste reads it.
                v.lastCutOutImage = tiles->image();
                if (job->commits) {
                    editor.commitTiles(*tiles, true);
                    editor.resetAdjustmentsAfterCommit();
                }
                editor.statusText = job->successStatus;
            }
            if (job->whenDone) job->whenDone();
        };
    });
}

}  // namespace

void VisionOps::runCutOutAI(ImageEditorViewModel& editor, std::function<void()> whenDone) {
    // The AI cut-out is the magic cut-out at the cascade tolerance.
    runMagicCutOut(editor, CutOutManager::kCascadeTolerance, std::move(whenDone));
}

void VisionOps::runMagicCutOut(ImageEditorViewModel& editor, int tolerance, std::function<void()> whenDone) {
    auto job = std::make_shared<CutOutJob>();
    job->make = [tolerance](const CutOutManager& c, const QImage& bitmap, const imaging::Image& source) {
        return CutOutManager::applyMask(c.magicEraseMask(bitmap, tolerance), source);
    };
    job->busyStatus = QStringLiteral("Running Magic Eraser") + QChar(0x2026);
    job->successStatus = QStringLiteral("Cut Out ready \u2014 Paste onto Photo or Export PNG");
    job->droppedStatus = QStringLiteral("Cut Out dropped \u2014 the photo changed meanwhile");
    job->whenDone = std::move(whenDone);
    startCutOutJob(editor, job);
}

void VisionOps::copyCutOutToBuffer(ImageEditorViewModel& editor, std::function<void()> whenDone) {
    auto job = std::make_shared<CutOutJob>();
    job->make = [](const CutOutManager& c, const QImage& bitmap, const imaging::Image& source) {
        return CutOutManager::applyMask(c.subjectMask(bitmap), source);
    };
    job->successStatus = QStringLiteral("Cutout copied \u2014 open a photo and Paste Cutout");
    job->droppedStatus = QStringLiteral("Cutout copy dropped \u2014 the photo changed meanwhile");
    // A copy to the buffer does not change the photo.
    job->commits = false;
    job->whenDone = std::move(whenDone);
    startCutOutJob(editor, job);
}

void VisionOps::runFloodCutOut(ImageEditorViewModel& editor, QPointF atNormalized, int tolerance, std::function<void()> whenDone) {
    auto job = std::make_shared<CutOutJob>();
    job->make = [atNormalized, tolerance](const CutOutManager& c, const QImage& bitmap, const imaging::Image& source) {
        return CutOutManager::applyMask(c.floodEraseMask(bitmap, atNormalized, tolerance), source);
    };
    job->successStatus = QStringLiteral("Flood erase applied");
    job->droppedStatus = QStringLiteral("Flood erase dropped \u2014 the photo changed meanwhile");
    job->showsProcessing = false;
    job->whenDone = std::move(whenDone);
    startCutOutJob(editor, job);
}

void VisionOps::runRemoveBackground(ImageEditorViewModel& editor, std::function<void()> whenDone) {
    const VisionPart& v = editor.vision();
    // Both settings are read now; changing them meanwhile affects only the next removal.
    const bool solid = v.removeBackgroundUseSolidFill();
    // The fill is fixed here, before the job starts.
    const CutOutManager::BackgroundFill fill = solid
                                                   ? CutOutManager::BackgroundFill::solidColor(
                                                         v.removeBackgroundFillColor())
                                                   : CutOutManager::BackgroundFill::transparent();
    auto job = std::make_shared<CutOutJob>();
    job->make = [fill](const CutOutManager& c, const QImage& bitmap, const imaging::Image& source) {
        // The subject is cut out first, then the rest is filled transparent or with the solid
        // colour.
        return CutOutManager::withBackground(CutOutManager::applyMask(c.subjectMask(bitmap), source), fill);
    };
    job->busyStatus = QStringLiteral("Removing background") + QChar(0x2026);
    job->successStatus = solid ? QStringLiteral("Background replaced with solid color \u2014 Export PNG")
                               : QStringLiteral("Background removed (transparent) \u2014 Export PNG");
    job->droppedStatus = QStringLiteral("Background removal dropped \u2014 the photo changed meanwhile");
    job->whenDone = std::move(whenDone);
    startCutOutJob(editor, job);
}

// Rasterises the strokes, given in top-left normalised points, into a black grey mask the size of
// the photo. Painted areas are white. A commit job then applies that mask to the photo and keeps
// the result as the last cut-out.
void VisionOps::applyCutOutPaintMask(ImageEditorViewModel& editor, const std::vector<std::vector<QPointF>>& strokes,
                                     double brushRadiusNorm, bool keepInsideClosed, std::function<void()> whenDone) {
    const auto refuse = [&whenDone] {
        if (whenDone) whenDone();
    };
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) {
        editor.statusText = kOpenFirst;
        return refuse();
    }
    // Strokes that are all empty count as nothing painted.
    const bool painted = std::any_of(strokes.begin(), strokes.end(), [](const auto& s) { return !s.empty(); });
    if (!painted) {
        editor.statusText = QStringLiteral("Paint a mask first");
        return refuse();
    }
    const imaging::Rect e = source->extent();
    const int W = int(std::lround(e.width)), H = int(std::lround(e.height));
    // A photo under 2 px on a side is refused with no status text.
    if (W < 2 || H < 2) return refuse();
    QImage mask(W, H, QImage::Format_Grayscale8);
    if (mask.isNull()) return refuse();
    mask.fill(Qt::black);
    // A non-finite radius is treated as 0, so the 2 px minimum applies.
    const double radiusNorm = std::isfinite(brushRadiusNorm) ? brushRadiusNorm : 0.0;
    // A radius of 0.01 on a 1200 × 800 photo gives 8 px, so the pen is 16 px wide.
    const double r = std::max(radiusNorm * std::min(W, H), 2.0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::white, 2 * r, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::white);
        // Normalized points run from the top-left corner, as the bitmap's rows do.
        for (const std::vector<QPointF>& stroke : strokes) {
            if (stroke.empty()) continue;
            // A one-point path would leave no mark, so a single point is drawn as a filled disc of
            // radius r with the pen off.
            if (stroke.size() == 1) {
                const QPointF c(stroke[0].x() * W, stroke[0].y() * H);
                p.setPen(Qt::NoPen);
                p.drawEllipse(c, r, r);
                // The pen is restored for the next stroke.
                p.setPen(QPen(Qt::white, 2 * r, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                continue;
            }
            QPainterPath path(QPointF(stroke[0].x() * W, stroke[0].y() * H));
            for (std::size_t i = 1; i < stroke.size(); ++i) path.lineTo(stroke[i].x() * W, stroke[i].y() * H);
            // The winding rule fills the whole inside of a loop that crosses itself.
            path.setFillRule(Qt::WindingFill);
            // A stroke is closed when it has more than 3 points and its first and last points are
            // exactly equal.
            const bool closed = stroke.size() > 3 && stroke.front() == stroke.back();
            // Only closed strokes are filled, and only with keepInsideClosed; other strokes mark
            // just their width.
            p.setBrush(keepInsideClosed && closed ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
            p.drawPath(path);
            p.setBrush(Qt::white);
        }
    }
    // The painted mask fits the photo of this size; a photo of another size by the job's turn is left alone.
    const imaging::Image userMask = VisionBitmaps::maskFromGrey(mask);
    // Shared so the committed callback sees the image the recipe produced.
    auto cut = std::make_shared<imaging::Image>();
    CommitJob job;
    job.name = QStringLiteral("Mask Cut");
    job.recipe = [&editor, userMask, cut, e](const imaging::Image& source) -> std::optional<imaging::Image> {
        // The extent is compared exactly, since the mask was drawn for that size.
        if (source.extent() != e) {
            editor.statusText = QStringLiteral("Mask cut dropped \u2014 the photo changed meanwhile");
            return std::nullopt;
        }
        *cut = editor.vision().cutOut.applyUserMask(userMask, source);
        return *cut;
    };
    job.committed = [&editor, cut] {
        editor.vision().lastCutOutImage = *cut;
        editor.resetAdjustmentsAfterCommit();
        editor.statusText = QStringLiteral("Mask cut applied");
    };
    job.whenDone = std::move(whenDone);
    CommitJobs::start(editor, std::move(job));
}

// Scales the last cut-out so its width is scale × the photo's width, centres it at the normalised
// point and composites it over the photo. The checks run once up front and again in the recipe,
// against the photo the job finally gets.
void VisionOps::pasteCutOutOntoCurrent(ImageEditorViewModel& editor, QPointF at, double scale) {
    const std::optional<imaging::Image> base = editor.currentSourceImage();
    const OptionalImage cut = editor.vision().lastCutOutImage();
    if (!base || !cut) {
        editor.statusText = QStringLiteral("Run Cut Out AI first, then paste");
        return;
    }
    const imaging::Rect be = base->extent();
    const imaging::Rect ce = cut->extent();
    // A width of 1 or less counts as 1. For a 2000 px photo, a 500 px cut-out and scale 0.5, f = 2
    // and the pasted width is 1000.
    const double cutWidth = ce.width <= 1 ? 1 : ce.width;
    const double f = scale * be.width / cutWidth;
    // A zero, negative or non-finite f, or a non-finite point, is refused before any job is
    // queued.
    if (!std::isfinite(f) || !(f > 0) || !std::isfinite(at.x()) || !std::isfinite(at.y())) {
        editor.statusText = QStringLiteral("Paste not applied \u2014 scale or position out of range");
        return;
    }
    CommitJob job;
    job.name = QStringLiteral("Paste Cutout");
    job.recipe = [&editor, cut = *cut, at, scale, cutWidth](const imaging::Image& base) -> std::optional<imaging::Image> {
        const imaging::Rect be = base.extent();
        const double f = scale * be.width / cutWidth;
        if (!std::isfinite(f) || !(f > 0)) {
            editor.statusText = QStringLiteral("Paste not applied \u2014 scale or position out of range");
            return std::nullopt;
        }
        const imaging::Image scaled = cut.transformed(imaging::AffineTransform::scale(f, f));
        const imaging::Rect se = scaled.extent();
        // The point is measured from the extent's origin in the engine's y-up space, so at.y() of
        // 0 lands on the bottom edge.
        const double cx = be.x + at.x() * be.width, cy = be.y + at.y() * be.height;
        const imaging::Image placed = scaled.transformed(
            imaging::AffineTransform::translation(cx - se.width / 2 - se.x, cy - se.height / 2 - se.y));
        const imaging::Image result = placed.composited(base);
        const imaging::Rect re = result.extent();
        // The composite can reach past the photo and grow it, so its size is checked against the
        // side limit.
        if (!re.isFinite() || re.width > ImageProcessingManager::maxSide || re.height > ImageProcessingManager::maxSide) {
            editor.statusText =
                QStringLiteral("Paste not applied \u2014 the photo would be over 30000 pixels on a side");
            return std::nullopt;
        }
        return result;
    };
    job.committed = [&editor] { editor.statusText = QStringLiteral("Cutout pasted onto photo"); };
    CommitJobs::start(editor, std::move(job));
}
