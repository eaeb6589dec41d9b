/*
 * Checks that EffectOps::applyEditEffect does what the catalogue routes it to, for each catalogue
 * name and for a set of near-miss names. dispatchTable turns each name into an expected Outcome
 * and status text. The EffectDispatch fixture swaps in a fixed cut-out subject and a file panel
 * that answers with pickedFile. Each check opens a small photo, sets warm adjustments, applies one
 * name, then compares the status, both undo stacks, the adjustments and the pixels. Further tests
 * cover the hundred names and their rows, doing nothing without a photo, undo after an effect, the
 * Gradient Opacity alias, Replace Image and Text Mask.
 */
#include "app/editor/effects/EffectCatalogue.h"
#include "app/editor/geometry/ResizeDialog.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/vision/VisionPart.h"

#include "EffectsTestSupport.h"
#include "support/SubjectInTheMiddle.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/geometry/GeometryOperations.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>

using namespace EffectsTestSupport;

namespace {

// What a call of the catalogue should do.
enum class Outcome {
    image,         // one undo step, adjustments reset, "<name> applied"
    keepsPixels,   // an image effect whose result equals the photo
    cutOut,        // the asynchronous cut-out: its own status and one step once it delivers
    adjustment,    // fields of the adjustments written, the status the bare name, no step
    statusOnly,    // only the given status
    preset,        // a look with its adjustment step (presets, magic colour), no pixel step
    transform,     // an edit mode opens, nothing committed
    frame,         // the rounded frame baked in: one step
    crop,          // the centre crop: one step
    resize,        // the resize dialog (cancelled here): nothing
};

// One expected call: the name passed to applyEditEffect, the kind of result, and the exact status
// where that kind checks one; frame and resize rows leave the status empty.
struct Row {
    QString name;
    Outcome outcome;
    QString status;  // exact status, when the outcome has one of its own
};

// Walks EffectCatalogue::names() in order and gives each name exactly one row through an if/else
// chain. Any name the chain does not list falls to the last branch, an ordinary image effect
// reporting "<name> applied".
std::vector<Row> dispatchTable() {
    const QSet<QString> adjustmentOnly = {"Auto Levels", "Auto Contrast", "Dehaze", "Shadows/Highlights", "Vignette",
                                          "Remove Color Cast", "White Balance", "Hue/Saturation", "Color Balance"};
    std::vector<Row> rows;
    for (const QString& name : EffectCatalogue::names()) {
        // Replace Image expects "cancelled" because pickedFile is empty in this test, so the file
        // panel yields no URL. Aliases share one status: Cellophane reports Filter: Chrome, and
        // Transform opens the Perspective mode.
        if (name == "Scissor")
            rows.push_back({name, Outcome::cutOut, "Cut Out ready \u2014 Paste onto Photo or Export PNG"});
        else if (name == "Remove Background" || name == "Green Screen")
            rows.push_back({name, Outcome::cutOut, "Background removed (transparent) \u2014 Export PNG"});
        else if (name == "Replace Image")
            rows.push_back({name, Outcome::statusOnly, "Replace Image cancelled"});  // the panel is dismissed
        else if (adjustmentOnly.contains(name))
            rows.push_back({name, Outcome::adjustment, name});
        else if (name == "Auto Color" || name == "Magic Color")
            rows.push_back({name, Outcome::preset, "Magic Color applied"});
        else if (name == "Chrome" || name == "Cellophane")
            rows.push_back({name, Outcome::preset, "Filter: Chrome"});
        else if (name == "Noir")
            rows.push_back({name, Outcome::preset, "Filter: Noir"});
        else if (name == "Perspective" || name == "Transform")
            rows.push_back({name, Outcome::transform, "Perspective \u2014 drag handles, then Apply"});
        else if (name == "Warp" || name == "Stretch")
            rows.push_back({name, Outcome::transform, "Warp \u2014 drag handles, then Apply"});
        else if (name == "Margin/Round Corners" || name == "Border Line")
            rows.push_back({name, Outcome::frame, {}});
        else if (name == "Crop")
            rows.push_back({name, Outcome::crop, "Cropped to 85% center"});
        else if (name == "Resize")
            rows.push_back({name, Outcome::resize, {}});
        else if (name == "3D Objects" || name == "3D Planes")
            rows.push_back({name, Outcome::statusOnly, name + " \u2014 open 3D module (Taj Mahal / primitives)"});
        else if (name == "Geometric Collage")
            rows.push_back({name, Outcome::statusOnly, name + " \u2014 open Collage module"});
        else if (name == "Channel Mixer" || name == "Levels")
            rows.push_back({name, Outcome::keepsPixels, name + " applied"});
        else if (name == "Gradient Opacity")
            rows.push_back({name, Outcome::image, "Gradient Fill applied"});
        else
            rows.push_back({name, Outcome::image, name + " applied"});
    }
    // Near misses take the default look under their own name.
    for (const char* miss : {"blur", "Blur ", " Blur", "black & white", "Black and White", "HDR", "Emphasize Col",
                                "Matte(Background)", ""})
        rows.push_back({miss, Outcome::image, QString(miss) + " applied"});
    return rows;
}

// Fixture over EffectsTest that adds a fixed cut-out subject and a file panel answering with
// pickedFile; TearDown puts the panel back.
class EffectDispatch : public EffectsTest {
public:
    void SetUp() override {
        EffectsTest::SetUp();
        // The cut-out manager is replaced by one built on subjectInTheMiddle, so Scissor, Remove
        // Background and Green Screen cut out a fixed subject.
        editor->vision().cutOut = CutOutManager(testsupport::subjectInTheMiddle());
        // While the fixture is up, a file dialog run through FileHandlingManager returns
        // pickedFile as its one URL, or std::nullopt, a cancelled panel, while pickedFile is
        // empty.
        FileHandlingManager::setPanelRunner([this](QFileDialog&) -> std::optional<QList<QUrl>> {
            if (pickedFile.isEmpty()) return std::nullopt;
            return QList<QUrl>{QUrl::fromLocalFile(pickedFile)};
        });
    }
    void TearDown() override {
        // Setting an empty runner keeps later tests from reaching this fixture's lambda, which
        // captures this.
        FileHandlingManager::setPanelRunner({});
        EffectsTest::TearDown();
    }
    QString pickedFile;
};

TEST_F(EffectDispatch, HundredNamesEachWithExactlyOneCase) {
    const QStringList& names = EffectCatalogue::names();
    // The catalogue holds 100 names, and the set built from them also holds 100, so no name
    // repeats.
    EXPECT_EQ(names.size(), 100);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 100);
    int rowNames = 0;
    // The five families' rows must name 100 names between them, each one a catalogue name.
    for (const auto* family : {&colorToneEffectRows(), &blurDetailEffectRows(), &stylizeEffectRows(),
                               &distortionEffectRows(), &routingEffectRows()})
        for (const EffectRow& row : *family) {
            rowNames += int(row.names.size());
            // Each row has exactly one of an image function and a run function, so the two null
            // tests must differ.
            EXPECT_NE(row.image == nullptr, row.run == nullptr) << row.names.join(", ").toStdString();
            for (const QString& name : row.names) EXPECT_TRUE(names.contains(name)) << name.toStdString();
        }
    EXPECT_EQ(rowNames, 100);
    for (const QString& name : names) EXPECT_NE(EffectCatalogue::row(name), nullptr) << name.toStdString();
    // Lookup is exact: a lower-case name or a trailing space finds no row.
    EXPECT_EQ(EffectCatalogue::row("blur"), nullptr);
    EXPECT_EQ(EffectCatalogue::row("Hue/Saturation "), nullptr);
}

