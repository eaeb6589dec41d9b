/*
 * Supplies the BatchOperation case table that EnumTraits exposes, and builds the two checklists
 * the batch screen starts from: the default stack and a stack made from a set of operations.
 */
#include "app/batch/model/BatchTypes.h"

#include <algorithm>

namespace {
using O = BatchOperation;
constexpr EnumCase<BatchOperation> kBatchOperation[] = {
    {O::resizeLongEdge, "resizeLongEdge", "Resize", nullptr},
    {O::renamePrefix, "renamePrefix", "Rename (prefix)", nullptr},
    {O::convertJPEG, "convertJPEG", "Convert format (JPEG)", nullptr},
    {O::convertPNG, "convertPNG", "Convert format (PNG)", nullptr},
    {O::colorAdjust, "colorAdjust", "Color adjust", nullptr},
    {O::filmLook, "filmLook", "Film look", nullptr},
    {O::lightOverlay, "lightOverlay", "Light overlay", nullptr},
    {O::curves, "curves", "Curves", nullptr},
    {O::frame, "frame", "Frame", nullptr},
};
// The build stops unless enumTableInOrder accepts the table and it holds nine entries, one for
// each enumerator.
static_assert(enumTableInOrder(kBatchOperation) && std::size(kBatchOperation) == 9);
}  // namespace

std::span<const EnumCase<BatchOperation>> EnumTraits<BatchOperation>::cases() { return kBatchOperation; }

std::vector<BatchStackItem> defaultBatchStack() {
    return {{O::resizeLongEdge, true}, {O::convertJPEG, true}, {O::renamePrefix, false}, {O::colorAdjust, false},
            {O::filmLook, false},      {O::lightOverlay, false}, {O::curves, false},     {O::frame, false}};
}

std::vector<BatchStackItem> batchStackFor(const std::vector<BatchOperation>& operations) {
    std::vector<BatchStackItem> stack;
    // Walking allCases rather than the caller's list fixes the rows' order and drops duplicates,
    // so {frame, resizeLongEdge, frame} yields just two rows.
    for (BatchOperation op : allCases<BatchOperation>())
        if (std::find(operations.begin(), operations.end(), op) != operations.end()) stack.emplace_back(op, true);
    return stack;
}
