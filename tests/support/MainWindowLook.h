#pragma once
// How the real-window tests show the main window: the Fusion style and the
// dark palette the program uses, the pointer parked outside (no hover
// highlight in a screenshot), at a fixed size.

#include "app/core/widgets/DarkAppearance.h"

#include <QCursor>
#include <QSize>
#include <QStyleFactory>
#include <QWidget>

inline void showMainWindowForTest(QWidget& window, QSize size) {
    window.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    window.setPalette(DarkAppearance::palette());
    QCursor::setPos(5000, 5000);
    window.resize(size);
    window.show();
}