TEST_F(EffectDispatch, EveryNameAndNearMissDoesWhatItsRowSays) {
    // The resize dialog is answered with Rejected, so the Resize row opens it and leaves the photo
    // alone.
    ResizeDialog::setRunner([](ResizeDialog&) { return int(QDialog::Rejected); });
    for (const Row& row : dispatchTable()) {
        SCOPED_TRACE(row.name.toStdString());
        // Each row opens a 48 × 32 photo and sets warm adjustments, then records the pixels and
        // both undo stack sizes it compares against.
        openPhoto(48, 32);
        editor->adjustments = warm();
        const imaging::Image before = working();
        const std::size_t steps = undoSteps();
        const std::size_t adjustmentSteps = editor->history().adjustmentUndoStack.size();
        bool done = false;
        EffectOps::applyEditEffect(*editor, row.name, [&done] { done = true; });
        // waitUntilIdle lets asynchronous work such as the cut-out finish, and processEvents
        // delivers what it posts, before any check; done confirms the completion callback ran for
        // the row.
        editor->waitUntilIdle();
        QCoreApplication::processEvents();
        EXPECT_TRUE(done);
        switch (row.outcome) {
        // Image effects add one undo step, reset the adjustments without pushing onto the
        // adjustment stack, and change the pixels; keepsPixels rows are checked the same way,
        // except that the pixels must stay equal.
        case Outcome::image:
        case Outcome::keepsPixels:
            EXPECT_EQ(editor->statusText.get(), row.status);
            EXPECT_EQ(undoSteps(), steps + 1);
            EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
            EXPECT_EQ(adjustmentSteps, editor->history().adjustmentUndoStack.size());
            EXPECT_EQ(samePixels(working(), before), row.outcome == Outcome::keepsPixels);
            break;
        case Outcome::cutOut:
            EXPECT_EQ(editor->statusText.get(), row.status);
            EXPECT_EQ(undoSteps(), steps + 1);
            EXPECT_FALSE(samePixels(working(), before));
            break;
        case Outcome::statusOnly:
        case Outcome::transform:
        case Outcome::resize:
            // Resize has no status of its own to check. All three outcomes must leave the step
            // count, the warm sliders and the image recipe as they were.
            if (row.outcome != Outcome::resize) {
                EXPECT_EQ(editor->statusText.get(), row.status);
            }
            EXPECT_EQ(undoSteps(), steps);
            EXPECT_EQ(editor->adjustments.get(), warm());
            EXPECT_TRUE(working().isSameRecipe(before));
            // Closes any transform edit mode the row opened before the next row runs.
            GeometryOps::cancelTransformEdit(*editor);
            break;
        // Adjustment rows write new slider values in place: the status is the bare name and
        // neither undo stack grows.
        case Outcome::adjustment:
            EXPECT_EQ(editor->statusText.get(), row.status);
            EXPECT_EQ(undoSteps(), steps);
            EXPECT_EQ(editor->history().adjustmentUndoStack.size(), adjustmentSteps);
            EXPECT_NE(editor->adjustments.get(), warm());
            EXPECT_TRUE(working().isSameRecipe(before));
            break;
        // Presets push one adjustment step and no image step.
        case Outcome::preset:
            EXPECT_EQ(editor->statusText.get(), row.status);
            EXPECT_EQ(undoSteps(), steps);
            EXPECT_EQ(editor->history().adjustmentUndoStack.size(), adjustmentSteps + 1);
            EXPECT_TRUE(working().isSameRecipe(before));
            break;
        case Outcome::frame:
            // The frame status goes on with details after "Frame applied: ", so only that prefix
            // is checked.
            EXPECT_TRUE(editor->statusText->startsWith("Frame applied: ")) << editor->statusText->toStdString();
            EXPECT_EQ(undoSteps(), steps + 1);
            break;
        case Outcome::crop:
            EXPECT_EQ(editor->statusText.get(), row.status);
            EXPECT_EQ(undoSteps(), steps + 1);
            EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
            break;
        }
    }
    ResizeDialog::setRunner({});
}

