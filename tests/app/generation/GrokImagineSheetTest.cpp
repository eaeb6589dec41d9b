/*
 * Builds a real GrokImagineSheet on an API whose endpoint is a loopback address and checks it
 * through child widgets found by object name. It covers the key controls, the badge and status
 * texts, an error shown as plain red text, and the reason shown while Generate is off. Screenshots
 * are saved to the build directory after each state for inspection. QApplication::processEvents
 * runs after each change so the sheet has updated before it is read.
 */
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

// Shell stub that reports the editor as current and runs leaveCurrentPhotoThen's continuation at
// once; these tests never place a picture.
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
    // The store starts empty, so the sheet opens in the no-key state; the tests never press
    // Generate.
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
    // The grab also pins the sheet's width at 480 pixels.
    const QImage before = sheet.grab().toImage();
    before.save(TestPaths::buildDir() + QStringLiteral("/grok-imagine-sheet.png"));
    EXPECT_EQ(before.width(), 480);

    // A whitespace-only entry keeps Save disabled, matching saveAPIKey, which treats a blank key
    // as removal.
    field->setText(QStringLiteral("   "));
    EXPECT_FALSE(save->isEnabled());
    field->setText(QStringLiteral("xai-123"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    save->click();
    QApplication::processEvents();
    // After saving, the field is emptied, the badge and status change, and Generate becomes
    // enabled.
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(badge->text(), QStringLiteral("Key on device"));
    EXPECT_TRUE(generate->isEnabled());
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("grokStatus"))->text(),
              QStringLiteral("API key saved securely in keyring"));

    // Clearing the key removes the stored key but leaves whatever is typed in the field untouched.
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
    // Assigning lastError directly shows the error without any request; the sheet picks it up once
    // events are processed.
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
    // Counts pixels inside the error label with red above 150 and green below 120; more than 20 of
    // them shows the text is drawn in red.
    int red = 0;
    for (int y = error->y(); y < error->y() + error->height(); ++y)
        for (int x = error->x(); x < error->x() + error->width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 120) ++red;
        }
    EXPECT_GT(red, 20);
}

// Why "Generate" is off is said inside the sheet, with room for all its
// lines, also while a long error and a status take their room above it.
TEST(GrokImagineSheet, TheReasonGenerateIsOffShowsInsideTheSheet) {
    MemorySecretStore store;
    GrokImagineAPI grok(store, QUrl(QStringLiteral("http://127.0.0.1:9/v1/images/generations")));
    ImageEditorViewModel editor;
    NoShell shell;
    GrokImagineSheet sheet(grok, editor, shell, [] {});
    sheet.show();
    QApplication::processEvents();
    // Runs once with no error and once with a long one, so the layout is checked while the error
    // and the status take space above the reason.
    for (bool withError : {false, true}) {
        SCOPED_TRACE(withError ? "with an error" : "without an error");
        if (withError) {
            // 30 repeats of "reason " make the error wrap over several lines.
            grok.lastError = QStringLiteral("The service refused the request: ") + QString(QStringLiteral("reason ")).repeated(30);
            QApplication::processEvents();
            QApplication::processEvents();
        }
        auto* why = sheet.findChild<QLabel*>(QStringLiteral("grokGenerate.reason"));
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->isVisible());
        EXPECT_EQ(why->text(), QStringLiteral("Save an xAI API key to generate"));
        // Only visible direct children of the sheet are checked, and each must lie fully inside
        // the sheet.
        for (QWidget* w : sheet.findChildren<QWidget*>()) {
            if (!w->isVisible() || w->parentWidget() != &sheet) continue;
            const QRect r(w->mapTo(&sheet, QPoint(0, 0)), w->size());
            EXPECT_TRUE(sheet.rect().contains(r)) << w->objectName().toStdString() << " at " << r.top() << ".." << r.bottom()
                                                  << " in a sheet " << sheet.height() << " high";
            // A word-wrapped, non-empty label without a height cap must be at least as tall as
            // heightForWidth needs for its width, or its last lines would be cut.
            if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap() && !l->text().isEmpty() && l->maximumHeight() >= QWIDGETSIZE_MAX)
                EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->objectName().toStdString() << " is cut";
        }
        sheet.grab().toImage().save(TestPaths::buildDir() + QStringLiteral("/grok-imagine-sheet-reason-%1.png").arg(withError));
    }
}
