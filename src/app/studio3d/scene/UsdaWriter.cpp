/*
 * Serialises a scene as USDA text and packs it as a USDZ zip holding the single entry scene.usda.
 * write walks only the root's direct children. Lights become dome or distant lights, the node
 * named studioCamera becomes a camera, and each non-line geometry node whose name decodes to an
 * object id becomes an Xform with a tessellated mesh. The grid, gizmos and rings are left out.
 * Each object's material is gathered into a separate string and emitted under /Scene/Materials
 * ahead of the body that binds to it; units are millimetres (metersPerUnit 0.001), Y up.
 */
#include "app/studio3d/scene/UsdaWriter.h"

#include "app/studio3d/model/Studio3DDocument.h"
#include "app/studio3d/scene/StudioScene.h"
#include "platform/codecs/StoredZip.h"
#include "platform/scene3d/Tessellator.h"

#include <QStringList>

#include <cmath>

using namespace scene3d;

namespace {

// Numbers in files never follow the user's locale.
QString num(double v) { return QString::number(v, 'g', 10); }

// Column c of m becomes row c of the output, which transposes the matrix.
QString matrix(const Mat4& m) {
    // USD matrices are row-major with row vectors: our columns are its rows.
    QStringList rows;
    for (int c = 0; c < 4; ++c)
        rows << QStringLiteral("(%1, %2, %3, %4)").arg(num(m.at(0, c)), num(m.at(1, c)), num(m.at(2, c)), num(m.at(3, c)));
    return QStringLiteral("( ") + rows.join(QStringLiteral(", ")) + QStringLiteral(" )");
}

QString xform(const Mat4& m, const QString& indent) {
    return indent + QStringLiteral("matrix4d xformOp:transform = ") + matrix(m) + QLatin1Char('\n') + indent +
           QStringLiteral("uniform token[] xformOpOrder = [\"xformOp:transform\"]\n");
}

// `index` names both Object_N and Material_N, so each mesh binds a material of its own. Opacity is
// the diffuse alpha times the material's transparency.
void writeObject(QString& out, QString& materials, const Node& node, int index) {
    const Geometry& g = *node.geometry;
    const Mesh mesh = tessellate(g);
    const Material m = g.materials.empty() ? Material{} : g.materials.front();
    const QString mat = QStringLiteral("Material_%1").arg(index);
    materials += QStringLiteral(
                     "        def Material \"%1\"\n        {\n"
                     "            token outputs:surface.connect = </Scene/Materials/%1/Surface.outputs:surface>\n"
                     "            def Shader \"Surface\"\n            {\n"
                     "                uniform token info:id = \"UsdPreviewSurface\"\n"
                     "                color3f inputs:diffuseColor = (%2, %3, %4)\n"
                     "                float inputs:metallic = %5\n"
                     "                float inputs:roughness = %6\n"
                     "                float inputs:opacity = %7\n"
                     "                token outputs:surface\n            }\n        }\n")
                     .arg(mat, num(m.diffuse.r), num(m.diffuse.g), num(m.diffuse.b), num(m.metalness),
                          num(m.roughness), num(m.diffuse.a * m.transparency));
    QStringList counts, indices, points, normals;
    // `triangles` is a flat index list, so its size over 3 counts the faces, each with 3 vertices.
    for (std::size_t i = 0; i < mesh.triangles.size() / 3; ++i) counts << QStringLiteral("3");
    for (auto i : mesh.triangles) indices << QString::number(i);
    for (const Vec3& p : mesh.positions) points << QStringLiteral("(%1, %2, %3)").arg(num(p.x), num(p.y), num(p.z));
    for (const Vec3& n : mesh.normals) normals << QStringLiteral("(%1, %2, %3)").arg(num(n.x), num(n.y), num(n.z));
    out += QStringLiteral("    def Xform \"Object_%1\"\n    {\n").arg(index);
    // Stores the node name, which holds the object's id, so the file keeps the link to the
    // document object.
    out += QStringLiteral("        custom string quilmar:id = \"%1\"\n").arg(node.name);
    out += xform(node.transform(), QStringLiteral("        "));
    out += QStringLiteral("        def Mesh \"Mesh\"\n        {\n");
    out += QStringLiteral("            int[] faceVertexCounts = [") + counts.join(QStringLiteral(", ")) + QStringLiteral("]\n");
    out += QStringLiteral("            int[] faceVertexIndices = [") + indices.join(QStringLiteral(", ")) + QStringLiteral("]\n");
    out += QStringLiteral("            point3f[] points = [") + points.join(QStringLiteral(", ")) + QStringLiteral("]\n");
    out += QStringLiteral("            normal3f[] normals = [") + normals.join(QStringLiteral(", ")) +
           QStringLiteral("]\n");  // per vertex, the default interpolation
    out += QStringLiteral("            uniform token subdivisionScheme = \"none\"\n");
    out += QStringLiteral("            uniform bool doubleSided = 1\n");
    out += QStringLiteral("            rel material:binding = </Scene/Materials/%1>\n        }\n    }\n").arg(mat);
}

}  // namespace

