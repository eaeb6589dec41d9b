/*
 * Tests for the privacy policy and what's-new screens. They check the labels' texts in the order
 * the widgets hold them, and that the close buttons, the Escape key and the version-history flag
 * keep the sheets and the flag in step. For selected lines they also check that the text really
 * reaches the drawn picture. The anonymous helpers find labels by text, list label texts, give
 * screenshots a fixed look, and compare a region grabbed with and without a label's text.
 */
#include "app/library/ContentLibrary.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/shell/PrivacyPolicyView.h"
#include "app/shell/WhatsNewView.h"
#include "TestPaths.h"
#include "support/ScreenshotFile.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleFactory>
#include <gtest/gtest.h>

namespace {

// The Fusion style and the dark palette make the saved screenshots look the same whatever desktop
// theme runs the tests.
void applyLook(QWidget& w) {
    w.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    w.setPalette(DarkAppearance::palette());
}

// True when `label`'s text is drawn in `view`'s picture: the picture where the
// label stands changes when the text is taken away, and has ink at all.
bool textDrawn(QWidget& view, QLabel* label) {
    // Pending layout and paint events are handled first, so the label's position and the grab
    // reflect the current scroll state.
    QCoreApplication::processEvents();
    const QRect at(label->mapTo(&view, QPoint(0, 0)), label->size());
    const QRect visible = at.intersected(view.rect());
    // A label with less than one text line on screen counts as not drawn. For example, 8 visible
    // pixels of a 16-pixel line return false before any grab.
    if (visible.height() < label->fontMetrics().height()) return false;
    const QImage with = view.grab(visible).toImage();
    const QString text = label->text();
    // The text is blanked and restored around the second grab, so callers see the label unchanged
    // afterwards.
    label->setText(QString());
    QCoreApplication::processEvents();
    const QImage without = view.grab(visible).toImage();
    label->setText(text);
    QCoreApplication::processEvents();
    // A null first grab means nothing could be compared, so it never counts as drawn.
    return !with.isNull() && with != without;
}

// Returns the first match in findChildren order, or nullptr when no label contains `part`.
QLabel* labelContaining(QWidget& w, const QString& part) {
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->text().contains(part)) return l;
    return nullptr;
}

// The tests index into this list, so its order (the order findChildren returns) is part of what
// they check.
QStringList labelTexts(const QWidget& w) {
    QStringList out;
    for (const QLabel* l : w.findChildren<QLabel*>()) out << l->text();
    return out;
}

}  // namespace

// Texts are checked by position: the title at 0, the updated line at 1, then pairs of heading and
// body, ending with the contact body at 15.
TEST(PrivacyPolicyView, ShowsThePolicyTextsInOrderAndCloseDismisses) {
    int dismissed = 0;
    PrivacyPolicyView view([&] { ++dismissed; });
    EXPECT_EQ(view.size(), QSize(520, 560));
    const QStringList texts = labelTexts(view);
    ASSERT_GE(texts.size(), 16);
    EXPECT_EQ(texts[0], QString::fromUtf8("Privacy Policy \u2014 Quilmar Studio"));
    EXPECT_EQ(texts[1], "Last updated: August 9, 2026");
    const QStringList headings{"Who we are", "Data we process", "API keys", "Analytics & tracking", "Children", "Your choices",
                               "Contact"};
    // Heading i sits at 2 + 2i, for example i = 0 at 2 and i = 6 at 14. Each body follows its
    // heading, so texts[5] is the body under "Data we process".
    for (int i = 0; i < headings.size(); ++i) EXPECT_EQ(texts[2 + 2 * i], headings[i]);
    EXPECT_TRUE(texts[5].contains(QString::fromUtf8("to xAI\u2019s servers \u2014 we do not receive your API key.")));
    EXPECT_EQ(texts[15], QStringLiteral("Email: %1\nWeb: %2")
                             .arg(QLatin1String(PrivacyPolicyView::contactAddress), QLatin1String(PrivacyPolicyView::policyAddress)));
    EXPECT_TRUE(QString::fromLatin1(PrivacyPolicyView::policyAddress).endsWith("/apps/QuilmarStudio/privacy.html"));

    auto* close = view.findChild<QPushButton*>("privacy.close");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text(), "Close");
    // The click must run the dismiss callback given to the constructor exactly once.
    close->click();
    EXPECT_EQ(dismissed, 1);
}

TEST(PrivacyPolicyView, SheetClosesThroughItsCloseButton) {
    QWidget window;
    // `sheet` is declared after `window`, so it is destroyed first.
    std::unique_ptr<QDialog> sheet(PrivacyPolicyView::makeSheet(&window));
    sheet->open();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible());
    sheet->findChild<QPushButton*>("privacy.close")->click();
    EXPECT_FALSE(sheet->isVisible());
    // Closing through the button ends the dialog as Rejected, not Accepted.
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
}

