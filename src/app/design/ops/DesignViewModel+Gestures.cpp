// The pointer gestures of the toolbox tools.
#include "app/design/ops/DesignViewModel.h"

void DesignViewModel::beginDrag(QPointF) {
    statusText = QStringLiteral("Design tools are not available yet");
}

void DesignViewModel::updateDrag(QPointF) {}

void DesignViewModel::endDrag(QPointF) {
    selection_->draftPoints = PagePoints();
    clearDragSession();
}
