#pragma once
// A small headless scene graph: named nodes with transforms, primitive and
// line geometry, physically based materials, lights and a camera. Units are
// whatever the caller uses (the studio: millimetres), y up, cameras look down −z.

#include "platform/scene3d/SceneMath.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace scene3d {

struct Color {
    double r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

enum class LightingModel { physicallyBased, constant, blinn };
enum class FillMode { fill, lines };

struct Material {
    LightingModel lightingModel = LightingModel::blinn;
    Color diffuse{1, 1, 1, 1};
    double metalness = 0;
    double roughness = 0.5;
    double transparency = 1;  // multiplies the diffuse alpha
    FillMode fillMode = FillMode::fill;
    bool doubleSided = false;
};

enum class GeometryKind { box, cylinder, sphere, cone, plane, torus, lines };

struct Geometry {
    GeometryKind kind = GeometryKind::box;
    // box: width (x), height (y), length (z), chamfer; plane: width (x), height (y)
    double width = 1, height = 1, length = 1, chamferRadius = 0;
    double radius = 0.5;                         // sphere, cylinder
    double topRadius = 0, bottomRadius = 0.5;    // cone
    double ringRadius = 0.5, pipeRadius = 0.25;  // torus
    // lines: a vertex source and 32-bit index pairs
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> lineIndices;
    std::vector<Material> materials;

    static std::shared_ptr<Geometry> lines(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
};

enum class LightType { ambient, directional };
struct Light {
    LightType type = LightType::ambient;
    double intensity = 1000;  // 1000 is full strength
    Color color{1, 1, 1, 1};
};

struct Camera {
    bool usesOrthographicProjection = false;
    double orthographicScale = 1;  // half the visible height
    double fieldOfView = 60;       // vertical, degrees
    double zNear = 1;
    double zFar = 100;

    Mat4 projection(double aspect) const;
};

class Node : public std::enable_shared_from_this<Node> {
public:
    static std::shared_ptr<Node> make(QString name = {});

    QString name;
    std::shared_ptr<Geometry> geometry;
    std::optional<Light> light;
    std::optional<Camera> camera;
    bool hidden = false;

    Vec3 position() const { return position_; }
    Vec3 eulerAngles() const { return euler_; }
    void setPosition(const Vec3& p);
    // Applied as z first, then y, then x.
    void setEulerAngles(const Vec3& radians);
    const Mat4& transform() const { return transform_; }
    void setTransform(const Mat4& m);
    Mat4 worldTransform() const;
    void setWorldTransform(const Mat4& world);
    // Turns the node so that its −z axis points at the target, y up.
    void look(const Vec3& target, const Vec3& worldUp = {0, 1, 0});

    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    void addChild(std::shared_ptr<Node> child);
    void removeChild(const Node* child);
    void removeFromParent();
    // First node with the name: this node's children first, then deeper.
    std::shared_ptr<Node> childNode(const QString& name, bool recursively) const;

private:
    void recompose();
    Vec3 position_;
    Vec3 euler_;
    Mat4 transform_;
    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
};

class Scene {
public:
    Scene() : root_(Node::make()) {}
    const std::shared_ptr<Node>& rootNode() const { return root_; }
    Color background{0, 0, 0, 1};

private:
    std::shared_ptr<Node> root_;
};

}  // namespace scene3d
