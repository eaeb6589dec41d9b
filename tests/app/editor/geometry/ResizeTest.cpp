// Resize: the long edge to a number of pixels, directly and through the dialog.
#include "GeometryTestSupport.h"

#include "TestPaths.h"
#include "app/editor/geometry/ResizeDialog.h"
#include "app/editor/geometry/GeometryOperations.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

using namespace GeometryTestSupport;
using imaging::Rect;

namespace {

// Answers the dialog as a user would: types `text` and presses "Resize", or presses "Cancel".
struct DialogAnswer {
    // Typed into the dialog's field just before the runner answers, so the editor reads this text
    // and not the prefilled value.
    QString text;
    bool accept = true;
    // Counts how many times the runner ran, which is how many dialogs the editor actually
    // presented while this answer was installed.
    int shown = 0;
    // Text of the last label whose text starts with "Scale"; stays empty if no dialog was shown.
    QString informative;
    QString prefilled;
    QSize fieldSize;

    // Installs a static runner that stands in for showing the dialog; the lambda captures this, so
    // exactly one answer should be alive while the editor presents a dialog.
    DialogAnswer() {
        ResizeDialog::setRunner([this](ResizeDialog& d) {
            ++shown;
            // Read before setText below overwrites it, so this records what the dialog itself put
            // in the field, e.g. "4000" for a 4000×3000 photo.
            prefilled = d.field()->text();
            fieldSize = d.field()->size();
            for (QLabel* l : d.findChildren<QLabel*>())
                if (l->text().startsWith("Scale")) informative = l->text();
            d.field()->setText(text);
            // The returned code takes the place of the dialog's own modal result.
            return accept ? QDialog::Accepted : QDialog::Rejected;
        });
    }
    // Clears the static runner so a later dialog cannot call into this destroyed object through
    // the captured pointer.
    ~DialogAnswer() { ResizeDialog::setRunner({}); }
};

using Resize = GeometryTest;

}  // namespace

// Only the whole text, untrimmed, counts: spaces, a thousands separator, a sign "+", hex, a unit
// or an out-of-range exponent all give nullopt, while fractions and negatives parse and are left
// for the resize itself to refuse.
TEST(ResizeDialogText, OnlyAWholeFiniteNumberIsAccepted) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1920", 1920},       {"1920.9", 1920.9}, {"16.5", 16.5},       {"1e3", 1000},          {"-5", -5},
        {"1920 ", std::nullopt}, {" 1920", std::nullopt}, {"2,000", std::nullopt}, {"", std::nullopt},
        {"inf", std::nullopt},   {"nan", std::nullopt},   {"1e400", std::nullopt}, {"+5", std::nullopt},
        {"0x10", std::nullopt},  {"12px", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ResizeDialog::parseLongEdge(QString::fromLatin1(c.text)), c.value);
    }
}

