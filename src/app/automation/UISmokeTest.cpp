#include "app/automation/UISmokeTest.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/text/TextFontResolver.h"

#include "app/generation/ops/GrokImagineAPI.h"
#include "app/core/AppSettings.h"
#include "app/automation/AutomationTarget.h"
#include "app/core/registry/CommandIDs.h"
#include "app/core/ShellRequests.h"
#include "app/core/registry/AppRegistries.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/output/PhotoPrinter.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/text/TextOverlaySettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QStandardPaths>

#include <cstdio>

namespace UISmokeTest {

namespace {

QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

QString fields(const Measurements& m) {
    return QStringLiteral("opened=%1 preview=%2 size=%3x%4 paintStroke=%5 paletteClosed=%6 toolsProbed=%7/%8 "
                          "textImpact=%9 zoom=%10 expand=%11 studioProjects=%12 grok=%13 printAPI=%14")
        .arg(QFileInfo(m.samplePath).fileName(), flag(m.previewPresent))
        .arg(m.width)
        .arg(m.height)
        .arg(m.paintStrokeChanged ? 1 : 0)
        .arg(flag(m.paletteClosed))
        .arg(m.toolsProbed)
        .arg(m.toolCount)
        .arg(flag(m.textImpact))
        .arg(qint64(m.zoom))  // truncated toward zero
        .arg(flag(m.expandOK), flag(m.studioOK), flag(m.grokOK), flag(m.printOK));
}

bool canvasOK(const Measurements& m) { return m.zoomOK() && m.outsideOK && m.expandOK && m.studioOK && m.grokOK; }

bool otherFieldsOK(const Measurements& m) {
    return m.previewPresent && m.width > 0 && m.height > 0 && m.paintStrokeChanged && m.paletteClosed &&
           m.toolsProbed == int(probeTools().size()) && m.textImpact && m.printOK;
}

}  // namespace

const QStringList& probeTools() {
    static const QStringList tools{
        QStringLiteral("paint"),   QStringLiteral("paintBucket"), QStringLiteral("adjustColor"), QStringLiteral("sharpen"),
        QStringLiteral("blur"),    QStringLiteral("bloom"),       QStringLiteral("mosaic"),      QStringLiteral("spotHealing"),
        QStringLiteral("cloneStamp"), QStringLiteral("redEye"),   QStringLiteral("liquify"),     QStringLiteral("eraser"),
    };
    return tools;
}

bool passed(const Measurements& m) {
    return m.opened && m.previewPresent && m.toolsUnchanged.isEmpty() && canvasOK(m) && otherFieldsOK(m);
}

QString resultLine(const Measurements& m) {
    QString line;
    if (!m.opened || !m.previewPresent) {
        line = QStringLiteral("UI_SMOKE_FAIL opened=%1 preview=%2 path=%3 status=%4")
                   .arg(flag(m.opened), flag(m.previewPresent), m.samplePath, m.status);
    } else if (!m.toolsUnchanged.isEmpty()) {
        line = QStringLiteral("UI_SMOKE_FAIL toolsUnchanged=%1 %2").arg(m.toolsUnchanged.join(QLatin1Char(',')), fields(m));
    } else if (!canvasOK(m)) {
        line = QStringLiteral("UI_SMOKE_FAIL canvas zoomOK=%1 outsideOK=%2 expandOK=%3 studioOK=%4 grokOK=%5 %6")
                   .arg(flag(m.zoomOK()), flag(m.outsideOK), flag(m.expandOK), flag(m.studioOK), flag(m.grokOK), fields(m));
    } else {
        line = (otherFieldsOK(m) ? QStringLiteral("UI_SMOKE_PASS ") : QStringLiteral("UI_SMOKE_FAIL ")) + fields(m);
    }
    // One line, whatever the status text or path hold.
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line + QLatin1Char('\n');
}

QByteArray fingerprint(const QImage& picture) {
    if (picture.isNull()) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qint32 header[3] = {picture.width(), picture.height(), qint32(picture.format())};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(header), sizeof header));
    // Row by row: the padding at the end of a scan line is not part of the picture.
    const qsizetype rowBytes = (qsizetype(picture.width()) * picture.depth() + 7) / 8;
    for (int y = 0; y < picture.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(picture.constScanLine(y)), rowBytes));
    return hash.result();
}

