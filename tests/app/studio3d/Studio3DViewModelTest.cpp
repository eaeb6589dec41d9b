/*
 * Drives Studio3DViewModel only through its methods and observable properties, then reads back the
 * document, selection, statusText and lastAction. The tests cover the defaults, the status text
 * and action tag each operation writes, how each operation changes the document, and the refusal
 * of non-finite or out-of-range input. They also cover field clamping, change notification, where
 * new primitives land, tray size clamping and the demo model. Each test starts from a fresh view
 * model, so no state carries between tests.
 */
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/studio3d/scene/StudioScene.h"
#include "platform/scene3d/SceneGraph.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <limits>

namespace {

TEST(Studio3DViewModel, StartsEmptyWithItsDefaultsAndABuiltScene) {
    Studio3DViewModel vm;
    EXPECT_TRUE(vm.document->objects.empty());
    EXPECT_EQ(vm.document(), Studio3DDocument{});
    EXPECT_FALSE(vm.selectedID().has_value());
    EXPECT_EQ(vm.statusText(), QStringLiteral("3D Studio — build models, flatten to 2D laser (mm)"));
    EXPECT_TRUE(vm.lastAction().isEmpty());
    EXPECT_EQ(vm.cameraDistance(), 180.0);
    EXPECT_EQ(vm.cameraAltitude(), 0.55);
    EXPECT_EQ(vm.cameraAzimuth(), 0.7);
    EXPECT_EQ(vm.ambientIntensity(), 400.0);
    EXPECT_EQ(vm.keyIntensity(), 800.0);
    EXPECT_EQ(vm.keyYawDeg(), 35.0);
    EXPECT_EQ(vm.keyPitchDeg(), -40.0);
    EXPECT_TRUE(vm.showGroundGrid());
    EXPECT_FALSE(vm.wireframeMode());
    EXPECT_FALSE(vm.orthographicCamera());
    ASSERT_TRUE(vm.scene());
    // The four root children are, in order, an ambient light, a directional light, the ground grid
    // and the studio camera.
    EXPECT_EQ(vm.scene()->rootNode()->children().size(), 4u);
}

// One table row: an action on the view model, plus the status text and action tag expected right
// after it.
struct Step {
    std::function<void(Studio3DViewModel&)> run;
    const char* status;
    const char* tag;
};

TEST(Studio3DViewModel, OperationSequenceWritesItsStatusesAndTags) {
    Studio3DViewModel vm;
    const Step steps[] = {
        {[](auto& m) { m.addPrimitive(Studio3DPrimitive::box); }, "Added Box", "add:box"},
        {[](auto& m) { m.nudgeSelected(5, 0, 0); }, "Nudge · Δ(5,0,0) mm", "nudge3d"},
        {[](auto& m) { m.scaleSelected(1.1); }, "Scale · ×1.10", "scale3d"},
        {[](auto& m) { m.duplicateSelected(); }, "Duplicated Box copy", "duplicate3d"},
        {[](auto& m) { m.deleteSelected(); }, "Deleted 3D object", "delete3d"},
        {[](auto& m) { m.setSelectedColor(0.1, 0.2, 0.3); }, "Material color updated", "material3d"},
        {[](auto& m) { m.nudgeSelected(2.5, 0, -3); }, "Nudge · Δ(2,0,-3) mm", "nudge3d"},
        {[](auto& m) { m.selectObject(QUuid::createUuid()); }, "No 3D selection", "select3d:none"},
        // With nothing selected the three still say what they were asked to do.
        {[](auto& m) { m.nudgeSelected(5, 0, 0); }, "Nudge · Δ(5,0,0) mm", "nudge3d"},
        {[](auto& m) { m.scaleSelected(0.9); }, "Scale · ×0.90", "scale3d"},
        {[](auto& m) { m.setSelectedColor(1, 0, 0); }, "Material color updated", "material3d"},
        {[](auto& m) { m.clearScene(); }, "Scene cleared", "clear"},
    };
    // The rows run in order on one view model, so each depends on the state the earlier ones
    // leave. For example, the delete removes the duplicate and leaves the box selected for the
    // colour change. The nudge of 2.5 is expected to show as 2 in the status.
    for (const auto& s : steps) {
        s.run(vm);
        EXPECT_EQ(vm.statusText(), QString::fromUtf8(s.status));
        EXPECT_EQ(vm.lastAction(), QString::fromUtf8(s.tag));
    }
}

TEST(Studio3DViewModel, ObjectOperationsChangeTheDocumentAsTheButtonsSay) {
    Studio3DViewModel vm;
    vm.addPrimitive(Studio3DPrimitive::box);
    const Studio3DObject box = vm.document->objects.at(0);
    EXPECT_EQ(box.name, QStringLiteral("Box"));
    EXPECT_EQ(box.yMM, 15);
    EXPECT_EQ(box.widthMM, 30);
    EXPECT_EQ(vm.selectedID(), box.id);
    vm.nudgeSelected(5, 0, 0);
    vm.scaleSelected(1.1);
    EXPECT_DOUBLE_EQ(vm.document->objects[0].xMM, 5);
    // 30 × 1.1 = 33. The check uses a tolerance because 1.1 is not exact in binary.
    EXPECT_NEAR(vm.document->objects[0].widthMM, 33, 1e-9);
    vm.duplicateSelected();
    ASSERT_EQ(vm.document->objects.size(), 2u);
    const auto copy = vm.document->objects[1];
    EXPECT_EQ(copy.name, QStringLiteral("Box copy"));
    // The copy sits 10 mm further in x and z than the box, which is at x 5 after the nudge, giving
    // 15 and 10. Its y stays 15.
    EXPECT_DOUBLE_EQ(copy.xMM, 15);
    EXPECT_DOUBLE_EQ(copy.yMM, 15);
    EXPECT_DOUBLE_EQ(copy.zMM, 10);
    EXPECT_NE(copy.id, box.id);
    EXPECT_EQ(vm.selectedID(), copy.id);
    vm.deleteSelected();
    EXPECT_EQ(vm.document->objects.size(), 1u);
    // Deleting the selected copy moves the selection back to the original box.
    EXPECT_EQ(vm.selectedID(), box.id);
    // Sixty scalings by 0.9 would shrink 33 mm to about 0.06 mm, so the width must stop at its 1
    // mm floor.
    for (int i = 0; i < 60; ++i) vm.scaleSelected(0.9);
    EXPECT_DOUBLE_EQ(vm.document->objects[0].widthMM, 1.0);
    vm.addPrimitive(Studio3DPrimitive::plane);
    EXPECT_EQ(vm.document->objects.back().yMM, 0);
    vm.deleteSelected();
    // The second delete removes the box, which needs the selection to move to the remaining box
    // once the plane is gone.
    vm.deleteSelected();
    EXPECT_TRUE(vm.document->objects.empty());
    EXPECT_FALSE(vm.selectedID().has_value());
}

TEST(Studio3DViewModel, RefusalsChangeNothing) {
    Studio3DViewModel vm;
    vm.addPrimitive(Studio3DPrimitive::sphere);
    const auto before = vm.document();
    const QString status = vm.statusText();
    // A factor of 0.05 is refused, while 0.06 is accepted further down: 30 mm × 0.06 = 1.8 mm.
    vm.scaleSelected(0.05);
    vm.scaleSelected(std::numeric_limits<double>::quiet_NaN());
    vm.scaleSelected(std::numeric_limits<double>::infinity());
    EXPECT_EQ(vm.statusText(), status);
    EXPECT_EQ(vm.lastAction(), QStringLiteral("add:sphere"));
    vm.nudgeSelected(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    // 1e300 is finite but is still refused, and the document stays unchanged.
    vm.nudgeSelected(1e300, 0, 0);
    vm.nudgeSelected(0, -std::numeric_limits<double>::infinity(), 0);
    EXPECT_EQ(vm.document(), before);
    EXPECT_EQ(vm.lastAction(), QStringLiteral("add:sphere"));
    vm.setSelectedField(Studio3DViewModel::ObjectField::width, std::numeric_limits<double>::quiet_NaN());
    vm.setSelectedField(Studio3DViewModel::ObjectField::roughness, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(vm.document(), before);
    vm.scaleSelected(0.06);
    EXPECT_NEAR(vm.document->objects[0].widthMM, 1.8, 1e-9);
    // Without a selection duplicate and delete write nothing.
    vm.selectObject(std::nullopt);
    vm.duplicateSelected();
    vm.deleteSelected();
    // The tag is still the one selectObject(nullopt) wrote, proving that neither call wrote its
    // own.
    EXPECT_EQ(vm.lastAction(), QStringLiteral("select3d:none"));
}

TEST(Studio3DViewModel, NumberFieldsClampAsTheirTableSays) {
    using F = Studio3DViewModel::ObjectField;
    struct Case {
        F field;
        double in, stored;
    };
    // Width, height and depth floor at 1 mm. Roughness is clamped to 0.05..1 and metalness to
    // 0..1. Position and rotY pass through as given, and 725 degrees is not wrapped.
    const Case cases[] = {{F::width, 0.2, 1.0},      {F::height, 0, 1.0},    {F::depth, -5, 1.0},
                          {F::roughness, 0, 0.05},   {F::roughness, 2, 1.0}, {F::metalness, 1.4, 1.0},
                          {F::metalness, -0.2, 0.0}, {F::x, -123.5, -123.5}, {F::rotY, 725, 725}};
    Studio3DViewModel vm;
    vm.addPrimitive(Studio3DPrimitive::box);
    for (const auto& c : cases) {
        vm.setSelectedField(c.field, c.in);
        EXPECT_DOUBLE_EQ(vm.selectedFieldValue(c.field), c.stored);
        EXPECT_EQ(vm.lastAction(), QStringLiteral("transform3d"));
        EXPECT_EQ(vm.statusText(), QStringLiteral("Updated Box"));
    }
}

TEST(Studio3DViewModel, EqualWritesNotifyNobody) {
    Studio3DViewModel vm;
    // Clearing first makes the texts already "Scene cleared", so the second clear writes equal
    // texts.
    vm.clearScene();
    QSignalSpy spy(&vm, &ObservableObject::changed);
    vm.cameraDistance = 180.0;
    vm.showGroundGrid = true;
    vm.statusText = vm.statusText();
    // Assigning values equal to the current ones emits no changed signal.
    EXPECT_EQ(spy.count(), 0);
    vm.clearScene();  // rebuilds (a new scene) but writes the same texts
    // The rebuild replaces the scene, which is a real change, so exactly one signal fires.
    EXPECT_EQ(spy.count(), 1);
}

TEST(Studio3DViewModel, StaleSelectionAfterTrayDeletesNothingAndSaysSo) {
    Studio3DViewModel vm;
    vm.addPrimitive(Studio3DPrimitive::box);
    vm.buildBatteryTray();
    // The tray replaces the document with nine objects, so the earlier box's id matches none of
    // them.
    EXPECT_EQ(vm.document->objects.size(), 9u);
    EXPECT_EQ(vm.lastAction(), QStringLiteral("batteryTray"));
    // Deleting with that id removes nothing, yet it still writes its status and tag, and the
    // selection ends on the tray's last object.
    vm.deleteSelected();
    EXPECT_EQ(vm.document->objects.size(), 9u);
    EXPECT_EQ(vm.selectedID(), vm.document->objects.back().id);
    EXPECT_EQ(vm.lastAction(), QStringLiteral("delete3d"));
    EXPECT_EQ(vm.statusText(), QStringLiteral("Deleted 3D object"));
}

// A new object stands on the ground beside everything already there, so it
// is seen and can be picked; the first one stands at the origin.
TEST(Studio3DViewModel, NewPrimitivesLandBesideTheOthers) {
    Studio3DViewModel vm;
    vm.addPrimitive(Studio3DPrimitive::box);
    EXPECT_DOUBLE_EQ(vm.document->objects.back().xMM, 0);
    vm.addPrimitive(Studio3DPrimitive::sphere);  // box reaches x 15, gap 10, sphere radius 15
    EXPECT_DOUBLE_EQ(vm.document->objects.back().xMM, 40);
    EXPECT_DOUBLE_EQ(vm.document->objects.back().yMM, 15);
    EXPECT_DOUBLE_EQ(vm.document->objects.back().zMM, 0);
    vm.addPrimitive(Studio3DPrimitive::torus);  // sphere reaches 55; the torus reaches 15 + 5 from its centre
    // The sphere reaches 55, a 10 mm gap brings the torus's outer edge to 65, and its extent of 20
    // puts its centre at 85.
    EXPECT_DOUBLE_EQ(vm.document->objects.back().xMM, 85);
    vm.addPrimitive(Studio3DPrimitive::plane);
    // The torus reaches 105, plus a 10 mm gap, plus the plane's half width of 15, gives 130.
    EXPECT_DOUBLE_EQ(vm.document->objects.back().xMM, 130);
    EXPECT_DOUBLE_EQ(vm.document->objects.back().yMM, 0);

    vm.buildBatteryTray();  // 40.7 mm wide about the origin
    vm.addPrimitive(Studio3DPrimitive::cone);
    // The tray's half width of 20.35, plus the 10 mm gap, plus the cone's half width of 15.
    EXPECT_NEAR(vm.document->objects.back().xMM, 20.35 + 10 + 15, 1e-9);
    // Nothing of the new object overlaps the ones before it along x.
    const auto& objs = vm.document->objects;
    // Each earlier object's right edge must lie at or left of the new object's left edge.
    for (std::size_t i = 0; i + 1 < objs.size(); ++i)
        EXPECT_LE(objs[i].xMM + objs[i].widthMM / 2, objs.back().xMM - objs.back().widthMM / 2) << i;
}

TEST(Studio3DViewModel, TraysFromOtherCallersAreClamped) {
    struct Case {
        int columns, rows;
        size_t objects;
    };
    // The object counts fit five plus columns × rows after clamping. 2×2 gives 9, and both 8×8 and
    // 500×500 give 69, so 500 is cut to 8. A zero or negative side leaves only the five.
    for (const Case c : {Case{2, 2, 9}, Case{8, 8, 69}, Case{2, 0, 5}, Case{500, 500, 69}, Case{-7, 3, 5}}) {
        Studio3DViewModel vm;
        vm.document.mutate([&](Studio3DDocument& d) {
            d.tray.columns = c.columns;
            d.tray.rows = c.rows;
        });
        vm.buildBatteryTray();
        EXPECT_EQ(vm.document->objects.size(), c.objects) << c.columns << "x" << c.rows;
    }
    Studio3DViewModel vm;
    vm.clearScene();
    vm.buildBatteryTray();
    // The status gives the outer size in mm and also in nanometres: 40.7 mm × 1,000,000 =
    // 40,700,000 nm.
    EXPECT_EQ(vm.statusText(),
              QStringLiteral("Battery tray AA 2x2 · outer 40.700×40.700 mm (40700000 nm) · kerf 0.150 mm"));
}

TEST(Studio3DViewModel, DemoModelHasSixtyPartsAndMovesTheCamera) {
    Studio3DViewModel vm;
    vm.cameraAltitude = 0.9;
    const auto tray = vm.document->tray;
    vm.buildTajMahalFull();
    ASSERT_EQ(vm.document->objects.size(), 60u);
    EXPECT_EQ(vm.statusText(),
              QStringLiteral("Taj Mahal full model — exterior plaza + interior chamber (60 parts) · orbit both"));
    EXPECT_EQ(vm.lastAction(), QStringLiteral("tajMahal"));
    // The demo sets the camera distance to 320 but keeps the altitude set before it, and leaves
    // the tray settings untouched.
    EXPECT_EQ(vm.cameraDistance(), 320.0);
    EXPECT_EQ(vm.cameraAltitude(), 0.9);
    EXPECT_EQ(vm.document->tray, tray);
    auto count = [&](const QString& name) {
        return std::count_if(vm.document->objects.begin(), vm.document->objects.end(),
                             [&](const auto& o) { return o.name == name; });
    };
    for (const char* twice : {"Chhatri drum -32.0", "Chhatri drum 32.0", "Minaret -85", "Minaret 85"})
        EXPECT_EQ(count(QString::fromLatin1(twice)), 2) << twice;
    EXPECT_EQ(count(QStringLiteral("Cypress -35.0")), 1);
    const auto inlay = [&](int i) {
        return *std::find_if(vm.document->objects.begin(), vm.document->objects.end(),
                             [&](const auto& o) { return o.name == QStringLiteral("Inlay %1").arg(i); });
    };
    EXPECT_NEAR(inlay(2).xMM, 280, 1e-9);
    EXPECT_NEAR(inlay(2).zMM, 22, 1e-9);
    // Inlays step 11 mm in x per index, falling from 302 at index 0 to 280 at index 2 and 258 at
    // index 4.
    EXPECT_NEAR(inlay(4).xMM, 258, 1e-9);
    EXPECT_NEAR(inlay(0).xMM, 302, 1e-9);
}

}  // namespace
