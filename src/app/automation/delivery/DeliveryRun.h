#pragma once
// One delivery demonstration: its report lines, area flags and fail lists,
// the screenshots and fingerprints every step uses, and the report stage.
// Steps run one after another on the main thread; pauses go back to the
// event loop.

#include "app/automation/AutomationTarget.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class Clock;
class MainTask;

namespace DeliveryDemoRunner {

// The area flags, in the order the summary line prints them.
enum class Area {
    colorMenu, lightMenu, cutout, curves, mini, crop, fav, gif, upscale, layers, figures, ocr, library,
    removeBg, fonts, designGrid, draxel, ohv, grab, pixelmund, project, count
};
const char* label(Area area);

class DeliveryRun : public QObject {
public:
    using Next = std::function<void()>;
    using Step = void (*)(DeliveryRun& run, Next next);

    DeliveryRun(const AutomationTarget& app, QString outputDir, Clock& clock, std::vector<Step> steps);
    ~DeliveryRun() override;

    void start(std::function<void(bool passed)> done);

    const AutomationTarget app;
    const QString outputDir;

    // Appends to the report and writes the line to the log.
    void note(const QString& line);
    // The window as "ui-shots/<label>.png"; failures leave no file and no line.
    void snap(const QString& label);
    // Called with the label just before each shot is taken, for a caller that
    // needs to know what the window held at that moment.
    std::function<void(const QString& label)> beforeSnap;
    void pause(qint64 ms, Next then);
    QString path(const QString& name) const;

    std::array<bool, std::size_t(Area::count)> flags{};
    void set(Area area, bool value) { flags[std::size_t(area)] = value; }
    QStringList toolFails, effectFails, formatFails;
    // Set by the Pixelmund-class checks; read by the invert-selection check.
    int pixelmundChecksPassed = 0;

    // 3D model, GIF creator and upscale: the painting's width before
    // "Enhance to 4K", for the upscale check that follows it.
    double upscaleWidthBefore = 0;

    // The report's lines, summary and verdict (the report stage).
    QStringList reportLines() const { return lines_; }
    QString summaryLine() const;
    bool passed() const;

private:
    void runStep(std::size_t index);
    void finish();

    Clock& clock_;
    std::shared_ptr<MainTask> task_;
    std::vector<Step> steps_;
    std::function<void(bool)> done_;
    QStringList lines_;
};

// 64-bit FNV-1a over a 24 × 24 grid and five probe points, mixed with the
// size; empty for no picture.
QString pixelFingerprint(const QImage& image);
// Bytes of the file, 0 when it does not exist.
qint64 fileSize(const QString& path);

}  // namespace DeliveryDemoRunner
