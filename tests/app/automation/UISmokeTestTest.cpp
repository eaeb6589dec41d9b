/*
 * Checks the one-line report that UISmokeTest builds from a Measurements record, the pass verdict
 * that goes with it, and the image fingerprint helper. Each table case starts from allGood(),
 * changes one or two fields, and then compares both resultLine and passed against the expected
 * text and verdict. The expected lines set an order of precedence. An open failure reports only
 * the open state, path and status. Unchanged tools are named ahead of canvas checks. A canvas
 * failure puts its own flags in front of the full field list.
 */
#include "app/automation/UISmokeTest.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Builds a record in which every measured check succeeds. The fields in passFields follow from
// these values: toolsProbed 12 and toolCount 42 print as toolsProbed=12/42, and width 4000 by
// height 3000 print as size=4000x3000.
UISmokeTest::Measurements allGood() {
    UISmokeTest::Measurements m;
    m.samplePath = QStringLiteral("/pics/sample.png");
    m.opened = true;
    m.previewPresent = true;
    m.status = QStringLiteral("Opened sample.png");
    m.width = 4000;
    m.height = 3000;
    m.paintStrokeChanged = true;
    m.paletteClosed = true;
    m.toolsProbed = 12;
    m.toolCount = 42;
    m.textImpact = true;
    m.zoom = 12;
    m.outsideOK = m.expandOK = m.studioOK = m.grokOK = m.printOK = true;
    return m;
}

// These are the fields expected after the verdict word when nothing fails. The cases build their
// expected lines from this text by replacing one field, so the field order and wording are set in
// one place.
const char* const passFields =
    "opened=sample.png preview=true size=4000x3000 paintStroke=1 paletteClosed=true toolsProbed=12/42 textImpact=true "
    "zoom=12 expand=true studioProjects=true grok=true printAPI=true";

}  // namespace

TEST(UISmokeTest, ResultLineReportsWhatWasMeasured) {
    using M = UISmokeTest::Measurements;
    // Each row holds a label for failure messages, a function that edits the all-good record, the
    // expected line without its newline, and the expected verdict.
    struct Case {
        const char* name;
        void (*change)(M&);
        QString line;
        bool passed;
    };
    const QString fields = QString::fromLatin1(passFields);
    const Case cases[] = {
        {"all measured true", [](M&) {}, "UI_SMOKE_PASS " + fields, true},
        {"open failed",
         [](M& m) {
             // When opened is false, the expected line drops every other field and shows the full
             // path and the status text instead.
             m.opened = false;
             m.previewPresent = false;
             m.status = "Could not open sample.png";
         },
         "UI_SMOKE_FAIL opened=false preview=false path=/pics/sample.png status=Could not open sample.png", false},
        {"opened without preview", [](M& m) { m.previewPresent = false; },
         "UI_SMOKE_FAIL opened=true preview=false path=/pics/sample.png status=Opened sample.png", false},
        {"tools unchanged outrank canvas",
         [](M& m) {
             // Zoom 1 also fails the canvas check, yet the expected line names only the unchanged
             // tools. The tools failure is therefore reported ahead of any canvas problem, while
             // the field list still shows zoom=1.
             m.toolsUnchanged = {"paint", "liquify"};
             m.zoom = 1;
         },
         "UI_SMOKE_FAIL toolsUnchanged=paint,liquify " +
             QString(fields).replace("zoom=12", "zoom=1"),
         false},
        {"canvas", [](M& m) { m.expandOK = false; },
         "UI_SMOKE_FAIL canvas zoomOK=true outsideOK=true expandOK=false studioOK=true grokOK=true " +
             QString::fromLatin1(passFields).replace("expand=true", "expand=false"),
         false},
        {"zoom truncated and checked", [](M& m) { m.zoom = 7.9; },
         "UI_SMOKE_FAIL canvas zoomOK=false outsideOK=true expandOK=true studioOK=true grokOK=true " +
             QString::fromLatin1(passFields).replace("zoom=12", "zoom=7"),
         false},
        // Fields the original pass line wrote as constants are measured and can fail.
        {"stroke changed nothing", [](M& m) { m.paintStrokeChanged = false; },
         "UI_SMOKE_FAIL " + QString::fromLatin1(passFields).replace("paintStroke=1", "paintStroke=0"), false},
        {"palette left open", [](M& m) { m.paletteClosed = false; },
         "UI_SMOKE_FAIL " + QString::fromLatin1(passFields).replace("paletteClosed=true", "paletteClosed=false"), false},
        {"text font lost", [](M& m) { m.textImpact = false; },
         "UI_SMOKE_FAIL " + QString::fromLatin1(passFields).replace("textImpact=true", "textImpact=false"), false},
        {"printing unavailable", [](M& m) { m.printOK = false; },
         "UI_SMOKE_FAIL " + QString::fromLatin1(passFields).replace("printAPI=true", "printAPI=false"), false},
        {"probes cut short", [](M& m) { m.toolsProbed = 3; },
         "UI_SMOKE_FAIL " + QString::fromLatin1(passFields).replace("toolsProbed=12/42", "toolsProbed=3/42"), false},
    };
    for (const Case& c : cases) {
        M m = allGood();
        c.change(m);
        // The table stores lines without their ending, so a newline is appended here before
        // comparing with resultLine.
        EXPECT_EQ(UISmokeTest::resultLine(m), c.line + "\n") << c.name;
        // The line and the verdict are checked separately, so a case whose text matches but whose
        // verdict differs still fails.
        EXPECT_EQ(UISmokeTest::passed(m), c.passed) << c.name;
    }
}

TEST(UISmokeTest, ResultIsOneLineWhateverTheStatusHolds) {
    UISmokeTest::Measurements m;
    m.samplePath = "/pics/a.png";
    // The status carries an embedded newline that must not split the report.
    m.status = "Could not open\na.png";
    const QString line = UISmokeTest::resultLine(m);
    // A single newline that is also the last character shows that the newline inside the status
    // did not reach the output as a line break.
    EXPECT_EQ(line.count('\n'), 1);
    EXPECT_TRUE(line.endsWith('\n'));
}

TEST(UISmokeTest, FingerprintCoversTheWholePicture) {
    QImage a(300, 200, QImage::Format_RGBA8888);
    a.fill(Qt::gray);
    QImage b = a.copy();
    b.setPixelColor(299, 199, Qt::red);  // the very last pixel, far past any leading bytes
    QImage c = a.copy(0, 0, 200, 300);   // same bytes count, other shape
    // The copy is refilled grey, so it matches a in colour and byte count and differs only in
    // width and height. The copied rectangle runs past the bottom edge of a.
    c.fill(Qt::gray);
    // A deep copy must give the same fingerprint, so the value depends on pixels and shape, not on
    // which QImage holds them.
    EXPECT_EQ(UISmokeTest::fingerprint(a), UISmokeTest::fingerprint(a.copy()));
    EXPECT_NE(UISmokeTest::fingerprint(a), UISmokeTest::fingerprint(b));
    EXPECT_NE(UISmokeTest::fingerprint(a), UISmokeTest::fingerprint(c));
    // A null image yields an empty fingerprint.
    EXPECT_TRUE(UISmokeTest::fingerprint(QImage()).isEmpty());
}
