#include "platform/observation/Published.h"
#include "platform/ui/SheetHost.h"

#include <QCoreApplication>
#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
struct Flags : ObservableObject {
    Published<bool> a{this, false};
    Published<bool> b{this, false};
};

struct Fixture {
    QWidget window;
    Flags flags;
    SheetHost host{&window};
    Fixture() {
        window.resize(400, 300);
        window.show();
        for (Published<bool>* f : {&flags.a, &flags.b}) {
            host.addSheet({QStringLiteral("sheet"), [f] { return f->get(); }, [f](bool v) { *f = v; },
                           [](QWidget* w) { return new QDialog(w); }});
        }
        host.watch(&flags);
        turn();
    }
    static void turn() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
};
}  // namespace

TEST(SheetHost, ShowsTheFlaggedSheetAndAnyCloseClearsTheFlag) {
    Fixture f;
    EXPECT_EQ(f.host.presentedIndex(), -1);
    f.flags.a = true;
    Fixture::turn();
    ASSERT_EQ(f.host.presentedIndex(), 0);
    QDialog* d = f.host.presentedDialog();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());

    // Closing the dialog itself (Escape, window close, its own button) lowers the flag.
    d->reject();
    Fixture::turn();
    EXPECT_FALSE(f.flags.a());
    EXPECT_EQ(f.host.presentedIndex(), -1);

    // Lowering the flag from elsewhere closes the dialog.
    f.flags.a = true;
    Fixture::turn();
    ASSERT_EQ(f.host.presentedIndex(), 0);
    f.flags.a = false;
    Fixture::turn();
    EXPECT_EQ(f.host.presentedIndex(), -1);
    EXPECT_EQ(f.host.presentedDialog(), nullptr);
}

TEST(SheetHost, OneSheetAtATimeInAttachOrder) {
    Fixture f;
    f.flags.b = true;
    f.flags.a = true;
    Fixture::turn();
    EXPECT_EQ(f.host.presentedIndex(), 0);
    f.host.presentedDialog()->accept();
    Fixture::turn();
    EXPECT_FALSE(f.flags.a());
    EXPECT_TRUE(f.flags.b());
    EXPECT_EQ(f.host.presentedIndex(), 1) << "the waiting sheet shows once the first closes";
    f.host.presentedDialog()->close();
    Fixture::turn();
    EXPECT_FALSE(f.flags.b());
    EXPECT_EQ(f.host.presentedIndex(), -1);
}
