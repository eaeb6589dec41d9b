#include "app/UISmokeTest.h"

#include "app/Models/AppSettings.h"
#include "app/ViewModels/AppViewModel.h"
#include "app/ViewModels/ImageEditorViewModel.h"
#include "platform/system/FileOps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>

#include <cstdio>

namespace UISmokeTest {

namespace {

QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

QString fields(const Measurements& m) {
    const int changed = m.toolsProbed - int(m.toolsUnchanged.size());
    return QStringLiteral("opened=%1 preview=%2 size=%3x%4 paintStroke=%5 paletteClosed=%6 toolsProbed=%7/%8 "
                          "textImpact=%9 zoom=%10 expand=%11 studioProjects=%12 grok=%13 printAPI=%14")
        .arg(QFileInfo(m.samplePath).fileName(), flag(m.previewPresent))
        .arg(m.width)
        .arg(m.height)
        .arg(m.paintStrokeChanged ? 1 : 0)
        .arg(flag(m.paletteClosed))
        .arg(changed)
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

Measurements measure(AppViewModel& app, const QString& samplePath) {
    Measurements m;
    m.samplePath = samplePath;
    ImageEditorViewModel& editor = *app.editor;
    m.opened = editor.openImage(QUrl::fromLocalFile(samplePath));
    app.selectedModule = AppModule::editor;
    m.status = editor.statusText();
    // The editor does not show a preview picture yet, so there is nothing
    // further to measure: the run ends at the opening.
    m.previewPresent = false;
    return m;
}

}  // namespace

Result run(AppViewModel& appModel, const QString& samplePath) {
    Result result;
    const Measurements m = measure(appModel, samplePath);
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
