/*
 * Renders the studio view model to an offscreen image and checks pixels where the scene should
 * show known colours: the grey background in a corner, the lit floor under the tray, a translucent
 * green cell, and a box's blue face. A helper projects scene points through the studio camera into
 * image pixels, so each check lands on a chosen object. When the snapshot comes back null there is
 * no OpenGL context, and the test skips instead of failing.
 */
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/scene/StudioScene.h"
#include "platform/scene3d/RayPicker.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>

using namespace scene3d;

namespace {

// Projects a scene point through the studio camera into snapshot pixels.
QPoint project(const Studio3DViewModel& vm, const Vec3& p, QSize size) {
    const auto cam = vm.scene()->rootNode()->childNode(StudioScene::kCameraName, false);
    // The camera's projection, with aspect width over height, times its view matrix maps p into
    // normalized device coordinates, where visible x and y run from −1 to 1.
    const Vec3 ndc = (projectionMatrix(*cam, double(size.width()) / size.height()) * viewMatrix(*cam)).transformPoint(p);
    // Image rows grow downward, so y is flipped. For example, NDC (0, 0) in a 1280×800 image gives
    // pixel (640, 400).
    return {int((ndc.x + 1) / 2 * size.width()), int((1 - ndc.y) / 2 * size.height())};
}

QImage snapshotOrSkip(const Studio3DViewModel& vm, QSize size = {1280, 800}) {
    return vm.snapshotPNG(size);
}

TEST(Studio3DSnapshot, DefaultTrayOverTheStudioGrey) {
    Studio3DViewModel vm;
    vm.buildBatteryTray();
    const QImage img = snapshotOrSkip(vm);
    if (img.isNull()) GTEST_SKIP() << "no OpenGL context here (run under Xvfb)";
    img.save(QCoreApplication::applicationDirPath() + QStringLiteral("/studio3d-tray-snapshot.png"));
    EXPECT_EQ(img.size(), QSize(1280, 800));
    const QColor corner = img.pixelColor(3, 3);
    // Pixel (3, 3) shows only background, and 0.12 × 255 is about 30.6 per channel, checked within
    // 2 levels.
    EXPECT_NEAR(corner.red(), 0.12 * 255, 2);
    EXPECT_NEAR(corner.green(), 0.12 * 255, 2);
    EXPECT_NEAR(corner.blue(), 0.12 * 255, 2);
    // The floor's centre, seen from above between the cells: the floor's light blue-grey, lit.
    const QPoint floorTop = project(vm, {0, 1.5, 0}, img.size());
    const QColor floor = img.pixelColor(floorTop);
    EXPECT_GT(floor.blue(), 80);
    EXPECT_GT(floor.blue(), floor.red() - 10);
    EXPECT_GT(floor.red() + floor.green() + floor.blue(), 3 * 40);
    // A cell is translucent: green, but the floor shows through (not the cell's full green).
    const auto& cell = vm.document->objects[5];
    // The sampled point is the object's centre in x and z, raised by half its height, so it falls
    // inside the cell's body.
    const QColor cellPx = img.pixelColor(project(vm, {cell.xMM, cell.yMM + cell.heightMM / 2, cell.zMM}, img.size()));
    EXPECT_GT(cellPx.green(), cellPx.red());
    EXPECT_GT(cellPx.green(), cellPx.blue());
}

TEST(Studio3DSnapshot, SnapshotHasTheAskedSizeAndUsesTheStudioCamera) {
    Studio3DViewModel vm;
    vm.addPrimitive(Studio3DPrimitive::box);
    const QImage small = vm.snapshotPNG({320, 200});
    if (small.isNull()) GTEST_SKIP() << "no OpenGL context here (run under Xvfb)";
    EXPECT_EQ(small.size(), QSize(320, 200));
    // The first box stands at the origin with its centre 15 mm up, so this point projects onto the
    // box.
    const QColor centre = small.pixelColor(project(vm, {0, 15, 0}, small.size()));
    EXPECT_GT(centre.blue(), centre.red() + 40);  // the box's blue
}

}  // namespace