// Sizes and status are derived differently: 3000 × 1920.9 / 4000 = 1440.675 is expected as 1441
// high and 1921 wide, yet the status shows 1920; for 500×1000 at 16.5 the width 500 × 16.5 / 1000
// = 8.25 is expected as 9 and the height as 17.
TEST_F(Resize, TheLongEdgeTakesTheValueAndTheAspectIsKept) {
    struct Case {
        int w, h;
        double longEdge;
        Rect expected;
        const char* status;
    } cases[] = {
        {4000, 3000, 1920, Rect(0, 0, 1920, 1440), "Resized long edge \u2192 1920"},
        {4000, 3000, 1920.9, Rect(0, 0, 1921, 1441), "Resized long edge \u2192 1920"},
        {1000, 500, 3000, Rect(0, 0, 3000, 1500), "Resized long edge \u2192 3000"},
        {500, 1000, 16.5, Rect(0, 0, 9, 17), "Resized long edge \u2192 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longEdge);
        // A plain white canvas keeps 4000×3000 cheap, and openPhoto clears history so the single
        // undo below restores only this case.
        openPhoto(c.w, c.h, false);
        EXPECT_TRUE(GeometryOps::resizeLongEdge(*editor, c.longEdge));
        EXPECT_EQ(extent(), c.expected);
        EXPECT_EQ(editor->statusText(), c.status);
        editor->undo();
        EXPECT_EQ(extent(), Rect(0, 0, c.w, c.h)) << "one undo brings the former size back";
    }
}

TEST_F(Resize, ResettingTheLookKeepsItWithTheUndoStep) {
    openPhoto(400, 300);
    editor->adjustments = warm();
    ASSERT_TRUE(GeometryOps::resizeLongEdge(*editor, 200));
    EXPECT_EQ(editor->adjustments(), ColorAdjustments::defaultValue());
    EXPECT_EQ(undoSteps(), 1u);
    editor->undo();
    EXPECT_EQ(editor->adjustments(), warm());
}

// SetUp built the editor without a photo, so this first call has nothing to resize.
TEST_F(Resize, RefusalsChangeNothingAndNeverCollapseThePhoto) {
    EXPECT_FALSE(GeometryOps::resizeLongEdge(*editor, 1920)) << "no photo";
    openPhoto(4000, 3000, false);
    struct Case {
        double longEdge;
        const char* status;  // empty: a silent refusal
    } cases[] = {
        {16, ""},
        {-100, ""},
        {double(INFINITY), "Resize needs a finite long edge"},
        {double(NAN), "Resize needs a finite long edge"},
        {30001, "Image too large to resize: the result would exceed 30000 pixels per side"},
        {1e300, "Image too large to resize: the result would exceed 30000 pixels per side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.longEdge));
        // Cleared each time so an empty expected status proves the refusal wrote nothing.
        editor->statusText = QString();
        EXPECT_FALSE(GeometryOps::resizeLongEdge(*editor, c.longEdge));
        EXPECT_EQ(editor->statusText(), QString::fromUtf8(c.status));
        EXPECT_EQ(extent(), Rect(0, 0, 4000, 3000));
        EXPECT_EQ(undoSteps(), 0u);
    }
    // 30000 itself is a side the editor keeps (a thin photo keeps the test small).
    openPhoto(4000, 2, false);
    EXPECT_FALSE(GeometryOps::resizeLongEdge(*editor, 30001));
    EXPECT_TRUE(GeometryOps::resizeLongEdge(*editor, 30000));
    EXPECT_EQ(extent(), Rect(0, 0, 30000, 15));
}

TEST_F(Resize, TheDialogShowsTheSizeAndResizesByWhatIsTyped) {
    // No DialogAnswer is alive here; the call is expected to return without presenting anything.
    GeometryOps::presentResizeDialog(*editor);  // no photo: no dialog
    openPhoto(4000, 3000, false);
    {
        DialogAnswer answer;
        answer.text = QStringLiteral("1920");
        GeometryOps::presentResizeDialog(*editor);
        EXPECT_EQ(answer.shown, 1);
        // The informative label states the current size with a multiplication sign, matched
        // through fromUtf8.
        EXPECT_EQ(answer.informative, QString::fromUtf8("Scale long edge (keeps aspect). Current 4000×3000."));
        EXPECT_EQ(answer.prefilled, "4000");
        EXPECT_EQ(answer.fieldSize, QSize(120, 24));
        EXPECT_EQ(extent(), Rect(0, 0, 1920, 1440));
    }
    // After the first resize the photo is 1920×1440, so every refused case expects "1920"
    // prefilled and that size kept.
    struct Case {
        const char* text;
        bool accept;
        const char* status;
    } refused[] = {
        {"1920 ", true, "Resize needs a number of pixels, such as 1920"},
        {"2,000", true, "Resize needs a number of pixels, such as 1920"},
        {"", true, "Resize needs a number of pixels, such as 1920"},
        {"inf", true, "Resize needs a number of pixels, such as 1920"},
        {"nan", true, "Resize needs a number of pixels, such as 1920"},
        {"16", true, "Resize needs a long edge above 16 pixels"},
        {"1000", false, ""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        // A fresh answer per case; its destructor at the end of the iteration clears the runner
        // before the next one installs.
        DialogAnswer answer;
        answer.text = QString::fromLatin1(c.text);
        answer.accept = c.accept;
        editor->statusText = QString();
        GeometryOps::presentResizeDialog(*editor);
        EXPECT_EQ(answer.prefilled, "1920");
        EXPECT_EQ(editor->statusText(), c.status);
        EXPECT_EQ(extent(), Rect(0, 0, 1920, 1440));
    }
    // 40000 parses in the dialog and is then refused by the resize's side limit, with the same
    // message as a direct call.
    DialogAnswer answer;
    answer.text = QStringLiteral("40000");
    GeometryOps::presentResizeDialog(*editor);
    EXPECT_EQ(editor->statusText(), "Image too large to resize: the result would exceed 30000 pixels per side");
    EXPECT_EQ(extent(), Rect(0, 0, 1920, 1440));
}

// The dialog is built on its own from a size, with no editor; the screenshot is saved under the
// build directory for inspection.
TEST(ResizeDialogLook, RendersTheSizeTheFieldAndTheAccentedResizeButton) {
    ResizeDialog dialog(4000, 3000);
    dialog.show();
    const QImage shot = dialog.grab().toImage();
    QDir().mkpath(TestPaths::buildDir() + "/screenshots");
    shot.save(TestPaths::buildDir() + "/screenshots/geometry-resize-dialog.png");
    QPushButton* resize = nullptr;
    QStringList buttons;
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        buttons << b->text();
        if (b->text() == "Resize") resize = b;
    }
    // The buttons are compared in the order findChildren lists them.
    EXPECT_EQ(buttons, (QStringList{"Cancel", "Resize"}));
    ASSERT_TRUE(resize);
    // Being the default button makes Return confirm the resize.
    EXPECT_TRUE(resize->isDefault());
    // The confirming button is drawn in the accent blue.
    const QColor face = shot.pixelColor(resize->geometry().left() + 6, resize->geometry().center().y());
    // Sampled 6 pixels inside the button's left edge at its vertical centre; blue must exceed red
    // by more than 60.
    EXPECT_GT(face.blue(), face.red() + 60);
    // The field shows the long edge, selected so typing replaces it.
    EXPECT_EQ(dialog.field()->text(), "4000");
    EXPECT_EQ(dialog.field()->selectedText(), "4000");
}
