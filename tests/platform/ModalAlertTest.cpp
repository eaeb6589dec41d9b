#include "TestPaths.h"
#include "platform/ui/ModalAlert.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPixmap>
#include <gtest/gtest.h>

TEST(ModalAlert, ShowsTheMessageOrHandsItToTheReplacement) {
    const QString message = QStringLiteral(
        "Couldn't write \u201Cworking.png\u201D: No space left on device. The earlier \u201CTrip.zantprj\u201D is unchanged.");
    auto box = ModalAlert::makeDialog(QStringLiteral("The project could not be saved"), message);
    EXPECT_EQ(box->text(), message);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    box->setWindowModality(Qt::NonModal);  // shown without blocking, to be looked at
    box->show();
    EXPECT_TRUE(box->grab().save(TestPaths::buildDir() + "/modal-alert.png"));
    box->hide();

    QStringList seen;
    ModalAlert::setPresenter([&](const QString& title, const QString& text) { seen << title << text; });
    ModalAlert::present("T", "M");
    ModalAlert::setPresenter({});
    EXPECT_EQ(seen, (QStringList{"T", "M"}));
}

// A worker's delivery asks for its alert later: the delivery returns first, so
// nothing else installs inside the dialog's loop while the delivery is half done.
TEST(ModalAlert, ALaterAlertWaitsForTheEventLoop) {
    QStringList seen;
    ModalAlert::setPresenter([&](const QString& title, const QString& text) { seen << title << text; });
    ModalAlert::presentLater("T", "M");
    EXPECT_TRUE(seen.isEmpty());
    QCoreApplication::sendPostedEvents();
    ModalAlert::setPresenter({});
    EXPECT_EQ(seen, (QStringList{"T", "M"}));
}
