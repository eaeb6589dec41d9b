#pragma once
// Screenshots go to <build>/screenshots, to be looked at.
#include "TestPaths.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace testsupport {

inline void saveShot(const QImage& img, const QString& name) {
    QDir().mkpath(TestPaths::buildDir() + QStringLiteral("/screenshots"));
    img.save(TestPaths::buildDir() + QStringLiteral("/screenshots/") + name);
}

inline void saveShot(QWidget& w, const QString& name) { saveShot(w.grab().toImage(), name); }

}  // namespace testsupport
