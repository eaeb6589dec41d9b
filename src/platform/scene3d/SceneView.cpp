/*
 * Holds the scene, point of view and size for one view, and forwards hit tests to the ray picker.
 * Each setter emits changed() only when the new value differs; shared pointers compare by
 * identity, not content.
 */
#include "platform/scene3d/SceneView.h"

namespace scene3d {

void SceneView::setScene(std::shared_ptr<Scene> scene) {
    if (scene == scene_) return;
    scene_ = std::move(scene);
    emit changed();
}

void SceneView::setPointOfView(std::shared_ptr<Node> node) {
    if (node == pointOfView_) return;
    pointOfView_ = std::move(node);
    emit changed();
}

void SceneView::setViewSize(QSizeF size) {
    if (size == size_) return;
    size_ = size;
    emit changed();
}

std::vector<HitResult> SceneView::hitTest(QPointF point, const HitTestOptions& options) const {
    if (!scene_ || !pointOfView_) return {};
    return scene3d::hitTest(*scene_, *pointOfView_, size_, point, options);
}

}  // namespace scene3d
