#pragma once
// The launch smoke test ("--ui-smoke <sample>"): opens the sample in the
// editor, paints, probes twelve tools, places text, checks zoom, an image
// layer outside the canvas, canvas expansion, the projects folder, the image
// generation client and printing, and writes one verdict line to
// "ravu-ui-smoke-result.txt" (in the program's cache folder and beside the
// sample). Every field of the line is what the run measured.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct AutomationTarget;
class QImage;

namespace UISmokeTest {

inline constexpr char resultFileName[] = "ravu-ui-smoke-result.txt";

// The probed tools, by raw value, in probe order.
const QStringList& probeTools();

struct Measurements {
    // Opening
    QString samplePath;
    bool opened = false;
    bool previewPresent = false;
    QString status;  // the editor's status text after the open
    // Painting
    int width = 0;  // pixel size when the first stroke starts
    int height = 0;
    bool paintStrokeChanged = false;  // the first stroke changed the picture
    bool paletteClosed = false;       // selecting a tool left the tools palette closed
    // Probes: tools whose dab left the whole preview unchanged, in probe order
    QStringList toolsUnchanged;
    int toolsProbed = 0;  // probes run
    int toolCount = 0;    // tools the editor has
    bool textImpact = false;
    // Canvas
    double zoom = 0;  // zoom read back after asking for 12
    bool outsideOK = false;
    bool expandOK = false;
    bool studioOK = false;
    bool grokOK = false;
    bool printOK = false;

    bool zoomOK() const { return zoom > 8; }
};

// The verdict line, ending in a line feed. Forms, first that applies:
//   "UI_SMOKE_FAIL opened=… preview=… path=… status=…"        (no picture to test)
//   "UI_SMOKE_FAIL toolsUnchanged=a,b <fields>"                 (a probe changed nothing)
//   "UI_SMOKE_FAIL canvas zoomOK=… outsideOK=… expandOK=… studioOK=… grokOK=… <fields>"
//   "UI_SMOKE_FAIL <fields>"                                    (any other field false)
//   "UI_SMOKE_PASS <fields>"
// where <fields> is "opened=<file name> preview=true size=WxH paintStroke=0|1
// paletteClosed=… toolsProbed=<probes run>/<tool count> textImpact=… zoom=Z
// expand=… studioProjects=… grok=… printAPI=…".
QString resultLine(const Measurements& m);
bool passed(const Measurements& m);

// Whole-picture fingerprint of an 8-bit picture (size, format and every
// pixel); empty for a null picture.
QByteArray fingerprint(const QImage& picture);

struct Result {
    QString line;
    bool passed = false;
    QStringList writtenFiles;  // result files that were written
};

// Runs the test on the program's root state object without waiting in
// between, writes the result files and logs the line. It does not quit.
Result run(const AutomationTarget& app, const QString& samplePath);

// The result file in the program's own cache folder.
QString cacheResultFilePath();

}  // namespace UISmokeTest
