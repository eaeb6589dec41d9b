/*
 * Tests the text tool's editing view against the live text overlay record: which states enable the
 * add button, how each slider's ends map onto the record's limits, how controls refresh when the
 * record changes elsewhere, how tall the caption field grows, what adding does to the form and the
 * undo history, and how a rendered screenshot looks. Each test builds the view through page(),
 * which creates it on the editor screen and calls turn() so it settles before any control is
 * touched.
 */
#include "TextPanelTestSupport.h"

#include "app/core/widgets/DoubleSlider.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/text/TextModuleView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class TextViewTest : public TextPanelTest {
protected:
    // The view is destroyed before the base fixture tears down, so it goes away while the editor
    // screen it was built on still exists.
    void TearDown() override {
        view.reset();
        TextPanelTest::TearDown();
    }
    TextModuleView& page() {
        // A new call replaces any earlier view, so each test holds the one reference that page()
        // returns.
        view = std::make_unique<TextModuleView>(app->editorScreen());
        turn();
        return *view;
    }
    std::unique_ptr<TextModuleView> view;
};

}  // namespace

// Neither canvas tool may be active while the text view is shown, and adding needs both an open
// photo and a caption that is not blank.
TEST_F(TextViewTest, AddIsOnlyForAPhotoAndAVisibleCaption) {
    TextModuleView& v = page();
    EXPECT_FALSE(v.canvas()->interactiveBrush());
    EXPECT_FALSE(v.canvas()->interactiveFigure());
    struct Case {
        bool photo;
        const char* caption;
        bool enabled;
    };
    // Cases run in order and the photo, once opened, stays open, so only the first case has no
    // document; captions made only of spaces, newlines or tabs count as empty, while " x " counts
    // as text.
    const Case cases[] = {
        {false, "Hello", false}, {true, "Hello", true}, {true, "  \n\t ", false}, {true, " x ", true}, {true, "", false},
    };
    for (const Case& c : cases) {
        // A blank photo is opened only when a case needs one and none is open yet.
        if (c.photo && !editor().document.get()) openBlank();
        v.captionField()->setPlainText(QString::fromLatin1(c.caption));
        turn();
        EXPECT_EQ(v.addButton()->isEnabled(), c.enabled) << c.photo << "'" << c.caption << "'";
    }
}

