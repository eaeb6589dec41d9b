#pragma once
// The 3D studio's flattenings as plain page geometry in millimetres (x right,
// y up, the page's lower left corner at 0, 0): the top view of all objects,
// the battery tray's cut sheet and the flat-pack net of the tray box. The
// design page is made from these once it can take them.

#include "app/studio3d/model/Studio3DDocument.h"

namespace FlatPage {

enum class ShapeKind { rectangle, ellipse, dimension };

struct Shape {
    QString name;
    ShapeKind kind = ShapeKind::rectangle;
    double xMM = 0, yMM = 0, widthMM = 0, heightMM = 0;  // lower left corner and size
    double strokeMM = 0.1;
    bool red = false;          // a cut line (red, no fill)
    bool lightFill = false;    // black outline over a light fill at 15 % opacity
    QString text;              // dimension label
};

struct Page {
    double widthMM = 0, heightMM = 0;
    std::vector<Shape> shapes;
};

Page orthographicTop(const Studio3DDocument& document, double pageMarginMM);
Page batteryTrayCutPaths(const BatteryTraySpec& tray);
Page unfoldTrayBox(const BatteryTraySpec& tray);

}  // namespace FlatPage
