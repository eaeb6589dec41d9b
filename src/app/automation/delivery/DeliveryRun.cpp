/*
 * Runs the demonstration's steps in sequence and owns the state they share: report lines, area
 * flags, fail lists and the task every pause sleeps on. start prepares the output folders and the
 * report's title line. runStep then calls each step with a continuation that starts the next one.
 * After the last step, finish writes DELIVERY-REPORT.txt and hands the verdict to the caller. The
 * picture fingerprint and file-size helpers used by the steps live here too.
 */
#include "app/automation/delivery/DeliveryRun.h"
#include "app/automation/AutomationPace.h"

#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditReport.h"
#include "app/core/AppSettings.h"
#include "app/editor/looks/LooksPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/system/FileOps.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/MainTask.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace DeliveryDemoRunner {

const char* label(Area area) {
    // Indexed by Area, so the strings must stay in the enum's order; there is one label per area,
    // 21 in all.
    static const char* const labels[] = {
        "colorMenuOK", "lightMenuOK", "cutoutOK",  "curvesOK", "miniOK",      "cropOK",    "favOK",
        "gifOK",       "upscaleOK",   "layersOK",  "figuresOK", "ocrOK",      "libraryOK", "removeBgOK",
        "fontsOK",     "designGridOK", "draxelOK", "ohvOK",    "grabOK",      "pixelmundOK", "projectOK",
    };
    return labels[std::size_t(area)];
}

DeliveryRun::DeliveryRun(const AutomationTarget& target, QString output, Clock& clock, std::vector<Step> steps)
    : app(target), outputDir(std::move(output)), clock_(clock), task_(MainTask::create(clock, this)),
      steps_(std::move(steps)) {}

// Every pause sleeps on task_ with a callback that reaches back into this run; the destructor
// cancels that task.
DeliveryRun::~DeliveryRun() { task_->cancel(); }

void DeliveryRun::start(std::function<void(bool)> done) {
    done_ = std::move(done);
    // The setting is written to the user defaults once per start, and finish does not put it back.
    UserDefaults::standard().setBool(QString::fromLatin1(AppSettings::Key::confirmBeforeFlatten), false);
    // The empty entry creates outputDir itself; ui-shots is the folder snap writes into.
    for (const char* sub : {"", "ui-shots", "formats"}) QDir().mkpath(QDir(outputDir).filePath(QString::fromLatin1(sub)));
    lines_ = {QStringLiteral("Quilmar Studio \u2014 LIVE DELIVERY ") + UIAuditRunner::isoTimestampNow()};
    UIAuditRunner::raiseFrontWindow();
    // Step 0 starts only after a 400 ms paced wait that follows raising the window.
    pause(400, [this] { runStep(0); });
}

