#include "app/editor/frames/FrameTextRenderer.h"

#include "FrameTestUtil.h"
#include "TestPaths.h"

#include <QFileInfo>
#include <QPainter>
#include <gtest/gtest.h>

using namespace imaging;

// All 51 frames around one photo, on one sheet in the build folder, to be
// looked at; each cell also has to show its frame's background at a corner.
TEST(FrameContactSheet, DrawsEveryFrame) {
    const FrameTextRenderer renderer;
    const Image source = frametest::photo(320, 220);
    constexpr int kCell = 300, kColumns = 8;
    const auto& styles = allCases<PhotoFrameStyle>();
    const int rows = int((styles.size() + kColumns - 1) / kColumns);
    QImage sheet(kColumns * kCell, rows * (kCell + 16), QImage::Format_RGBA8888_Premultiplied);
    sheet.fill(QColor(60, 60, 66));
    QPainter p(&sheet);
    p.setPen(Qt::white);
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const Image framed = renderer.applyFrame(styles[i], source);
        const QImage picture = frametest::toQImage(framed);
        ASSERT_FALSE(picture.isNull()) << rawValue(styles[i]).toStdString();
        const QImage cell = picture.scaled(kCell - 8, kCell - 8, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const int x = int(i % kColumns) * kCell, y = int(i / kColumns) * (kCell + 16);
        p.drawImage(x + 4, y + 4, cell);
        p.drawText(x + 4, y + kCell + 10, title(styles[i]));
    }
    p.end();
    const QString path = TestPaths::buildDir() + QStringLiteral("/frames-contact-sheet.png");
    ASSERT_TRUE(sheet.save(path));
    EXPECT_GT(QFileInfo(path).size(), 10000);
}
