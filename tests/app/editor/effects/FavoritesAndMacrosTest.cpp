/*
 * Tests favourites, snapshots of the colour sliders stored under "ravu.fav." plus a name, and
 * macros, lists of catalogue effect names stored under "ravu.macro." plus a name, saved and run
 * through EffectOps and UserDefaults. The stored name lists "ravu.favorites" and "ravu.macros" are
 * checked against the editor's favoriteNames and macroNames, newest first. The EdgeCases table
 * calls SetUp again before each row, so every row starts with an empty store and a new editor.
 * Macro runs are compared with the same effects applied by hand, down to undo counts and status
 * text.
 */
#include "app/editor/vision/VisionPart.h"

#include "EffectsTestSupport.h"
#include "support/SubjectInTheMiddle.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/effects/MacroOperations.h"
#include "app/editor/adjustments/ToneOperations.h"
#include "app/editor/effects/EffectsPart.h"

#include <QCoreApplication>

#include <QJsonDocument>
#include <QJsonObject>

using namespace EffectsTestSupport;

namespace {

class FavoritesAndMacros : public EffectsTest {
public:
    QStringList storedList(const char* key) const {
        return UserDefaults::standard().stringList(QString::fromLatin1(key)).value_or(QStringList{"<none>"});
    }
};

// The Part's edge cases, one row each; each runs on a fresh editor and store.
struct Case {
    const char* what;
    std::function<void(ImageEditorViewModel&, FavoritesAndMacros&)> check;
};

TEST_F(FavoritesAndMacros, FavoriteListKeepsTwelveNewestFirstAndDroppedOnesStillLoad) {
    // Thirteen saves against a cap of 12 leave F13 to F2 listed; F1 drops out of the list, yet its
    // stored snapshot still loads with exposure 0.1.
    for (int i = 1; i <= 13; ++i) {
        ColorAdjustments a;
        a.exposure = i / 10.0;
        editor->adjustments = a;
        EffectOps::saveFavorite(*editor, QStringLiteral("F%1").arg(i));
    }
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Favorite saved: F13"));
    const QStringList names = editor->effects().favoriteNames.get();
    ASSERT_EQ(names.size(), 12);
    EXPECT_EQ(names.first(), QStringLiteral("F13"));
    EXPECT_EQ(names.last(), QStringLiteral("F2"));
    EXPECT_EQ(storedList("ravu.favorites"), names);
    editor->adjustments = ColorAdjustments();
    EffectOps::loadFavorite(*editor, "F1");
    EXPECT_DOUBLE_EQ(editor->adjustments->exposure, 0.1);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Favorite: F1"));
}

TEST_F(FavoritesAndMacros, EdgeCases) {
    const Case cases[] = {
        {"saving over a name replaces it and keeps the order",
         [](ImageEditorViewModel& e, FavoritesAndMacros&) {
             EffectOps::saveFavorite(e, "A");
             EffectOps::saveFavorite(e, "B");
             ColorAdjustments a;
             a.contrast = 1.4;
             e.adjustments = a;
             // Saving over "A" replaces its values but not its place, so the newest-first list
             // stays B, A.
             EffectOps::saveFavorite(e, "A");
             EXPECT_EQ(e.effects().favoriteNames.get(), (QStringList{"B", "A"}));
             e.adjustments = ColorAdjustments();
             EffectOps::loadFavorite(e, "A");
             EXPECT_DOUBLE_EQ(e.adjustments->contrast, 1.4);
         }},
        {"names differing in case are two favourites",
         [](ImageEditorViewModel& e, FavoritesAndMacros&) {
             ColorAdjustments a;
             a.saturation = 0.5;
             e.adjustments = a;
             EffectOps::saveFavorite(e, "warm");
             e.adjustments = ColorAdjustments();
             EffectOps::saveFavorite(e, "Warm");
             // Matching is case-sensitive and the newest name comes first; the second snapshot
             // holds the default saturation of 1.0.
             EXPECT_EQ(e.effects().favoriteNames.get(), (QStringList{"Warm", "warm"}));
             EffectOps::loadFavorite(e, "warm");
             EXPECT_DOUBLE_EQ(e.adjustments->saturation, 0.5);
             EffectOps::loadFavorite(e, "Warm");
             EXPECT_DOUBLE_EQ(e.adjustments->saturation, 1.0);
         }},
        {"a missing or unreadable favourite keeps the adjustments",
         [](ImageEditorViewModel& e, FavoritesAndMacros&) {
             ColorAdjustments a;
             a.tint = 7;
             e.adjustments = a;
             EffectOps::loadFavorite(e, "nothing");
             EXPECT_EQ(e.statusText.get(), QStringLiteral("Favorite missing"));
             // Text that is not JSON and a key with the wrong type both count as missing, and the
             // adjustments set earlier stay in place.
             UserDefaults::standard().setData("ravu.fav.bad", "not json");
             EffectOps::loadFavorite(e, "bad");
             UserDefaults::standard().setData("ravu.fav.wrongType", R"({"exposure":"high"})");
             EffectOps::loadFavorite(e, "wrongType");
             EXPECT_EQ(e.statusText.get(), QStringLiteral("Favorite missing"));
             EXPECT_EQ(e.adjustments.get(), a);
         }},
        {"a snapshot lacking keys fills them with defaults, with no photo open",
         [](ImageEditorViewModel& e, FavoritesAndMacros&) {
             UserDefaults::standard().setData("ravu.fav.partial", R"({"exposure":0.5})");
             ColorAdjustments a;
             a.contrast = 1.3;
             a.sharpness = 0.4;  // not stored in favourites: back to its default
             e.adjustments = a;
             EffectOps::loadFavorite(e, "partial");
             ColorAdjustments expected;
             expected.exposure = 0.5;
             EXPECT_EQ(e.adjustments.get(), expected);
             EXPECT_EQ(e.statusText.get(), QStringLiteral("Favorite: partial"));
             EXPECT_FALSE(e.hasImage());
         }},
        {"a value JSON cannot hold stores nothing and says nothing",
         [](ImageEditorViewModel& e, FavoritesAndMacros&) {
             ColorAdjustments a;
             // Infinity has no JSON form, so the save writes nothing, adds no name and leaves the
             // earlier status text in place.
             a.exposure = std::numeric_limits<double>::infinity();
             e.adjustments = a;
             e.statusText = "before";
             EffectOps::saveFavorite(e, "inf");
             EXPECT_EQ(e.statusText.get(), QStringLiteral("before"));
             EXPECT_FALSE(UserDefaults::standard().contains("ravu.fav.inf"));
             EXPECT_TRUE(e.effects().favoriteNames->isEmpty());
         }},
        {"a 25th macro drops the oldest name",
         [](ImageEditorViewModel& e, FavoritesAndMacros& t) {
             // Macros are capped at 24: M1 leaves the name list, but its stored step list remains.
             for (int i = 1; i <= 25; ++i) EffectOps::saveMacro(e, QStringLiteral("M%1").arg(i), {"Sharpen"});
             ASSERT_EQ(e.effects().macroNames->size(), 24);
             EXPECT_EQ(e.effects().macroNames->first(), QStringLiteral("M25"));
             EXPECT_FALSE(e.effects().macroNames->contains("M1"));
             EXPECT_EQ(t.storedList("ravu.macros"), e.effects().macroNames.get());
             EXPECT_EQ(t.storedList("ravu.macro.M1"), QStringList{"Sharpen"});
         }},
        {"an empty macro stores zero steps and runs as empty",
         [](ImageEditorViewModel& e, FavoritesAndMacros& t) {
             // Storing an empty list and running a name that was never saved give the same "Macro
             // empty" message.
             EffectOps::saveMacro(e, "none", {});
             EXPECT_EQ(e.statusText.get(), QStringLiteral("Macro saved: none (0 steps)"));
             EXPECT_EQ(t.storedList("ravu.macro.none"), QStringList());
             EffectOps::runMacro(e, "none");
             EXPECT_EQ(e.statusText.get(), QStringLiteral("Macro empty: none"));
             EffectOps::runMacro(e, "never saved");
             EXPECT_EQ(e.statusText.get(), QStringLiteral("Macro empty: never saved"));
         }},
        {"one step has no singular; a name is text, not a place marker",
         [](ImageEditorViewModel& e, FavoritesAndMacros& t) {
             t.openPhoto(30, 20);
             EffectOps::saveMacro(e, "one %1", {"Sepia"});
             // "%1" is kept as literal text, and one step still reads "1 steps".
             EXPECT_EQ(e.statusText.get(), QStringLiteral("Macro saved: one %1 (1 steps)"));
             EffectOps::runMacro(e, "one %1");
             EXPECT_EQ(e.statusText.get(), QStringLiteral("Macro ran: one %1 \u00b7 1 steps"));
         }},
        {"saving a macro leaves the recording alone",
         [](ImageEditorViewModel& e, FavoritesAndMacros&) {
             MacroOps::recordMacroStep(e, "Blur");
             // saveMacro receives a copy of the pending steps, so the recording still holds "Blur"
             // afterwards.
             EffectOps::saveMacro(e, "rec", e.effects().pendingMacroSteps.get());
             EXPECT_EQ(e.effects().pendingMacroSteps.get(), QStringList{"Blur"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wipes the stored keys and replaces the editor, so the row gets a new one through
        // *editor.
        SetUp();
        c.check(*editor, *this);
    }
}

TEST_F(FavoritesAndMacros, MacroReplaysItsStepsInOrderThroughTheCatalogue) {
    // The same steps by hand.
    openPhoto(120, 90);
    EffectOps::applyEditEffect(*editor, "Crop");
    EffectOps::applyEditEffect(*editor, "Offset");
    EffectOps::applyEditEffect(*editor, "Sepia");
    const imaging::Image byHand = working();

    openPhoto(120, 90);
    EffectOps::saveMacro(*editor, "three", {"Crop", "Offset", "Sepia"});
    EffectOps::runMacro(*editor, "three");
    EXPECT_TRUE(samePixels(working(), byHand));
    // One undo step for each of the three effects, matching the pixels made by hand.
    EXPECT_EQ(undoSteps(), 3u);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Macro ran: three \u00b7 3 steps"));
    EXPECT_TRUE(editor->effects().pendingMacroSteps->isEmpty());  // replaying records nothing
    // The asynchronous cut-out is waited for; an unknown name takes the default look.
    editor->vision().cutOut = CutOutManager(testsupport::subjectInTheMiddle());
    EffectOps::saveMacro(*editor, "gaps", {"Scissor", "Sepia", "nonsense name"});
    EffectOps::runMacro(*editor, "gaps");
    editor->waitUntilIdle();
    QCoreApplication::processEvents();
    // Three earlier steps plus three new ones: the unknown name still commits a step.
    EXPECT_EQ(undoSteps(), 6u);
    EXPECT_EQ(pixel(1, 1)[3], 0.0f) << "the cut-out's transparency survives the later steps";
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Macro ran: gaps \u00b7 3 steps"));
}

TEST_F(FavoritesAndMacros, ARecordedLevelsStepReplaysAsTheCataloguesLevels) {
    openPhoto(40, 30);
    // The recorded step is only the name "Levels"; the replay uses the catalogue's fixed values,
    // not 0.2, 1.6 and 0.8.
    ToneOps::applyLevels(*editor, 0.2, 1.6, 0.8);  // the dialog's own values, recorded as "Levels"
    ASSERT_EQ(editor->effects().pendingMacroSteps.get(), QStringList{"Levels"});
    EffectOps::saveMacro(*editor, "tone", editor->effects().pendingMacroSteps.get());
    openPhoto(40, 30);
    const imaging::Image before = working();
    EffectOps::runMacro(*editor, "tone");
    EXPECT_TRUE(samePixels(working(), before));  // black 0, gamma 1, white 1
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(editor->statusText.get(), QStringLiteral("Macro ran: tone \u00b7 1 steps"));
}

TEST_F(FavoritesAndMacros, NamesAreReadOnceWhenTheEditorIsMade) {
    // The names are written to the store before the editor exists, and it must pick them up when
    // it is built.
    UserDefaults::standard().setStringList("ravu.favorites", QStringList{"x", "y"});
    UserDefaults::standard().setStringList("ravu.macros", QStringList{"m"});
    ImageEditorViewModel fresh(clock);
    EXPECT_EQ(fresh.effects().favoriteNames.get(), (QStringList{"x", "y"}));
    EXPECT_EQ(fresh.effects().macroNames.get(), QStringList{"m"});
}

}  // namespace
