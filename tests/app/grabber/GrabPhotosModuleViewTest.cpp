#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/grabber/view/GrabPhotosModuleView.h"
#include "platform/codecs/ImageEncoder.h"
#include "support/LoopbackHttpServer.h"
#include "TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray jpeg(int w, int h, int hue) {
    PixelBuffer p = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* px = p.data.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            px[0] = std::uint8_t(hue + x);
            px[1] = std::uint8_t(y * 2);
            px[2] = std::uint8_t(255 - hue);
            px[3] = 255;
        }
    const auto bytes = codecs::encodeImage(p, codecs::ImageFormat::JPEG);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

}  // namespace

TEST(GrabPhotosModuleView, ShowsFoundImagesWithTicksThumbnailsAndTheLog) {
    LoopbackHttpServer server;
    server.route("/g", 200, R"(<img src="/sunset.jpg" width="1200" height="800"><img src="/harbour.jpg" width="640">)");
    server.route("/sunset.jpg", 200, jpeg(120, 80, 200));
    server.route("/harbour.jpg", 200, jpeg(64, 96, 40));
    QTemporaryDir out;
    GrabPhotosModel model;
    model.useChosenFolder(QUrl::fromLocalFile(out.path()));
    GrabPhotosModuleView view(model, [] { return std::nullopt; });
    view.resize(1100, 560);
    view.show();
    model.pageURLText = server.url("/g");
    model.discover();
    // The discovery and the thumbnails arrive on workers: wait for the run to end.
    ASSERT_TRUE(QTest::qWaitFor([&model] { return !model.isBusy(); }, 60000));
    QApplication::processEvents();

    auto* list = view.findChild<QListWidget*>(QStringLiteral("grabCandidates"));
    ASSERT_EQ(list->count(), 2);
    auto* tick = list->itemWidget(list->item(0))->findChild<QCheckBox*>(QStringLiteral("tick"));
    EXPECT_TRUE(tick->isChecked());
    tick->click();
    QApplication::processEvents();
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("grabSelection"))->text(), QStringLiteral("Selected 1 of 2"));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("grabCount"))->text(), QStringLiteral("1/2"));
    EXPECT_TRUE(view.findChild<QPushButton*>(QStringLiteral("grabSelectAll"))->isEnabled());
    EXPECT_TRUE(view.findChild<QPushButton*>(QStringLiteral("grabGrab"))->isEnabled());
    EXPECT_FALSE(list->itemWidget(list->item(1))->findChild<QLabel*>(QStringLiteral("thumb"))->pixmap().isNull());
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("grabStatus"))->text(), QStringLiteral("Found 2 image(s)"));

    const QImage shot = view.grab().toImage();
    shot.save(TestPaths::buildDir() + QStringLiteral("/grab-photos-view.png"));
    // The dark theme background and the accent of the progress bar are drawn.
    EXPECT_LT(qGray(shot.pixel(shot.width() / 2, shot.height() - 4)), 80);
}
