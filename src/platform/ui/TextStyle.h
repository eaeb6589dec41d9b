#pragma once
#include <QFont>

// The named text roles every view uses, so sizes and weights stay consistent.
// Sizes are points (the fields keep their old name); none is under 8 points.
enum class TextRole {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2,
};

namespace TextStyle {

struct RoleSpec {
    TextRole role;
    const char* name;
    int pixelSize;
    QFont::Weight weight;
};

// The whole table, in enum order.
const RoleSpec* table(int* count);
const RoleSpec& spec(TextRole role);

// The application font at the role's size and weight.
QFont font(TextRole role);

// The application font at an explicit size (points, at least 8) and weight; `rounded`
// asks for a rounded face when one is installed.
QFont system(int pixelSize, QFont::Weight weight = QFont::Normal, bool rounded = false);

// A copy of font with tabular (fixed-width) digits, for numbers that change.
QFont monospacedDigits(QFont font);

}  // namespace TextStyle
