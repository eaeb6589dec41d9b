// The text tool panel in the program's own main window: chosen from the
// category strip, text typed, an effect and a favourite font set, the layer
// placed and burned into the photo.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/FontFavoritesBrowser.h"
#include "app/editor/text/InsertCategoryPanel.h"
#include "app/editor/text/TextEffectParamsSheet.h"
#include "app/editor/text/TextPanelParts.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "app/editor/text/TextPart.h"
#include "support/MainWindowLook.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

struct TextWindow : ::testing::Test {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    ImageEditorViewModel& editor = *app.editor;

    void SetUp() override {
        UserDefaults::standard().remove(QStringLiteral("ravu.fontFavs"));
        showMainWindowForTest(*window, QSize(1400, 900));
        QImage photo(900, 600, QImage::Format_RGB32);
        photo.fill(QColor(60, 110, 150));
        const QString path = dir.filePath(QStringLiteral("sky.png"));
        photo.save(path);
        qobject_cast<ContentView*>(window->centralWidget())->openURL(QUrl::fromLocalFile(path));
        editor.waitUntilIdle();
        settle();
    }
    void TearDown() override { UserDefaults::standard().remove(QStringLiteral("ravu.fontFavs")); }
    void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    QImage shot(const QString& name) {
        settle();
        const QImage image = window->grab().toImage();
        image.save(shotPath(name));
        return image;
    }
    std::array<std::uint8_t, 4> photoPixel(double x, double y) {
        return editor.processor.context()->readPixel8(*editor.currentSourceImage(), imaging::Point{x, y});
    }
};

}  // namespace

TEST_F(TextWindow, TextPlacedWithAnEffectAndAFavouriteFontThenBurnedIn) {
    auto* workspace = window->findChild<EditorWorkspaceView*>();
    ASSERT_NE(workspace, nullptr);
    workspace->categoryButton(EditorCategory::text)->click();
    settle();
    EXPECT_EQ(app.editorScreen().editorCategory(), EditorCategory::text);
    auto* panel = window->findChild<InsertCategoryPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());

    panel->textField()->selectAll();
    QTest::keyClicks(panel->textField(), QStringLiteral("Quilmar"));
    EXPECT_EQ(editor.text().textOverlay->text, QStringLiteral("Quilmar"));

    // A favourite font: chosen in the list, added, then tapped.
    panel->fontButton()->click();
    auto* browser = qobject_cast<FontFavoritesBrowser*>(panel->fontBrowser());
    ASSERT_NE(browser, nullptr);
    settle();
    browser->grab().toImage().save(shotPath(QStringLiteral("main-window-font-browser.png")));
    browser->choose(QStringLiteral("DejaVu Serif"));
    browser->add();
    browser->tapFavorite(QStringLiteral("DejaVu Serif"));
    browser->ok();
    settle();
    EXPECT_EQ(editor.text().textOverlay->fontName, QStringLiteral("DejaVu Serif"));

    // Place the layer, then an outer glow tuned in its sheet.
    panel->placeButton()->click();
    ASSERT_TRUE(editor.text().activeTextLayer->has_value());
    panel->effectBox(QStringLiteral("Outer Glow"))->click();
    auto* sheet = qobject_cast<TextEffectParamsSheet*>(panel->effectSheet());
    ASSERT_NE(sheet, nullptr);
    settle();
    sheet->grab().toImage().save(shotPath(QStringLiteral("main-window-effect-sheet.png")));
    sheet->resetButton()->click();
    sheet->doneButton()->click();
    settle();
    EXPECT_TRUE(editor.text().textOverlay->outerGlow);
    EXPECT_EQ(editor.text().activeTextLayer.get()->fontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(editor.text().activeTextLayer.get()->text, QStringLiteral("Quilmar"));
    shot(QStringLiteral("main-window-text-layer.png"));

    const auto before = photoPixel(450, 300);
    panel->applyButton()->click();
    editor.waitUntilIdle();
    settle();
    EXPECT_EQ(editor.statusText(), QStringLiteral("Text burned into photo"));
    EXPECT_TRUE(editor.text().textLayers->empty());
    // The text's colour now lies in the photo where the word stands.
    int changed = 0;
    for (int dx = -150; dx <= 150; dx += 5)
        for (int dy = -30; dy <= 30; dy += 5)
            if (photoPixel(450 + dx, 300 + dy) != before) ++changed;
    EXPECT_GT(changed, 20);
    shot(QStringLiteral("main-window-text-burned.png"));
}
