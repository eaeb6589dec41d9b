/*
 * Implements the scene graph's nodes and cameras. Each node keeps a local transform, which is
 * rebuilt from position and Euler angles or set directly. Its world transform is composed on
 * demand through the raw parent pointer. Children are owned by shared pointers, and each child
 * points back to a single parent.
 */
#include "platform/scene3d/SceneGraph.h"

#include <algorithm>

namespace scene3d {

std::shared_ptr<Geometry> Geometry::lines(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    auto g = std::make_shared<Geometry>();
    g->kind = GeometryKind::lines;
    g->vertices = std::move(vertices);
    g->lineIndices = std::move(indices);
    return g;
}

Mat4 Camera::projection(double aspect) const {
    // The negated test also turns NaN into an aspect of 1.
    if (!(aspect > 0)) aspect = 1;
    if (usesOrthographicProjection) return Mat4::orthographic(orthographicScale, aspect, zNear, zFar);
    return Mat4::perspective(fieldOfView, aspect, zNear, zFar);
}

std::shared_ptr<Node> Node::make(QString name) {
    auto n = std::make_shared<Node>();
    n->name = std::move(name);
    return n;
}

void Node::setPosition(const Vec3& p) {
    position_ = p;
    recompose();
}

void Node::setEulerAngles(const Vec3& r) {
    euler_ = r;
    recompose();
}

void Node::recompose() {
    // Rz is the rightmost factor, so it is applied to points first, then Ry, then Rx, then the
    // translation.
    transform_ = Mat4::translation(position_) * Mat4::rotationX(euler_.x) * Mat4::rotationY(euler_.y) *
                 Mat4::rotationZ(euler_.z);
}

void Node::setTransform(const Mat4& m) {
    transform_ = m;
    // Only the position is read back from m; the stored Euler angles are left as they were.
    position_ = m.translationPart();
}

Mat4 Node::worldTransform() const {
    // Recurses up to the root on every call, so its cost grows with the node's depth.
    return parent_ ? parent_->worldTransform() * transform_ : transform_;
}

void Node::setWorldTransform(const Mat4& world) {
    // The parent's inverse world transform turns the world matrix into the local one.
    setTransform(parent_ ? parent_->worldTransform().inverted() * world : world);
}

void Node::look(const Vec3& target, const Vec3& worldUp) {
    const Vec3 eye = position_;
    const Vec3 back = (eye - target).normalized();  // the node's +z
    Vec3 right = worldUp.cross(back);
    // When worldUp is parallel to the viewing direction, the cross product vanishes, so x is used
    // as the right axis.
    if (right.length() < 1e-12) right = Vec3{1, 0, 0};
    right = right.normalized();
    const Vec3 up = back.cross(right);
    Mat4 m;
    m.at(0, 0) = right.x, m.at(1, 0) = right.y, m.at(2, 0) = right.z;
    m.at(0, 1) = up.x, m.at(1, 1) = up.y, m.at(2, 1) = up.z;
    // The columns are the node's right, up and back axes, and the eye position is the translation.
    m.at(0, 2) = back.x, m.at(1, 2) = back.y, m.at(2, 2) = back.z;
    m.at(0, 3) = eye.x, m.at(1, 3) = eye.y, m.at(2, 3) = eye.z;
    transform_ = m;
}

void Node::addChild(std::shared_ptr<Node> child) {
    // Null children and the node itself are ignored.
    if (!child || child.get() == this) return;
    // Detaching from any previous parent first keeps each node under one parent.
    child->removeFromParent();
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void Node::removeChild(const Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    children_.erase(it);
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

std::shared_ptr<Node> Node::childNode(const QString& n, bool recursively) const {
    // Direct children are checked before any recursion, so a shallow match wins over a deeper one
    // found earlier in order.
    for (const auto& c : children_)
        if (c->name == n) return c;
    if (!recursively) return nullptr;
    for (const auto& c : children_)
        if (auto found = c->childNode(n, true)) return found;
    return nullptr;
}

}  // namespace scene3d
