#include "app/editor/tools/ScatterToolPanel.h"
#include "platform/ui/SymbolIcons.h"

#include <gtest/gtest.h>

// The panels hand these names to their own buttons and painters, which the
// source scan of the symbol test does not read.
TEST(ToolPanelSymbols, EveryNameThePanelsDrawResolves) {
    QStringList names{"arrow.left.circle.fill", "questionmark.circle", "pin", "pin.fill", "xmark",
                      "paintbrush.pointed.fill", "paintbrush.pointed", "arrow.uturn.backward", "arrow.uturn.forward",
                      "arrow.counterclockwise", "checkmark", "drop.fill", "plus.square", "cloud.fill", "sparkle",
                      "circle.dotted", "paintpalette.fill", "square.grid.3x3.fill", "line.3.horizontal",
                      "circle.circle", "slider.horizontal.3", "eyedropper", "circle", "circle.inset.filled", "star"};
    for (ScatterStampShape s : allCases<ScatterStampShape>()) names << ScatterStamps::symbol(s);
    for (const QString& n : names) EXPECT_TRUE(SymbolIcons::resolves(n)) << n.toStdString();
}