QByteArray UsdaWriter::write(const Scene& scene) {
    QString body, materials;
    // Lights and objects are numbered separately: Light_0, Light_1 and Object_0 onward.
    int index = 0, lights = 0;
    for (const auto& node : scene.rootNode()->children()) {
        if (node->light) {
            const bool ambient = node->light->type == LightType::ambient;
            body += QStringLiteral("    def %1 \"Light_%2\"\n    {\n")
                        .arg(ambient ? QStringLiteral("DomeLight") : QStringLiteral("DistantLight"))
                        .arg(lights++);
            // Intensity is divided by 1000, so 800 is written as 0.8.
            body += QStringLiteral("        float inputs:intensity = %1\n").arg(num(node->light->intensity / 1000.0));
            // Only the distant light carries a transform (its direction); the dome light is
            // written without one.
            if (!ambient) body += xform(node->transform(), QStringLiteral("        "));
            body += QStringLiteral("    }\n");
        } else if (node->camera && node->name == StudioScene::kCameraName) {
            const Camera& c = *node->camera;
            body += QStringLiteral("    def Camera \"studioCamera\"\n    {\n");
            body += QStringLiteral("        token projection = \"%1\"\n")
                        .arg(c.usesOrthographicProjection ? QStringLiteral("orthographic") : QStringLiteral("perspective"));
            body += QStringLiteral("        float2 clippingRange = (%1, %2)\n").arg(num(c.zNear), num(c.zFar));
            // Aperture and focal length chosen to give the camera's vertical field of view.
            body += QStringLiteral("        float verticalAperture = 20.955\n");
            // Focal length = aperture / 2 / tan(half the field of view), and fieldOfView × π/360
            // is that half angle in radians. A 60° view gives 10.4775 / 0.5774 ≈ 18.15.
            body += QStringLiteral("        float focalLength = %1\n").arg(num(20.955 / 2 / std::tan(c.fieldOfView * M_PI / 360)));
            // The camera uses its world transform, so a kept live pose is written as it is.
            body += xform(node->worldTransform(), QStringLiteral("        "));
            body += QStringLiteral("    }\n");
        } else if (node->geometry && node->geometry->kind != GeometryKind::lines && idFromNodeName(node->name)) {
            writeObject(body, materials, *node, index++);
        }
    }
    QString out = QStringLiteral(
        "#usda 1.0\n(\n    defaultPrim = \"Scene\"\n    metersPerUnit = 0.001\n    upAxis = \"Y\"\n)\n\n"
        "def Scope \"Scene\"\n{\n");
    // Materials come first, so the bindings written later in the body point at prims already
    // defined.
    out += QStringLiteral("    def Scope \"Materials\"\n    {\n") + materials + QStringLiteral("    }\n");
    out += body;
    out += QStringLiteral("}\n");
    return out.toUtf8();
}

QByteArray UsdaWriter::usdz(const Scene& scene) {
    return codecs::storedZip({{QStringLiteral("scene.usda"), write(scene)}}, 64);
}
