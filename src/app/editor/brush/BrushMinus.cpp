/*
 * Answers whether minus mode applies to a tool by a linear search of a fixed list of nine tools;
 * any tool not in the list gets false.
 */
#include "app/editor/brush/BrushMinus.h"

#include "app/core/AppModule.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr StudioTool kBrushMinus[] = {
    StudioTool::draw,        StudioTool::paint, StudioTool::mixerBrush, StudioTool::scatter,   StudioTool::paintBucket,
    StudioTool::eraser,      StudioTool::sponge, StudioTool::liquify,   StudioTool::quickMask,
};

}  // namespace

bool brushMinusApplies(StudioTool tool) {
    return std::find(std::begin(kBrushMinus), std::end(kBrushMinus), tool) != std::end(kBrushMinus);
}
