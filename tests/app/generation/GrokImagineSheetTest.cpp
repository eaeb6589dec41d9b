#include "app/core/ShellRequests.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/generation/ops/GrokImagineAPI.h"
#include "app/generation/view/GrokImagineSheet.h"
#include "platform/system/SecretStore.h"
#include "TestPaths.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class NoShell final : public ShellRequests {
public:
    void openImage() override {}
    void openImage(const QUrl&) override {}
    AppModule currentModule() const override { return AppModule::editor; }
    void showModule(AppModule) override {}
    void newDesignPage() override {}
    void leaveCurrentPhotoThen(std::function<void()> then) override { then(); }
};

}  // namespace

TEST(GrokImagineSheet, KeyControlsFollowTheKeyState) {
    MemorySecretStore store;
    GrokImagineAPI grok(store, QUrl(QStringLiteral("http://127.0.0.1:9/v1/images/generations")));
    ImageEditorViewModel editor;
    NoShell shell;
    GrokImagineSheet sheet(grok, editor, shell, [] {});
    sheet.show();
    QApplication::processEvents();

    auto* field = sheet.findChild<QLineEdit*>(QStringLiteral("grokKeyField"));
    auto* save = sheet.findChild<QPushButton*>(QStringLiteral("grokSaveKey"));
    auto* clear = sheet.findChild<QPushButton*>(QStringLiteral("grokClearKey"));
    auto* badge = sheet.findChild<QLabel*>(QStringLiteral("grokKeyBadge"));
    auto* generate = sheet.findChild<QPushButton*>(QStringLiteral("grokGenerate"));
    EXPECT_EQ(badge->text(), QStringLiteral("No key"));
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(generate->isEnabled());
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("grokStatus"))->text(),
              QStringLiteral("Grok Imagine \u2014 paste your xAI API key to generate"));
    const QImage before = sheet.grab().toImage();
    before.save(TestPaths::buildDir() + QStringLiteral("/grok-imagine-sheet.png"));
    EXPECT_EQ(before.width(), 480);

    field->setText(QStringLiteral("   "));
    EXPECT_FALSE(save->isEnabled());
    field->setText(QStringLiteral("xai-123"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    save->click();
    QApplication::processEvents();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(badge->text(), QStringLiteral("Key on device"));
    EXPECT_TRUE(generate->isEnabled());
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("grokStatus"))->text(),
              QStringLiteral("API key saved securely in keyring"));

    field->setText(QStringLiteral("typed"));
    clear->click();
    QApplication::processEvents();
    EXPECT_EQ(field->text(), QStringLiteral("typed"));
    EXPECT_EQ(badge->text(), QStringLiteral("No key"));
    sheet.grab().toImage().save(TestPaths::buildDir() + QStringLiteral("/grok-imagine-sheet-cleared.png"));
}

TEST(GrokImagineSheet, AnErrorFromTheServiceShowsAsPlainText) {
    MemorySecretStore store;
    GrokImagineAPI grok(store, QUrl(QStringLiteral("http://127.0.0.1:9/v1/images/generations")));
    ImageEditorViewModel editor;
    NoShell shell;
    GrokImagineSheet sheet(grok, editor, shell, [] {});
    sheet.show();
    const QString body = QStringLiteral("<h1>Bad gateway</h1><img src=\"/etc/hosts\"><b>try later</b>");
    grok.lastError = body;
    QApplication::processEvents();
    auto* error = sheet.findChild<QLabel*>(QStringLiteral("grokError"));
    ASSERT_TRUE(error->isVisible());
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_EQ(error->text(), body);
    const QImage shot = sheet.grab().toImage();
    shot.save(TestPaths::buildDir() + QStringLiteral("/grok-imagine-sheet-error.png"));
    // Drawn as one line of small red text, not as a heading: the error's box is low.
    EXPECT_LE(error->height(), error->fontMetrics().lineSpacing() * 4 + 2);
    int red = 0;
    for (int y = error->y(); y < error->y() + error->height(); ++y)
        for (int x = error->x(); x < error->x() + error->width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 120) ++red;
        }
    EXPECT_GT(red, 20);
}
