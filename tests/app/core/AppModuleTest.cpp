/*
 * Checks the shared enumerations against spelled-out expectations: their case lists and raw
 * strings in declaration order, exact parsing of raw strings, titles and symbol names, the insert
 * family of editor categories, the screen sections of studio tools and which tools use a brush
 * stroke. Two helpers turn both sides into vectors of strings. One reads `allCases` through
 * `rawValue`, and the other splits a space-separated word list, so each table compares as one
 * order-sensitive vector. Tests share no state and may run in any order.
 */
#include "app/core/AppModule.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Raw values of every enumeration, in declaration order.
template <typename E>
std::vector<QString> raws() {
    // Filled in the order `allCases` yields, so a comparison with a word list also checks the
    // order of the cases.
    std::vector<QString> out;
    for (E e : allCases<E>()) out.push_back(rawValue(e));
    return out;
}

// The long expected lists are joined string literals with a trailing space on each piece.
// `SkipEmptyParts` drops any empty word that a doubled space would give, so only real words reach
// the comparison.
std::vector<QString> split(const char* words) {
    std::vector<QString> out;
    for (const QString& w : QString::fromLatin1(words).split(QLatin1Char(' '), Qt::SkipEmptyParts)) out.push_back(w);
    return out;
}

// One row per enumeration: the name labels failures through `SCOPED_TRACE`, `actual` holds the raw
// values read from the code, and `expected` is the space-separated list they must equal.
struct EnumRow {
    const char* name;
    std::vector<QString> actual;
    const char* expected;
};

}  // namespace

TEST(SharedEnumerations, CasesAndRawValuesInDeclarationOrder) {
    const EnumRow rows[] = {
        {"AppModule", raws<AppModule>(),
         "viewer editor design studio3D formats cutOut batch collage combine gifCreator printLab toolsHome "
         "grabPhotos library"},
        {"EditorCategory", raws<EditorCategory>(),
         "edit color film light frame sticker image text figure magnifier filter tools"},
        {"CanvasViewMode", raws<CanvasViewMode>(), "fit fill actual"},
        {"GradientFillStyle", raws<GradientFillStyle>(), "linear radial"},
        {"MarqueeSelectionShape", raws<MarqueeSelectionShape>(), "rectangular elliptical"},
        {"EditorBrushTool", raws<EditorBrushTool>(), "healingAI clone paint mosaic eraser scatter draw"},
        {"StudioTool", raws<StudioTool>(),
         "draw paint eraser magicEraser scatter paintBucket adjustColor colorReplacement eyedropper sharpen "
         "softenSkin blur bloom mosaic removeStain spotHealing healingBrush cloneStamp patch contentAwareMove "
         "redEye mixerBrush liquify removeTool marquee lasso polygonalLasso magneticLasso magicWand "
         "quickSelection objectSelect quickMask dodge burn gradientFill smudge sponge history artHistory "
         "perspectiveCrop handTool zoomTool"},
    };
    // These counts run parallel to `rows` by index. They repeat the word counts as plain numbers,
    // so a missing or extra case shows as a size failure as well as a list mismatch. For example,
    // the 42 studio tools are also checked by the section test below.
    const size_t counts[] = {14, 12, 3, 2, 2, 7, 42};
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].actual.size(), counts[i]);
        EXPECT_EQ(rows[i].actual, split(rows[i].expected));
    }
}

TEST(SharedEnumerations, RoundTripThroughRawValue) {
    // Each case must parse back to itself. This also shows that no two cases share a raw value,
    // because `fromRaw` could return only one of them for that shared string.
    for (AppModule e : allCases<AppModule>()) EXPECT_EQ(fromRaw<AppModule>(rawValue(e)), e);
    for (EditorCategory e : allCases<EditorCategory>()) EXPECT_EQ(fromRaw<EditorCategory>(rawValue(e)), e);
    for (CanvasViewMode e : allCases<CanvasViewMode>()) EXPECT_EQ(fromRaw<CanvasViewMode>(rawValue(e)), e);
    for (GradientFillStyle e : allCases<GradientFillStyle>()) EXPECT_EQ(fromRaw<GradientFillStyle>(rawValue(e)), e);
    for (MarqueeSelectionShape e : allCases<MarqueeSelectionShape>())
        EXPECT_EQ(fromRaw<MarqueeSelectionShape>(rawValue(e)), e);
    for (EditorBrushTool e : allCases<EditorBrushTool>()) EXPECT_EQ(fromRaw<EditorBrushTool>(rawValue(e)), e);
    for (StudioTool e : allCases<StudioTool>()) EXPECT_EQ(fromRaw<StudioTool>(rawValue(e)), e);
}

