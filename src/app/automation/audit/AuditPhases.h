#pragma once
// The self-audit's phases, in run order.

#include "app/automation/audit/AuditRun.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <utility>
#include <vector>

struct BatteryTraySpec;
struct VectorDocument;
enum class DraxelToolboxTool;
enum class FilterPreset;
enum class StudioTool;
enum class EditorBrushTool;

namespace UIAuditRunner {

// The sample's open, the module walk and the editor category walk.
void openingAndWalks(AuditRun& run, AuditRun::Next next);
// Each of the 42 studio tools driven once without the pointer.
void studioToolProbes(AuditRun& run, AuditRun::Next next);
// One studio tool, the `index`th, probed on a fresh copy of the sample and judged by its own effect.
void probeStudioTool(AuditRun& run, StudioTool tool, int index, AuditRun::Next next);
// Where the tool probe of tool `index` acts, in image pixels.
QPointF toolProbePoint(int index, QSizeF imageSize);
// One dab per editor brush, then a continuous paint stroke.
void brushProbes(AuditRun& run, AuditRun::Next next);
// One editor brush, the `index`th, dabbed once on a fresh copy of the sample and judged by its own effect.
void probeEditorBrush(AuditRun& run, EditorBrushTool brush, int index, AuditRun::Next next);
// The twelve points of the paint stroke, in image pixels, both ends included.
std::vector<QPointF> paintStrokePoints(QSizeF imageSize);
// The filter presets, then every photo frame but none.
void filterAndFrameProbes(AuditRun& run, AuditRun::Next next);
// A filter row passes when its preset is the one selected and, but for the
// original, the preview's pixels changed.
bool filterRowPasses(FilterPreset preset, FilterPreset selected, bool pixelsChanged);
// Colour sliders, Magic Color, HDR, film looks and light settings.
void colourFilmAndLightProbes(AuditRun& run, AuditRun::Next next);
// The values the light probe `index` (0…11) writes.
struct LightSetting {
    double exposure, highlights, temperature;
};
LightSetting lightSetting(int index);
// Rotate, flips, resize and crop of the whole photo.
void editTransformProbes(AuditRun& run, AuditRun::Next next);
// The long edge the resize probe asks for.
double resizeProbeTarget(QSizeF imageSize);
// A text layer placed, turned, flipped, duplicated, filled with photo details and merged.
void textLayerProbes(AuditRun& run, AuditRun::Next next);
// Counted and cut in user-perceived characters.
qsizetype characterCount(const QString& text);
QString lastCharacters(const QString& text, qsizetype count);
// The first library sticker placed as a layer, then turned, enlarged and flipped.
void stickerLayerProbes(AuditRun& run, AuditRun::Next next);
// The cut-out, collage, combine, GIF and batch engines, and their modules shown.
void moduleEngineProbes(AuditRun& run, AuditRun::Next next);
// The one-file batch run into "batch-out", shown on the batch module with its
// file and ending, then the clean reopen.
void batchProbe(AuditRun& run, AuditRun::Next next);
// Whether the cut-out row passes: a cut-out picture was made and the status does not say none was found.
bool cutOutStatusPasses(const QString& status, bool hasCutOutImage);
// Undo and redo, compare and view modes, copy and info, menu actions and the file paths.
void historyViewMenuAndFileProbes(AuditRun& run, AuditRun::Next next);
// A blank raster canvas, then the design page, its tool sweep and laser files.
void blankCanvasAndDesignProbes(AuditRun& run, AuditRun::Next next);
// FNV-1a over the objects' summary text, lower-case hexadecimal.
QString designFingerprint(const VectorDocument& document);
// The sweep's verdict on one tool from its action tag and whether the page changed.
std::pair<bool, QString> judgeDesignTool(DraxelToolboxTool tool, const QString& actionTag, bool mutated);
// The wire rubber-band check: the part moved and an end of the wire moved with it.
bool rubberBandFollowed(const QRectF& partBefore, const QRectF& partAfter, const QList<QPointF>& wireBefore,
                        const QList<QPointF>& wireAfter);
// The circuit workbench: simulations, a wired move, every part, the compact board.
void circuitWorkbenchProbes(AuditRun& run, AuditRun::Next next);
// Where part n of the workbench row goes: two rows of eight, 30 points apart.
QPointF workbenchPartPosition(int n);
// The 3D studio: tray, primitives, selection, picks, cameras, switches,
// flattenings, the pocket arithmetic and the laser files of the tray.
void studio3DProbes(AuditRun& run, AuditRun::Next next);
// The AA tray of one pocket whose width the precision row checks.
BatteryTraySpec precisionTray();
// Whether a pocket width is 15.35 mm within 0.0001 mm, and the row's detail.
std::pair<bool, QString> pocketPrecision(double widthMM);
// A laser file passes when it reads back as its kind; the detail names it, its size and what was read.
std::pair<bool, QString> exportedFileCheck(const QString& path);
// Every output kind written and checked, the tray chain, the print lab and formats screens.
void formatsAndPrintProbes(AuditRun& run, AuditRun::Next next);

// Every phase, in run order.
const std::vector<AuditRun::Phase>& phases();

}  // namespace UIAuditRunner