TEST(PrivacyPolicyView, Screenshot) {
    PrivacyPolicyView view([] {});
    applyLook(view);
    view.show();
    QCoreApplication::processEvents();
    // The screenshot is taken before any scrolling, so it shows the top of the policy.
    testsupport::saveShot(view, "privacy-policy.png");
    // What it says holds on Linux, and is drawn where the reader sees it.
    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    for (const char* part : {"application for Linux", "the Secret Service", "kept in memory for the session",
                             "from your file manager"}) {
        QLabel* label = labelContaining(view, QString::fromLatin1(part));
        ASSERT_TRUE(label) << part;
        // Each checked label is scrolled into view first; otherwise textDrawn's one-line
        // visibility check would fail for text below the fold.
        scroll->ensureWidgetVisible(label);
        EXPECT_TRUE(textDrawn(view, label)) << part;
    }
    // Every label is scanned, not only those on screen, for wording that would not hold for this
    // build.
    for (const QString& text : labelTexts(view))
        for (const char* untrue : {"Mac", "Keychain", "Finder", "iPad", "installer wizard"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(untrue))) << text.toStdString();
}

TEST(WhatsNewView, NotesTotalsAndVersionHistory) {
    EXPECT_EQ(WhatsNewView::notes43().size(), 16);
    EXPECT_EQ(WhatsNewView::notes42().size(), 6);
    EXPECT_EQ(WhatsNewView::notes41().size(), 5);
    EXPECT_EQ(ContentLibraryCatalog::packs().size(), 11u);
    // The totals line is compared word for word, so the sum of assets across packs and the pack
    // count must both match.
    EXPECT_EQ(WhatsNewView::libraryTotalsLine(), "Library totals 1397 generated assets across 11 packs.");

    WhatsNewView view;
    EXPECT_EQ(view.minimumSize(), QSize(420, 480));
    QStringList notes;
    // Only labels named "whatsNew.note" count, and they must match notes43 in the same order.
    for (const QLabel* l : view.findChildren<QLabel*>("whatsNew.note")) notes << l->text();
    EXPECT_EQ(notes, WhatsNewView::notes43());
    // Said of this program on Linux: no processor family it does not run on.
    for (const QString& note : notes)
        for (const char* untrue : {"Apple", "Intel", "macOS"}) EXPECT_FALSE(note.contains(QLatin1String(untrue))) << note.toStdString();
    EXPECT_TRUE(labelTexts(view).contains("Version 4.3"));
    EXPECT_TRUE(labelTexts(view).contains("1mo ago"));

    view.show();
    // The flag stays false until the button is clicked, even with the view shown.
    EXPECT_FALSE(view.showVersionHistory());
    view.findChild<QPushButton*>("whatsNew.versionHistory")->click();
    ASSERT_TRUE(view.showVersionHistory());
    QDialog* sheet = view.versionHistorySheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    const QStringList texts = labelTexts(*sheet);
    for (const char* t : {"Version History", "Version 4.3", "Current", "Version 4.2", "Previous", "Version 4.1", "Earlier",
                          "Settings: default open folder and export quality."})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;

    // Escape closes it as its "Close" button does, and the flag follows.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key press synchronously, so the flag can be checked at once without
    // turning the event loop.
    QCoreApplication::sendEvent(sheet, &esc);
    EXPECT_FALSE(view.showVersionHistory());

    // Setting the flag reopens the sheet, so it is fetched again before its own close button is
    // clicked.
    view.setShowVersionHistory(true);
    view.versionHistorySheet()->findChild<QPushButton*>("versionHistory.close")->click();
    EXPECT_FALSE(view.showVersionHistory());
}

TEST(WhatsNewView, Screenshots) {
    WhatsNewView view;
    applyLook(view);
    view.resize(460, 720);
    view.show();
    QCoreApplication::processEvents();
    testsupport::saveShot(view, "whats-new.png");
    QLabel* platform = labelContaining(view, "Native builds for 64-bit Linux (Debian 12 or later).");
    ASSERT_TRUE(platform);
    EXPECT_TRUE(textDrawn(view, platform));
    EXPECT_FALSE(labelContaining(view, "macOS"));
    QLabel* version = labelContaining(view, "Version 4.3");
    ASSERT_TRUE(version);
    EXPECT_TRUE(textDrawn(view, version));
    // The history sheet is also built on its own, outside the view, so it gets a separate
    // screenshot at a fixed size.
    VersionHistorySheet sheet;
    applyLook(sheet);
    sheet.resize(440, 620);
    sheet.show();
    QCoreApplication::processEvents();
    testsupport::saveShot(sheet, "version-history.png");
}