TEST(SharedEnumerations, FromRawIsExactAndCaseSensitive) {
    struct Miss {
        const char* text;
        bool (*accepted)(const QString&);
    };
    // Captureless lambdas convert to the plain function pointer in `Miss`, so one table can mix
    // enumerations.
    auto module = [](const QString& s) { return fromRaw<AppModule>(s).has_value(); };
    auto tool = [](const QString& s) { return fromRaw<StudioTool>(s).has_value(); };
    auto mode = [](const QString& s) { return fromRaw<CanvasViewMode>(s).has_value(); };
    auto category = [](const QString& s) { return fromRaw<EditorCategory>(s).has_value(); };
    // The misses cover a wrong letter case ("Editor", "studio3d", "EDIT"), leading or trailing
    // spaces, empty text and display titles such as "3D Studio", "Remove", "1:1" and "Fit". So
    // `fromRaw` accepts only the exact raw spelling and never a title.
    const Miss misses[] = {
        {"Editor", module},     {"studio3d", module},  {"Studio3D", module},  {"3D Studio", module},
        {"", module},           {" editor", module},   {"editor ", module},   {"remove", tool},
        {"RemoveTool", tool},   {"Remove", tool},      {"", tool},            {"1:1", mode},
        {"Fit", mode},          {"", mode},            {"EDIT", category},    {"Edit", category},
    };
    for (const Miss& m : misses) EXPECT_FALSE(m.accepted(QString::fromLatin1(m.text))) << m.text;

    // The exact mixed-case raw strings that the misses above only approximate are accepted.
    EXPECT_EQ(fromRaw<StudioTool>(QStringLiteral("removeTool")), StudioTool::removeTool);
    EXPECT_EQ(fromRaw<CanvasViewMode>(QStringLiteral("actual")), CanvasViewMode::actual);
    EXPECT_EQ(fromRaw<AppModule>(QStringLiteral("studio3D")), AppModule::studio3D);
    EXPECT_EQ(fromRaw<EditorBrushTool>(QStringLiteral("healingAI")), EditorBrushTool::healingAI);
}

TEST(SharedEnumerations, TitlesAndSymbols) {
    struct Row {
        QString title, symbol, wantTitle, wantSymbol;
    };
    // For `CanvasViewMode`, `GradientFillStyle` and `MarqueeSelectionShape` no symbol is read.
    // Those rows put an empty string in both symbol columns, so the symbol check passes trivially
    // for them.
    const Row rows[] = {
        {title(AppModule::studio3D), systemImage(AppModule::studio3D), "3D Studio", "cube"},
        {title(AppModule::gifCreator), systemImage(AppModule::gifCreator), "Create GIF", "film"},
        {title(AppModule::printLab), systemImage(AppModule::printLab), "Print", "printer"},
        {title(AppModule::library), systemImage(AppModule::library), "Library", "books.vertical"},
        {title(EditorCategory::magnifier), systemImage(EditorCategory::magnifier), "MAGNIFIER", "plus.magnifyingglass"},
        {title(EditorCategory::tools), systemImage(EditorCategory::tools), "TOOLS", "paintbrush.pointed"},
        {title(EditorBrushTool::healingAI), systemImage(EditorBrushTool::healingAI), "Healing", "bandage"},
        {title(EditorBrushTool::draw), systemImage(EditorBrushTool::draw), "Draw", "pencil.and.outline"},
        {title(StudioTool::draw), systemImage(StudioTool::draw), "Pencil", "pencil.and.outline"},
        {title(StudioTool::removeStain), systemImage(StudioTool::removeStain), "Remove Stain (Mole)", "circle.lefthalf.filled"},
        {title(StudioTool::contentAwareMove), systemImage(StudioTool::contentAwareMove), "Content-Aware Move",
         "arrow.up.and.down.and.arrow.left.and.right"},
        {title(StudioTool::removeTool), systemImage(StudioTool::removeTool), "Remove", "wand.and.rays"},
        {title(StudioTool::zoomTool), systemImage(StudioTool::zoomTool), "Zoom", "plus.magnifyingglass"},
        {title(CanvasViewMode::actual), "", "1:1", ""},
        {title(GradientFillStyle::radial), "", "Radial", ""},
        {title(MarqueeSelectionShape::elliptical), "", "Elliptical", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.title, r.wantTitle);
        EXPECT_EQ(r.symbol, r.wantSymbol) << qPrintable(r.wantTitle);
    }
    // Beyond the sampled rows, every studio tool must at least have a non-empty title and symbol.
    for (StudioTool t : allCases<StudioTool>()) {
        EXPECT_FALSE(title(t).isEmpty());
        EXPECT_FALSE(systemImage(t).isEmpty());
    }
}