void DeliveryRun::note(const QString& line) {
    lines_ << line;
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

void DeliveryRun::snap(const QString& name) {
    if (beforeSnap) beforeSnap(name);
    UIAuditRunner::captureMainWindow(QDir(outputDir).filePath(QStringLiteral("ui-shots/") + name + QStringLiteral(".png")));
}

void DeliveryRun::pause(qint64 ms, Next then) {
    // The sleep's bool result is dropped, so then runs whatever the sleep reports.
    task_->sleep(pacedWait(ms), [then = std::move(then)](bool) { then(); });
}

QString DeliveryRun::path(const QString& name) const { return QDir(outputDir).filePath(name); }

void DeliveryRun::runStep(std::size_t index) {
    // Past the last step, finish runs; with an empty step list it runs straight after the wait in
    // start.
    if (index >= steps_.size()) return finish();
    // Each step must call next once for the run to continue; a step that never calls it leaves
    // finish and the done callback unrun.
    steps_[index](*this, [this, index] { runStep(index + 1); });
}

QString DeliveryRun::summaryLine() const {
    QStringList parts;
    // Prints each flag by its label, e.g. "colorMenuOK=true lightMenuOK=false ...", followed by
    // the title of the editor's selected frame.
    for (std::size_t i = 0; i < flags.size(); ++i)
        parts << QString::fromLatin1(label(Area(i))) + (flags[i] ? QStringLiteral("=true") : QStringLiteral("=false"));
    return parts.join(QLatin1Char(' ')) + QStringLiteral(" frame=") + title(app.editorScreen.editor->looks().selectedFrame());
}

bool DeliveryRun::passed() const {
    // flags start all false, so any area whose step never sets it makes the run partial even when
    // all three fail lists are empty.
    return toolFails.isEmpty() && effectFails.isEmpty() && formatFails.isEmpty() &&
           std::all_of(flags.begin(), flags.end(), [](bool f) { return f; });
}

void DeliveryRun::finish() {
    const bool pass = passed();
    lines_ << summaryLine()
           << QStringLiteral("menus: COLOR \u00B7 FILM \u00B7 LIGHT \u00B7 FRAME \u00B7 TEXT \u00B7 FIGURE \u00B7 Crop \u00B7 "
                             "Favorites \u00B7 Cut Out \u00B7 GIF A\u2013Z \u00B7 Upscale 4K \u00B7 Library \u00B7 Grab Photos "
                             "\u00B7 Remove BG \u00B7 Fonts \u00B7 Design grid \u00B7 Draxel Design \u00B7 Ohmvale \u00B7 "
                             "Pixelmund marquee/dodge \u00B7 Project package")
           << QString() << QStringLiteral("OUTPUTS in ") + outputDir
           << QStringLiteral("toolFails=%1 effectFails=%2 formatFails=%3")
                  .arg(toolFails.size())
                  .arg(effectFails.size())
                  .arg(formatFails.size())
           << (pass ? QStringLiteral("DELIVERY_PASS") : QStringLiteral("DELIVERY_PARTIAL"));
    const QString report = path(QStringLiteral("DELIVERY-REPORT.txt"));
    FileOps::writeFileAtomically(report, lines_.join(QLatin1Char('\n')).toUtf8());
    // Noted after the file was written, so this line reaches the log and lines_ but not the
    // report.
    note(QStringLiteral("DONE \u2192 ") + report);
    app.editorScreen.editor->statusText = pass ? QStringLiteral("Delivery demo complete \u2014 cutout/formats/menus proven")
                                               : QStringLiteral("Delivery partial \u2014 see report");
    // The callback gets the same verdict that chose DELIVERY_PASS or DELIVERY_PARTIAL.
    if (done_) done_(pass);
}

QString pixelFingerprint(const QImage& source) {
    // A null or zero-sized image gives an empty string rather than a hash.
    if (source.isNull() || source.width() < 1 || source.height() < 1) return {};
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const quint64 W = quint64(image.width()), H = quint64(image.height());
    constexpr quint64 prime = 0x100000001b3ULL;
    quint64 hash = 0xcbf29ce484222325ULL;
    // j and i run from 0 to 23, so there are 24 samples per axis spread from the first row or
    // column to the last.
    for (quint64 j = 0; j <= 23; ++j)
        for (quint64 i = 0; i <= 23; ++i) {
            // Example: H = 100 gives rows 0, 4, 8, … with j = 23 landing on 99; when H is 1 every
            // sample is row 0.
            const quint64 y = std::min(j * (H - 1) / 23, H - 1), x = std::min(i * (W - 1) / 23, W - 1);
            const QRgb c = image.pixel(int(x), int(y));
            const quint64 rgba = (quint64(qRed(c)) << 24) | (quint64(qGreen(c)) << 16) | (quint64(qBlue(c)) << 8) |
                                 quint64(qAlpha(c));
            // Each sample folds in its position as well as its RGBA, so equal colours at different
            // spots hash differently.
            hash = (hash ^ (x + 131 * y + rgba)) * prime;
        }
    // Five fixed fractions of the size add single-pixel probes, in RGB only; for example W = 200
    // puts the first probe at x = 60.
    const double probes[][2] = {{0.30, 0.45}, {0.70, 0.45}, {0.40, 0.40}, {0.55, 0.55}, {0.25, 0.35}};
    for (const auto& p : probes) {
        const int x = std::clamp(int(p[0] * double(W)), 0, int(W) - 1);
        const int y = std::clamp(int(p[1] * double(H)), 0, int(H) - 1);
        const QRgb c = image.pixel(x, y);
        hash = (hash ^ ((quint64(qRed(c)) << 16) | (quint64(qGreen(c)) << 8) | quint64(qBlue(c)))) * prime;
    }
    // Mixing in the height and width keeps apart pictures of different sizes whose samples happen
    // to match.
    const quint64 value = (H * 0xc2b2ae3d27d4eb4fULL) ^ (W * 0x9e3779b97f4a7c15ULL) ^ hash;
    return QString::number(value, 16);
}

qint64 fileSize(const QString& path) {
    const QFileInfo info(path);
    // A missing file and an empty file both give 0.
    return info.exists() ? info.size() : 0;
}

}  // namespace DeliveryDemoRunner
