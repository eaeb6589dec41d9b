#pragma once
// A cut-out engine for tests that finds the middle half of any picture as its subject.

#include "app/editor/vision/CutOutManager.h"

#include <QImage>
#include <QPainter>

#include <optional>

namespace testsupport {

inline CutOutManager::MaskSources subjectInTheMiddle() {
    auto none = [](const QImage&) -> std::optional<QImage> { return std::nullopt; };
    auto middle = [](const QImage& b) -> std::optional<QImage> {
        QImage m(b.width(), b.height(), QImage::Format_Grayscale8);
        m.fill(0);
        QPainter(&m).fillRect(QRect(b.width() / 4, b.height() / 4, b.width() / 2, b.height() / 2), Qt::white);
        return m;
    };
    return {middle, none, none, none};
}

}  // namespace testsupport