QString cacheResultFilePath() {
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) cache = QDir::home().filePath(QStringLiteral(".cache"));
    return QDir(cache).filePath(QStringLiteral("QuilmarStudio/") + QLatin1String(resultFileName));
}

namespace {

QByteArray previewFingerprint(const ImageEditorViewModel& editor) {
    const OptionalBitmap& preview = editor.previewImage();
    return preview ? fingerprint(*preview) : QByteArray();
}

// The photo's own pixels (not the preview, which also follows the
// adjustments), rendered in full and fingerprinted.
QByteArray workingFingerprint(const ImageEditorViewModel& editor) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source || source->isEmpty()) return {};
    const PixelBuffer pixels = editor.processor.context()->render(*source, source->extent(), PixelBuffer::Format::RGBA8);
    if (pixels.data.empty()) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qint32 size[2] = {pixels.width, pixels.height};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(size), sizeof size));
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(pixels.data.data()), qsizetype(pixels.data.size())));
    return hash.result();
}

// Whether the editor's print path works: its print operation, with the
// dialog answered by "print to a PDF file" in the private temporary folder,
// reached through the Print command as the menu reaches it.
bool printPathWorks(const AutomationTarget& app) {
    ImageEditorViewModel& editor = *app.editorScreen.editor;
    const QString page = Folders::makeTemporaryFile(QStringLiteral("smoke-print-"), QStringLiteral(".pdf"));
    if (page.isEmpty()) return false;
    PhotoPrinter::setDialogRunner([&page](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(page);
        return true;
    });
    const QString statusBefore = editor.statusText();
    app.registries.commands.run(CommandID::print);
    PhotoPrinter::setDialogRunner({});
    editor.waitUntilIdle();  // the job runs on a worker
    const bool sent = editor.statusText() == QLatin1String("Sent to printer / PDF");
    editor.statusText = statusBefore;
    QFile pdf(page);
    const bool written = pdf.open(QIODevice::ReadOnly) && pdf.read(5) == "%PDF-";
    pdf.close();
    QFile::remove(page);
    return sent && written;
}