// With no photo, every name, unknown ones included, still calls its completion callback but
// changes neither the status, the adjustments nor the undo state.
TEST_F(EffectDispatch, WithoutAPhotoNothingHappens) {
    editor->statusText = QStringLiteral("before");
    editor->adjustments = warm();
    QStringList all = EffectCatalogue::names();
    all << "blur" << "HDR";
    for (const QString& name : all) {
        bool done = false;
        EffectOps::applyEditEffect(*editor, name, [&] { done = true; });
        EXPECT_TRUE(done) << name.toStdString();
    }
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("before"));
    EXPECT_EQ(editor->adjustments.get(), warm());
    EXPECT_FALSE(editor->hasImage());
    EXPECT_FALSE(editor->canUndo.get());
}

// Sharpen drops the warm sliders. One undo brings back both the pixels and the sliders, and redo
// drops the sliders again.
TEST_F(EffectDispatch, UndoBringsBackThePhotoAndTheSlidersAnEffectDropped) {
    openPhoto(40, 30);
    const imaging::Image before = working();
    editor->adjustments = warm();
    EffectOps::applyEditEffect(*editor, "Sharpen");
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    editor->undo();
    EXPECT_TRUE(samePixels(working(), before));
    EXPECT_EQ(editor->adjustments.get(), warm());
    editor->redo();
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
}

