/*
 * Drives the formats hub's module view on screen and checks its tiles, dimension buttons, status
 * line and last-file label. Screen builds the three view models, the formats model over them and
 * the view, with the save panel stubbed through the answer field. Each test clicks, calls settle
 * so queued work lands, then reads widgets or a grabbed picture of the view; the second test
 * writes a real STL into the temporary directory.
 */
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/formats/ops/FormatsModel.h"
#include "app/formats/view/FormatTile.h"
#include "app/formats/view/FormatsModuleView.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "FormatFixtures.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Members are built in declaration order, so the view models, dir and answer must stay above
// model, and model above view, because each later member is built from earlier ones.
struct Screen {
    ImageEditorViewModel editor;
    DesignViewModel design;
    Studio3DViewModel studio;
    QTemporaryDir dir;
    std::optional<QString> answer;
    // The stubbed save panel returns nothing while answer is unset, which the view reports as a
    // cancelled save; otherwise it returns that file name inside the temporary directory.
    FormatsModel model{FormatSources{editor, design, studio},
                       FormatsModel::Panels{[this](const QString&, const QString&, const QString&) -> std::optional<QUrl> {
                                                if (!answer) return std::nullopt;
                                                return QUrl::fromLocalFile(dir.filePath(*answer));
                                            },
                                            {}}};
    FormatsModuleView view{model};
    Screen() {
        view.resize(1100, 760);
        view.show();
        settle();
    }
    // The second pass picks up events posted while the first one ran.
    void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

// Samples a third of the width right of the centre, mapped into root's coordinates and scaled to
// the grab's device pixels: a 120-pixel-wide tile has centre x 59 and is read at x 99.
QColor centre(QWidget* w, const QImage& shot, QWidget* root) {
    const QPoint p = w->mapTo(root, w->rect().center() + QPoint(w->width() / 3, 0));
    return shot.pixelColor(p * shot.devicePixelRatio());
}

}  // namespace

TEST(FormatsModuleView, FirstDisplayHighlightsSTLAnd3DWithTheHintLine) {
    Screen s;
    EXPECT_TRUE(s.view.tile(StudioFormatKind::stl)->isSelected());
    EXPECT_EQ(s.view.statusLabel()->text(), QString::fromUtf8("Pick a format \u00B7 convert from current 3D + Design + photo"));
    EXPECT_FALSE(s.view.lastFileLabel()->isVisible());
    // No preview photo is set yet, so the photo PDF action stays off until one is.
    EXPECT_FALSE(s.view.photoPDFButton()->isEnabled());
    EXPECT_TRUE(s.view.pdfToPNGButton()->isEnabled());
    EXPECT_TRUE(s.view.pdfToJPEGButton()->isEnabled());
    EXPECT_EQ(s.view.tile(StudioFormatKind::dxlx)->extensionText(), ".dxlx.xml");
    EXPECT_EQ(s.view.tile(StudioFormatKind::pdfX)->extensionText(), ".pdf");
    EXPECT_EQ(s.view.tile(StudioFormatKind::threedmfAlias)->extensionText(), ".3dxml");
    EXPECT_TRUE(s.view.findChildren<QLabel*>().size() > 0);
    bool heading = false;
    for (QLabel* l : s.view.findChildren<QLabel*>())
        heading |= l->text() == QString::fromUtf8("FORMATS A\u2013Z \u00B7 25 kinds");
    EXPECT_TRUE(heading);

    const QImage shot = s.view.grab().toImage();
    shot.save(TestPaths::buildDir() + "/formats-module-view.png");
    // The selected tile and the chosen dimension are filled with the accent; others are not.
    const QColor stl = centre(s.view.tile(StudioFormatKind::stl), shot, &s.view);
    const QColor obj = centre(s.view.tile(StudioFormatKind::obj), shot, &s.view);
    EXPECT_GT(stl.blue() - obj.blue(), 20) << "selected tile " << stl.name().toStdString() << " vs " << obj.name().toStdString();
    const QColor d3 = centre(s.view.dimensionButton(PrintDimensionMode::d3FDM), shot, &s.view);
    const QColor d1 = centre(s.view.dimensionButton(PrintDimensionMode::d1Plotter), shot, &s.view);
    EXPECT_GT(d3.blue() - d1.blue(), 20);
}

TEST(FormatsModuleView, TileClickMovesTheHighlightAndWritesTheStatus) {
    Screen s;
    // With no answer set, the click still moves the selection, but the save is cancelled.
    s.view.tile(StudioFormatKind::gif)->click();
    s.settle();
    EXPECT_TRUE(s.view.tile(StudioFormatKind::gif)->isSelected());
    EXPECT_FALSE(s.view.tile(StudioFormatKind::stl)->isSelected());
    EXPECT_EQ(s.view.statusLabel()->text(), "Save cancelled");

    s.answer = "box.stl";
    // The dimension is chosen before the tile is clicked, so the written file and its status carry
    // 2.5D.
    s.view.dimensionButton(PrintDimensionMode::d25Relief)->click();
    s.view.tile(StudioFormatKind::stl)->click();
    s.settle();
    const qint64 size = QFileInfo(s.dir.filePath("box.stl")).size();
    // More than 84 bytes means the STL holds at least one triangle after its header and count.
    ASSERT_GT(size, 84);
    EXPECT_EQ(s.view.statusLabel()->text(), QString::fromUtf8("Wrote STL (3D print) \u00B7 2.5D \u2192 box.stl (") +
                                                 QString::number(size) + " bytes)");
    EXPECT_TRUE(s.view.lastFileLabel()->isVisible());
    EXPECT_EQ(s.view.lastFileLabel()->text(), "Last file " + QString::number(size) + " bytes");

    // Setting a preview photo is enough to enable the photo PDF action once events settle.
    s.editor.previewImage = OptionalBitmap(FormatFixtures::photo(30, 20));
    s.settle();
    EXPECT_TRUE(s.view.photoPDFButton()->isEnabled());
    s.view.grab().save(TestPaths::buildDir() + "/formats-module-view-after-export.png");
}
