/*
 * Drives MacroOps::recordMacroStep on an editor with no photo: after 41 recordings the pending
 * list holds the last 40, "Step 2" through "Step 41", and once cleared, a name recorded twice in a
 * row is kept twice.
 */
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/Clock.h"
#include "app/editor/effects/MacroOperations.h"
#include "app/editor/effects/EffectsPart.h"

#include <gtest/gtest.h>

TEST(MacroRecording, KeepsTheLastFortyStepsWithRepeatsAndNeedsNoPhoto) {
    ManualClock clock;
    ImageEditorViewModel editor(clock);
    for (int i = 1; i <= 41; ++i) MacroOps::recordMacroStep(editor, QStringLiteral("Step %1").arg(i));
    const QStringList& steps = editor.effects().pendingMacroSteps.get();
    ASSERT_EQ(steps.size(), 40);
    EXPECT_EQ(steps.first(), QStringLiteral("Step 2"));
    EXPECT_EQ(steps.last(), QStringLiteral("Step 41"));

    // Assigning an empty list clears the pending steps before the repeat check.
    editor.effects().pendingMacroSteps = {};
    MacroOps::recordMacroStep(editor, QStringLiteral("Levels"));
    MacroOps::recordMacroStep(editor, QStringLiteral("Levels"));
    EXPECT_EQ(editor.effects().pendingMacroSteps.get(), (QStringList{QStringLiteral("Levels"), QStringLiteral("Levels")}));
}
