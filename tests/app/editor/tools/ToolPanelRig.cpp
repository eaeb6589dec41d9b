/*
 * Lays a widget out at a fixed width, grabs it as an image and saves it as a PNG under the build
 * directory's screenshots/tool-panels folder, creating that folder when needed.
 */
#include "ToolPanelRig.h"

#include "TestPaths.h"

#include <QDir>

QImage ToolPanelRig::shoot(QWidget* w, const QString& name, int width) {
    w->setFixedWidth(width);
    w->adjustSize();
    w->resize(width, w->sizeHint().height());
    settle();
    const QImage img = w->grab().toImage();
    const QString dir = screenshotDir();
    img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return img;
}

QString ToolPanelRig::screenshotDir() {
    const QString dir = TestPaths::buildDir() + QStringLiteral("/screenshots/tool-panels");
    QDir().mkpath(dir);
    return dir;
}