// Gradient Opacity gives the same pixels as Gradient Fill, reports the Gradient Fill status and
// leaves one undo step.
TEST_F(EffectDispatch, GradientOpacityIsGradientFillOnce) {
    const imaging::Image fill = effectOf("Gradient Fill", 40, 30);
    const imaging::Image opacity = effectOf("Gradient Opacity", 40, 30);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Gradient Fill applied"));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(samePixels(fill, opacity));
}

}  // namespace

namespace {

// Picks a 20 × 10 red PNG through the fixture's file panel and lays it over the middle of a 100 ×
// 60 photo.
TEST_F(EffectDispatch, ReplaceImageLaysThePickedPictureOverTheMiddle) {
    QTemporaryDir dir;
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    pickedFile = dir.filePath(QStringLiteral("pick.png"));
    ASSERT_TRUE(red.save(pickedFile));
    openPhoto(100, 60);
    editor->adjustments = warm();
    // A corner pixel read before the replacement must come back unchanged.
    const auto corner = pixel(2, 2);
    EffectOps::applyEditEffect(*editor, QStringLiteral("Replace Image"));
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Replaced center with pick.png"));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(editor->adjustments.get(), warm()) << "the picture keeps the sliders";
    // 55 wide, so 27.5 high, around the middle.
    const auto middle = pixel(50, 30);
    // Red above 0.9 and green below 0.1 at the photo's centre show the red picture there.
    EXPECT_GT(middle[0], 0.9f);
    EXPECT_LT(middle[1], 0.1f);
    EXPECT_EQ(pixel(2, 2), corner);
    // A path to a file that was never written: the status reports a cancel and the step count
    // stays at 1.
    pickedFile = dir.filePath(QStringLiteral("missing.png"));
    EffectOps::applyEditEffect(*editor, QStringLiteral("Replace Image"));
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Replace Image cancelled"));
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(EffectDispatch, TextMaskKeepsThePhotoOnlyInsideTheLetters) {
    openPhoto(600, 300);
    // The overlay text is only whitespace. The effect still removes most of the photo, and the
    // overlay text must be left as it was.
    editor->text().textOverlay.mutate([](TextOverlaySettings& t) { t.text = QStringLiteral("  \n"); });
    const imaging::Image before = working();
    EffectOps::applyEditEffect(*editor, QStringLiteral("Text Mask"));
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Text Mask applied"));
    EXPECT_EQ(editor->text().textOverlay->text, QStringLiteral("  \n")) << "the editor's own text is not changed";
    // Both recipes are rendered to RGBA float buffers with four floats per pixel, so pixel i's
    // alpha is at float 4·i + 3.
    const PixelBuffer after = render(working());
    const PixelBuffer photo = render(before);
    int inside = 0, outside = 0;
    for (int i = 0; i < after.width * after.height; ++i) {
        const float* a = reinterpret_cast<const float*>(after.data.data()) + std::size_t(i) * 4;
        const float* p = reinterpret_cast<const float*>(photo.data.data()) + std::size_t(i) * 4;
        // Pixels with alpha under 0.01 count as removed. Those above 0.99 count as kept, and their
        // red must match the photo's within 0.01.
        if (a[3] < 0.01f) ++outside;
        if (a[3] > 0.99f) {
            ++inside;
            EXPECT_NEAR(a[0], p[0], 0.01f);
        }
    }
    // "MASK" in big letters: some of the photo stays, most of it goes.
    EXPECT_GT(inside, 600 * 300 / 50);
    EXPECT_GT(outside, 600 * 300 / 3);
}

}  // namespace
