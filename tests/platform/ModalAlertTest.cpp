#include "TestPaths.h"
#include "platform/ui/ModalAlert.h"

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
