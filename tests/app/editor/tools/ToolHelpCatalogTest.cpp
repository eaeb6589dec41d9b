/*
 * Checks that ToolHelpCatalog::help returns a tool's own paragraph only when the title matches a
 * known title whole, ignoring case. Any other title, including one with extra words, a leading
 * space or no text at all, gets the title followed by the shared generic tail. A separate test
 * checks that the stored texts keep their non-ASCII characters.
 */
#include "app/editor/tools/ToolHelpCatalog.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The help for an unknown title is that title with this tail appended. For the empty title the
// help is only the tail, which the last check of the second test relies on.
const QString kGenericTail = QStringLiteral(
    ": use the controls in this panel, then drag on the canvas when a brush is active. "
    "Apply commits destructive edits; Undo reverses the last step.");

// One parameter row: the title passed to help() and the text its help must begin with.
struct HelpCase {
    const char* title;
    const char* startsWith;  // null: the generic paragraph built from the title
};

class ToolHelpCatalogCases : public ::testing::TestWithParam<HelpCase> {};

TEST_P(ToolHelpCatalogCases, MatchesWholeTitleIgnoringCase) {
    const HelpCase c = GetParam();
    const QString title = QString::fromUtf8(c.title);
    const QString help = ToolHelpCatalog::help(title);
    // A known title's help must start with its own text and must also not end with the generic
    // tail, so generic text that merely begins with the title fails here.
    if (c.startsWith) {
        EXPECT_TRUE(help.startsWith(QString::fromUtf8(c.startsWith))) << help.toStdString();
        EXPECT_FALSE(help.endsWith(kGenericTail));
    } else {
        // For an unknown title the result is the exact concatenation, so " Blur" yields " Blur:
        // use the controls" with the leading space kept.
        EXPECT_EQ(help, title + kGenericTail);
    }
}

// The cases pin the matching rule. "CLONE" and "cLoNe" reach the Clone Stamp text, and "Healing"
// and "Remove Stain" share one paragraph. "Spot Healing Brush", "Fix Red Eye" and " Blur" are not
// whole matches and fall back. Tests are named case0 to case13 by index, since the titles contain
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Titles, ToolHelpCatalogCases,
    ::testing::Values(HelpCase{"Paint", "Paint draws color strokes"}, HelpCase{"TEXT", "Text places a live text"},
                      HelpCase{"Clone Stamp", "Clone Stamp copies"}, HelpCase{"CLONE", "Clone Stamp copies"},
                      HelpCase{"cLoNe", "Clone Stamp copies"}, HelpCase{"Paint Bucket", "Paint Bucket flood-fills"},
                      HelpCase{"Healing", "Spot Healing removes"}, HelpCase{"Remove Stain", "Spot Healing removes"},
                      HelpCase{"Red Eye", "Red Eye reduces"}, HelpCase{"Warp", "Warp shows a 2\u00D72 mesh"},
                      HelpCase{"Spot Healing Brush", nullptr}, HelpCase{"Fix Red Eye", nullptr},
                      HelpCase{" Blur", nullptr}, HelpCase{"", nullptr}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return "case" + std::to_string(info.index); });

TEST(ToolHelpCatalog, KeepsNonAsciiCharactersOfTheTexts) {
    EXPECT_TRUE(ToolHelpCatalog::help("paint").contains(QStringLiteral("Brush\u2212 to erase")));
    EXPECT_TRUE(ToolHelpCatalog::help("Magic Wand").contains(QStringLiteral("tolerance \u2014 same")));
    EXPECT_TRUE(ToolHelpCatalog::help("Sponge").contains(QStringLiteral("tip \u2014 Pixelmund-style")));
    EXPECT_TRUE(ToolHelpCatalog::help("").startsWith(QStringLiteral(": use the controls")));
}
}  // namespace