Measurements measure(const AutomationTarget& app, const QString& samplePath) {
    Measurements m;
    m.samplePath = samplePath;
    m.toolCount = int(allCases<StudioTool>().size());
    ImageEditorViewModel& editor = *app.editorScreen.editor;
    const QUrl sample = QUrl::fromLocalFile(samplePath);

    // Opening, as every other way of opening a photo does (decoding and
    // rendering run on workers: wait for them)
    app.shell.openImage(sample);
    editor.waitUntilIdle();
    m.opened = editor.hasImage();
    m.status = editor.statusText();
    m.previewPresent = editor.previewImage().has_value();
    if (!m.opened || !m.previewPresent) return m;

    // The first stroke, over a contrast change
    editor.adjustments.mutate([](ColorAdjustments& a) { a.contrast = 1.15; });
    app.editorScreen.selectTool(StudioTool::paint);
    m.paletteClosed = !app.editorScreen.showToolsPalette();
    const QSizeF size = editor.imagePixelSize();
    m.width = int(size.width());
    m.height = int(size.height());
    const double w = size.width(), h = size.height();
    const QByteArray beforeStroke = workingFingerprint(editor);
    BrushOps::beginBrushStroke(editor);
    for (int k = 0; k <= 7; ++k) BrushOps::applyBrush(editor, QPointF(w * (0.2 + k * (0.4 / 7)), h * 0.4));
    BrushOps::endBrushStroke(editor);
    editor.waitUntilIdle();
    m.paintStrokeChanged = workingFingerprint(editor) != beforeStroke;

    // One dab of each probe tool on a fresh copy of the sample
    for (const QString& raw : probeTools()) {
        app.shell.openImage(sample);
        editor.waitUntilIdle();
        const std::optional<StudioTool> tool = fromRaw<StudioTool>(raw);
        if (tool) app.editorScreen.selectTool(*tool);
        const QByteArray before = previewFingerprint(editor);
        editor.brush().brushRadius = 36.0;
        if (tool == StudioTool::cloneStamp) {
            editor.brush().cloneSourcePoint = QPointF(w * 0.2, h * 0.25);
            BrushOps::beginBrushStroke(editor);
            BrushOps::applyBrush(editor, QPointF(w * 0.55, h * 0.45));
            BrushOps::endBrushStroke(editor);
        } else {
            BrushOps::applyBrush(editor, QPointF(w * 0.4, h * 0.4));
        }
        editor.waitUntilIdle();
        ++m.toolsProbed;
        if (previewFingerprint(editor) == before) m.toolsUnchanged << raw;
    }

    // Text: the live text becomes a layer that keeps the name "Impact" while
    // the installed stand-in draws it.
    editor.text().textOverlay.mutate([](TextOverlaySettings& t) { t.fontName = QStringLiteral("Impact"); });
    TextLayerOps::placeLiveTextLayer(editor);
    const std::optional<ResolvedFont> impact = TextFontResolver::shared().named(QStringLiteral("Impact"));
    m.textImpact = editor.text().activeTextLayer().has_value() &&
                   editor.text().activeTextLayer()->fontName == QLatin1String("Impact") && impact &&
                   !impact->isFallback;

    // Canvas zoom and pan
    app.editorScreen.zoomScale = 12.0;
    app.editorScreen.canvasPanOffset = QSizeF(40, -30);
    m.zoom = app.editorScreen.zoomScale();

    // An image layer to the right of the canvas, then the canvas grown to hold it.
    const QImage layerPicture(samplePath);
    if (!layerPicture.isNull()) LayerOps::addImageLayer(editor, layerPicture, QPointF(1.35, 0.5), 0.22);
    m.outsideOK = !editor.layers().imageLayers().empty() && editor.layers().imageLayers().back().positionX > 1.0;
    const double widthBefore = editor.imagePixelSize().width();
    LayerOps::expandCanvasToFitLayers(editor, true);
    editor.waitUntilIdle();  // the growth lands from a worker
    const double widthAfter = editor.imagePixelSize().width();
    // With a layer outside, the canvas must have grown; staying as wide is no pass.
    m.expandOK = m.outsideOK && widthAfter > widthBefore;
    app.editorScreen.resetZoom();

    m.studioOK = QFileInfo::exists(AppSettings::ensureStudioProjectsFolder().toLocalFile());
    m.grokOK = !app.grok.statusText().isEmpty();
    m.printOK = printPathWorks(app);
    return m;
}

}  // namespace

Result run(const AutomationTarget& app, const QString& samplePath) {
    Result result;
    const Measurements m = measure(app, samplePath);
    result.line = resultLine(m);
    result.passed = passed(m);
    const QByteArray bytes = result.line.toUtf8();
    // The cache folder is ours to create; the sample's folder is not (when it
    // is missing, that write fails). A failed write is no verdict of the test.
    const QString cacheFile = cacheResultFilePath();
    QDir().mkpath(QFileInfo(cacheFile).path());
    for (const QString& target : {cacheFile, QFileInfo(samplePath).dir().filePath(QLatin1String(resultFileName))})
        if (FileOps::writeFileAtomically(target, bytes)) result.writtenFiles << target;
    std::fputs(bytes.constData(), stderr);
    std::fflush(stderr);
    return result;
}

}  // namespace UISmokeTest