TEST(SharedEnumerations, InsertFamilyIsStickerThroughFilter) {
    std::vector<QString> family;
    // Walks all categories in declaration order. So the result shows both which categories count
    // as the insert family and that they come in this order, with none of the earlier ones such as
    // edit or color included.
    for (EditorCategory c : allCases<EditorCategory>())
        if (isInsertFamily(c)) family.push_back(rawValue(c));
    EXPECT_EQ(family, split("sticker image text figure magnifier filter"));
}

TEST(SharedEnumerations, StudioToolSectionsCoverEveryToolOnceInScreenOrder) {
    using namespace StudioToolSections;
    auto names = [](std::span<const StudioTool> tools) {
        std::vector<QString> out;
        for (StudioTool t : tools) out.push_back(rawValue(t));
        return out;
    };
    // Each section is listed in its on-screen order, which differs from declaration order. For
    // example, `mixerBrush` comes third here but much later in the enumeration.
    EXPECT_EQ(names(sectionDrawing()),
              split("draw paint mixerBrush scatter paintBucket colorReplacement eraser magicEraser adjustColor "
                    "eyedropper gradientFill"));
    EXPECT_EQ(names(sectionSelect()),
              split("marquee lasso polygonalLasso magneticLasso magicWand quickSelection objectSelect quickMask"));
    EXPECT_EQ(names(sectionFocus()), split("sharpen blur softenSkin bloom"));
    EXPECT_EQ(names(sectionRetouch()),
              split("spotHealing healingBrush removeTool cloneStamp patch contentAwareMove removeStain redEye "
                    "liquify mosaic dodge burn smudge sponge history artHistory"));
    EXPECT_EQ(names(sectionNavigate()), split("handTool zoomTool perspectiveCrop"));

    // A multiset keeps duplicates, so a tool placed in two sections counts twice. The sizes 11 + 8
    // + 4 + 16 + 3 make 42, and the per-tool count of one proves the sections partition all the
    // studio tools.
    std::multiset<StudioTool> all;
    for (auto section : {sectionDrawing(), sectionSelect(), sectionFocus(), sectionRetouch(), sectionNavigate()})
        all.insert(section.begin(), section.end());
    EXPECT_EQ(all.size(), 42u);
    for (StudioTool t : allCases<StudioTool>()) EXPECT_EQ(all.count(t), 1u) << qPrintable(rawValue(t));
}

TEST(SharedEnumerations, BrushStrokeFlags) {
    std::vector<QString> noStroke;
    // Collects the tools for which `usesBrushStroke` is false, in declaration order. The twelve
    // expected are pickers, point-and-drag selections, the gradient, the crop and the navigation
    // tools.
    for (StudioTool t : allCases<StudioTool>())
        if (!usesBrushStroke(t)) noStroke.push_back(rawValue(t));
    EXPECT_EQ(noStroke, split("eyedropper contentAwareMove marquee lasso polygonalLasso magneticLasso magicWand "
                              "objectSelect gradientFill perspectiveCrop handTool zoomTool"));
    // `quickSelection` and `quickMask` sit in the select section but are painted with a stroke, so
    // they are checked to be true explicitly.
    EXPECT_TRUE(usesBrushStroke(StudioTool::quickSelection));
    EXPECT_TRUE(usesBrushStroke(StudioTool::quickMask));
}
