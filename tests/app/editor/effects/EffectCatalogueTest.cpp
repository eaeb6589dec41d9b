#include "app/editor/effects/EffectCatalogue.h"
#include "app/editor/geometry/ResizeDialog.h"

#include "EffectsTestSupport.h"

#include <QSet>

using namespace EffectsTestSupport;

namespace {

// What a call of the catalogue should do.
enum class Outcome {
    image,         // one undo step, adjustments reset, "<name> applied"
    keepsPixels,   // an image effect whose result equals the photo
    notYet,        // "<name> is not available yet", nothing else
    adjustment,    // fields of the adjustments written, the status the bare name, no step
    statusOnly,    // only the given status
    preset,        // a look with its adjustment step (presets, magic colour), no pixel step
    transform,     // an edit mode opens, nothing committed
    frame,         // the rounded frame baked in: one step
    crop,          // the centre crop: one step
    resize,        // the resize dialog (cancelled here): nothing
};

struct Row {
    QString name;
    Outcome outcome;
    QString status;  // exact status, when the outcome has one of its own
};

std::vector<Row> dispatchTable() {
    const QSet<QString> notYet = {"Scissor", "Remove Background", "Green Screen", "Text Mask", "Replace Image"};
    const QSet<QString> adjustmentOnly = {"Auto Levels", "Auto Contrast", "Dehaze", "Shadows/Highlights", "Vignette",
                                          "Remove Color Cast", "White Balance", "Hue/Saturation", "Color Balance"};
    std::vector<Row> rows;
    for (const QString& name : EffectCatalogue::names()) {
        if (notYet.contains(name))
            rows.push_back({name, Outcome::notYet, name + " is not available yet"});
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

class EffectDispatch : public EffectsTest {};

TEST_F(EffectDispatch, HundredNamesEachWithExactlyOneCase) {
    const QStringList& names = EffectCatalogue::names();
    EXPECT_EQ(names.size(), 100);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 100);
    int rowNames = 0;
    for (const auto* family : {&colorToneEffectRows(), &blurDetailEffectRows(), &stylizeEffectRows(),
                               &distortionEffectRows(), &routingEffectRows()})
        for (const EffectRow& row : *family) {
            rowNames += int(row.names.size());
            EXPECT_NE(row.image == nullptr, row.run == nullptr) << row.names.join(", ").toStdString();
            for (const QString& name : row.names) EXPECT_TRUE(names.contains(name)) << name.toStdString();
        }
    EXPECT_EQ(rowNames, 100);
    for (const QString& name : names) EXPECT_NE(EffectCatalogue::row(name), nullptr) << name.toStdString();
    EXPECT_EQ(EffectCatalogue::row("blur"), nullptr);
    EXPECT_EQ(EffectCatalogue::row("Hue/Saturation "), nullptr);
}

TEST_F(EffectDispatch, EveryNameAndNearMissDoesWhatItsRowSays) {
    ResizeDialog::setRunner([](ResizeDialog&) { return int(QDialog::Rejected); });
    for (const Row& row : dispatchTable()) {
        SCOPED_TRACE(row.name.toStdString());
        openPhoto(48, 32);
        editor->adjustments = warm();
        const imaging::Image before = working();
        const std::size_t steps = undoSteps();
        const std::size_t adjustmentSteps = editor->history().adjustmentUndoStack.size();
        editor->applyEditEffect(row.name);
        switch (row.outcome) {
        case Outcome::image:
        case Outcome::keepsPixels:
            EXPECT_EQ(editor->statusText.get(), row.status);
            EXPECT_EQ(undoSteps(), steps + 1);
            EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
            EXPECT_EQ(adjustmentSteps, editor->history().adjustmentUndoStack.size());
            EXPECT_EQ(samePixels(working(), before), row.outcome == Outcome::keepsPixels);
            break;
        case Outcome::notYet:
        case Outcome::statusOnly:
        case Outcome::transform:
        case Outcome::resize:
            if (row.outcome != Outcome::resize) {
                EXPECT_EQ(editor->statusText.get(), row.status);
            }
            EXPECT_EQ(undoSteps(), steps);
            EXPECT_EQ(editor->adjustments.get(), warm());
            EXPECT_TRUE(working().isSameRecipe(before));
            editor->cancelTransformEdit();
            break;
        case Outcome::adjustment:
            EXPECT_EQ(editor->statusText.get(), row.status);
            EXPECT_EQ(undoSteps(), steps);
            EXPECT_EQ(editor->history().adjustmentUndoStack.size(), adjustmentSteps);
            EXPECT_NE(editor->adjustments.get(), warm());
            EXPECT_TRUE(working().isSameRecipe(before));
            break;
        case Outcome::preset:
            EXPECT_EQ(editor->statusText.get(), row.status);
            EXPECT_EQ(undoSteps(), steps);
            EXPECT_EQ(editor->history().adjustmentUndoStack.size(), adjustmentSteps + 1);
            EXPECT_TRUE(working().isSameRecipe(before));
            break;
        case Outcome::frame:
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

TEST_F(EffectDispatch, WithoutAPhotoNothingHappens) {
    editor->statusText = QStringLiteral("before");
    editor->adjustments = warm();
    QStringList all = EffectCatalogue::names();
    all << "blur" << "HDR";
    for (const QString& name : all) {
        bool done = false;
        editor->applyEditEffect(name, [&] { done = true; });
        EXPECT_TRUE(done) << name.toStdString();
    }
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("before"));
    EXPECT_EQ(editor->adjustments.get(), warm());
    EXPECT_FALSE(editor->hasImage());
    EXPECT_FALSE(editor->canUndo.get());
}

TEST_F(EffectDispatch, UndoBringsBackThePhotoAndTheSlidersAnEffectDropped) {
    openPhoto(40, 30);
    const imaging::Image before = working();
    editor->adjustments = warm();
    editor->applyEditEffect("Sharpen");
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    editor->undo();
    EXPECT_TRUE(samePixels(working(), before));
    EXPECT_EQ(editor->adjustments.get(), warm());
    editor->redo();
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
}

TEST_F(EffectDispatch, GradientOpacityIsGradientFillOnce) {
    const imaging::Image fill = effectOf("Gradient Fill", 40, 30);
    const imaging::Image opacity = effectOf("Gradient Opacity", 40, 30);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Gradient Fill applied"));
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(samePixels(fill, opacity));
}

}  // namespace
