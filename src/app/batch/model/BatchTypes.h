#pragma once
// The batch run's vocabulary: its input files, its nine operations and the
// rows of the ordered checklist.

#include "app/core/EnumTable.h"

#include <QUrl>
#include <QUuid>

#include <vector>

enum class BatchOperation {
    resizeLongEdge, renamePrefix, convertJPEG, convertPNG, colorAdjust, filmLook, lightOverlay, curves, frame,
};

template <>
struct EnumTraits<BatchOperation> {
    static std::span<const EnumCase<BatchOperation>> cases();
    static constexpr bool hasSystemImage = false;
};

// One input file.
struct BatchJobItem {
    QUuid id = QUuid::createUuid();
    QUrl url;

    explicit BatchJobItem(QUrl at) : url(std::move(at)) {}
    bool operator==(const BatchJobItem&) const = default;
};

// One row of the ordered checklist.
struct BatchStackItem {
    QUuid id = QUuid::createUuid();
    BatchOperation operation = BatchOperation::resizeLongEdge;
    bool enabled = true;

    BatchStackItem(BatchOperation op, bool on) : operation(op), enabled(on) {}
    bool operator==(const BatchStackItem&) const = default;
};

// The checklist the batch screen starts with: resize and JPEG on, the rest off.
std::vector<BatchStackItem> defaultBatchStack();
// One enabled row per operation of the set, in declaration order.
std::vector<BatchStackItem> batchStackFor(const std::vector<BatchOperation>& operations);
