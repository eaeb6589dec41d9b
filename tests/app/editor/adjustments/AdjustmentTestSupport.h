#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"

#include <functional>

namespace adjustmenttest {

using Edit = std::function<void(ColorAdjustments&)>;

// The default adjustments with one edit made.
inline ColorAdjustments edited(const Edit& edit) {
    ColorAdjustments a;
    edit(a);
    return a;
}

}  // namespace adjustmenttest
