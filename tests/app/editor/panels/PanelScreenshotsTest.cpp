/*
 * Renders the right panel's category views and its five effect dialogs offscreen in the dark look,
 * then checks each picture by counting sampled pixels. Each of the three counters visits every
 * second pixel in both directions, so a count covers about a quarter of the area it scans. The
 * fixture loads a 640 × 480 synthetic photo before building a 320 × 1500 right panel.
 * shootCategory then switches the editor category, flushes events so the panel shows the new view,
 * and grabs it.
 */
#include "app/core/KVTheme.h"
#include "app/editor/panels/EditCategoryPanel.h"
#include "app/editor/panels/EditorRightPanel.h"
#include "app/editor/panels/LightCategoryPanel.h"
#include "platform/ui/SheetHost.h"

#include "PanelTestSupport.h"
#include "support/SyntheticPhoto.h"

#include <QDialog>
#include <QPushButton>
#include <QToolButton>

namespace {

// How many sampled pixels lie near `colour`.
int pixelsNear(const QImage& shot, const QColor& colour, int tolerance = 24) {
    int n = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            // A pixel counts only if each of its three channels is strictly within the tolerance
            // of the target.
            n += std::abs(c.red() - colour.red()) < tolerance && std::abs(c.green() - colour.green()) < tolerance &&
                 std::abs(c.blue() - colour.blue()) < tolerance;
        }
    return n;
}

// Sampled pixels of a clear blue, as the accent colour draws (Fusion shades it).
int bluePixels(const QImage& shot) {
    int n = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            // Blue above 180 and more than 80 above red catches the shaded accent blue but not
            // white or grey, where blue and red stay close.
            n += c.blue() > 180 && c.blue() - c.red() > 80;
        }
    return n;
}

// Sampled pixels whose channels differ by more than 60: colour, not grey.
int colourfulPixels(const QImage& shot, const QRect& area) {
    int n = 0;
    // The area is clipped to the shot, so a rectangle reaching past the edge counts only pixels
    // that exist.
    for (int y = area.top(); y < std::min(area.bottom(), shot.height()); y += 2)
        for (int x = area.left(); x < std::min(area.right(), shot.width()); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            // A grey pixel has nearly equal channels, so a spread above 60 marks colour, such as
            // the photo shown inside a tile.
            n += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
        }
    return n;
}

class Screenshots : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        const imaging::Image photo = imaging::Image::fromPixels(testsupport::makeSyntheticPhoto(640, 480));
        editor().replaceDocument(std::make_shared<ImageDocument>(photo), true);
        panel = std::make_unique<EditorRightPanel>(app->editorScreen());
        panel->resize(320, 1500);
    }
    void TearDown() override {
        panel.reset();
        PanelTest::TearDown();
    }
    QImage shootCategory(EditorCategory c, const QString& name) {
        app->editorScreen().editorCategory = c;
        // Events are processed so the panel swaps in the new category view before it is grabbed.
        turn();
        return shoot(*panel, name);
    }
    std::unique_ptr<EditorRightPanel> panel;
};

}  // namespace

TEST_F(Screenshots, TheFourPanels) {
    editor().adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.3, a.vibrance = 40; });
    const QImage color = shootCategory(EditorCategory::color, "color");
    EXPECT_GT(bluePixels(color), 40) << "the header and the Apply button are accent blue";

    const QImage film = shootCategory(EditorCategory::film, "film");
    EXPECT_GT(colourfulPixels(film, QRect(0, 120, 320, 400)), 400) << "the look tiles show the photo";

    const QImage light = shootCategory(EditorCategory::light, "light");
    EXPECT_GT(colourfulPixels(light, QRect(0, 100, 320, 400)), 400);

    app->editorScreen().editorCategory = EditorCategory::edit;
    turn();
    auto* edit = qobject_cast<EditCategoryPanel*>(panel->categoryPanel());
    ASSERT_NE(edit, nullptr);
    // The section is expanded so its tiles and captions appear in the shot.
    edit->sectionToggle("Adjustments")->click();
    const QImage shot = shoot(*panel, "edit");
    EXPECT_GT(pixelsNear(shot, QColor(255, 255, 255), 40), 50) << "symbols and captions";
}

TEST_F(Screenshots, TheFiveDialogs) {
    app->editorScreen().editorCategory = EditorCategory::edit;
    turn();
    auto* edit = qobject_cast<EditCategoryPanel*>(panel->categoryPanel());
    ASSERT_NE(edit, nullptr);
    panel->show();
    for (const char* name : {"Curves", "Levels", "Color Balance", "Channel Mixer", "Selective Color"}) {
        SCOPED_TRACE(name);
        edit->tapEffectTile(QString::fromLatin1(name));
        turn();
        QDialog* dialog = edit->sheets().presentedDialog();
        ASSERT_NE(dialog, nullptr);
        const QImage shot = shoot(*dialog, QStringLiteral("dialog-") + QString::fromLatin1(name).remove(' ').toLower());
        EXPECT_GT(bluePixels(shot), 40) << "the accent Apply button";
        // shoot applies the dark palette, so the top-left corner stays dark whatever scheme the
        // system uses.
        EXPECT_LT(qGray(shot.pixel(5, 5)), 90) << "dark whatever the system scheme";
        // Each dialog is closed with its Cancel button before the next tile, and the check after
        // it confirms that nothing is left presented.
        dialog->findChild<QPushButton*>("dialog.cancel")->click();
        turn();
        EXPECT_EQ(edit->sheets().presentedDialog(), nullptr);
    }
}
