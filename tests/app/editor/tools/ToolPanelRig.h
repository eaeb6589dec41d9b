#pragma once
// A root state object on a test clock, and the little steps the tool panel
// tests repeat: let coalesced refreshes run, find a control, save a picture.

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/ObservableObject.h"
#include "platform/tasks/Clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QWidget>

struct ToolPanelRig {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ImageEditorViewModel& editor = *app.editor;
    BrushPart& brush = editor.brush();

    // Coalesced refreshes and deferred deletes.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    template <typename W>
    static W* find(QWidget* root, const QString& name) {
        return root->findChild<W*>(name);
    }

    // Lays the widget out at `width` and saves its picture under screenshots/tool-panels.
    static QImage shoot(QWidget* w, const QString& name, int width = 320);
    static QString screenshotDir();
};

// Counts `changed` while it lives: the connection ends with the counter,
// which lives on the stack of a test the observed object outlives.
struct ChangeCounter {
    explicit ChangeCounter(ObservableObject* o) {
        QObject::connect(o, &ObservableObject::changed, &context, [this] { ++n; });
    }
    QObject context;
    int n = 0;
};