TEST_F(TextViewTest, SlidersKeepToTheirRangesAndControlsFollowTheRecord) {
    TextModuleView& v = page();
    const QStringList sections{"Caption", "Size & Place", "Color"};
    for (const QString& name : sections) {
        auto* box = v.findChild<QGroupBox*>(QStringLiteral("section.") + name);
        ASSERT_NE(box, nullptr) << name.toStdString();
        // A QGroupBox reads a single '&' as a mnemonic marker, so "Size & Place" must be stored as
        // "Size && Place" to show a literal ampersand.
        EXPECT_EQ(box->title(), QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
    struct Case {
        const char* label;
        double TextOverlaySettings::*field;
        double lo, hi;
    };
    const Case cases[] = {
        {"Size", &TextOverlaySettings::fontSize, 18, 160},
        {"Horizontal", &TextOverlaySettings::positionX, 0.05, 0.95},
        {"Vertical", &TextOverlaySettings::positionY, 0.05, 0.95},
        {"Opacity", &TextOverlaySettings::opacity, 0.15, 1},
    };
    // Moving each slider to its minimum and then its maximum must write exactly the record's
    // limits, for example Opacity gives 0.15 and then 1.
    for (const Case& c : cases) {
        DoubleSlider* s = v.slider(QString::fromLatin1(c.label));
        ASSERT_NE(s, nullptr) << c.label;
        s->setValue(s->minimum());
        EXPECT_DOUBLE_EQ(live().*c.field, c.lo) << c.label;
        s->setValue(s->maximum());
        EXPECT_DOUBLE_EQ(live().*c.field, c.hi) << c.label;
    }
    // The colour channels are whole numbers, so a Green slider at 0 gives exactly 0 in the record.
    v.slider(QStringLiteral("Green"))->setValue(0);
    EXPECT_EQ(live().color.green, 0);
    // One click on each toggle turns it off, which shows that both start checked.
    v.boldToggle()->click();
    v.shadowToggle()->click();
    EXPECT_FALSE(live().bold);
    EXPECT_FALSE(live().shadow);

    // A change made straight to the record, not through the view, must still reach every control
    // after one turn().
    edit([](TextOverlaySettings& s) {
        s.text = QStringLiteral("Elsewhere");
        s.bold = true;
        s.shadow = true;
        s.fontSize = 89;
        s.color.blue = 1;
    });
    turn();
    EXPECT_EQ(v.captionField()->toPlainText(), QStringLiteral("Elsewhere"));
    EXPECT_TRUE(v.boldToggle()->isChecked());
    EXPECT_TRUE(v.shadowToggle()->isChecked());
    // The size slider moves in steps, so 89 is checked within 0.2 rather than exactly.
    EXPECT_NEAR(v.slider(QStringLiteral("Size"))->doubleValue(), 89, 0.2);
    // A blue value of 1 is the top of the channel's range, so the slider sits at its maximum.
    EXPECT_EQ(v.slider(QStringLiteral("Blue"))->value(), v.slider(QStringLiteral("Blue"))->maximum());
}

// A single line still gives the field its minimum height, and the height stops growing past six
// lines.
TEST_F(TextViewTest, CaptionShowsThreeToSixLines) {
    TextModuleView& v = page();
    v.captionField()->setPlainText(QStringLiteral("one"));
    const int three = v.captionField()->height();
    v.captionField()->setPlainText(QStringLiteral("1\n2\n3\n4\n5"));
    const int five = v.captionField()->height();
    v.captionField()->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"));
    const int many = v.captionField()->height();
    EXPECT_GT(five, three);
    EXPECT_GT(many, five);
    v.captionField()->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6"));
    // Six lines give the same height as ten, which shows the height stops growing at six lines.
    EXPECT_EQ(v.captionField()->height(), many);
}

TEST_F(TextViewTest, AddingTwiceAddsTwoStepsAndKeepsTheForm) {
    openBlank();
    TextModuleView& v = page();
    v.captionField()->setPlainText(QStringLiteral("Caption"));
    turn();
    // The count is taken after the caption settles, so the later check counts only the two clicks.
    const std::size_t before = pixelSteps();
    v.addButton()->click();
    // Adding reports its result in the status text straight away, before any turn().
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Text added"));
    turn();
    EXPECT_EQ(v.captionField()->toPlainText(), QStringLiteral("Caption"));
    EXPECT_TRUE(v.addButton()->isEnabled());
    v.addButton()->click();
    // Each click adds its own undo step even though the caption and settings did not change.
    EXPECT_EQ(pixelSteps(), before + 2);
}

TEST_F(TextViewTest, ScreenshotShowsFormAndPhoto) {
    openBlank();
    // The blank photo must be fully processed before the view is built, or the screenshot could
    // catch the canvas still empty.
    editor().waitUntilIdle();
    TextModuleView& v = page();
    v.resize(1000, 640);
    const QImage shot = shoot(v, QStringLiteral("text-view"));
    ASSERT_FALSE(shot.isNull());
    // The blank white photo shows in the canvas half.
    const QWidget* canvas = v.canvas();
    const QPoint mid = canvas->mapTo(&v, canvas->rect().center());
    // The centre of the canvas is mapped into the view's coordinates so it can be read from the
    // screenshot of the whole view.
    EXPECT_GT(qGray(shot.pixel(mid)), 200);
    // The add button is tinted with the accent.
    const QPoint add = v.addButton()->mapTo(&v, QPoint(8, v.addButton()->height() / 2));
    const QColor c = shot.pixelColor(add);
    // A point 8 pixels in from the add button's left edge, at half its height, must have blue at
    // least 60 above red.
    EXPECT_GT(c.blue(), c.red() + 60) << c.name().toStdString();
}
