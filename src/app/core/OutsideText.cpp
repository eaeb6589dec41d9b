/*
 * Cleans outside text before it is shown. It strips bidirectional control characters, cuts the
 * text at a grapheme boundary with an ellipsis when it is too long, and sets labels to plain text
 * so no markup is interpreted.
 */
#include "app/core/OutsideText.h"

#include <QLabel>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace OutsideText {

namespace {

bool isBidiControl(char16_t c) {
    // Embeddings and overrides U+202A–U+202E, isolates U+2066–U+2069, the two direction marks, and
    // U+061C.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

}  // namespace

QString withoutBidiControls(const QString& text) {
    // When there is nothing to strip, the input is returned as it is.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return isBidiControl(c.unicode()); })) return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isBidiControl(c.unicode())) out += c;
    return out;
}

QString cut(const QString& input, int maxChars) {
    const QString text = withoutBidiControls(input);
    if (text.size() <= maxChars) return text;
    // Cut before the grapheme that would pass the limit, so no pair or mark is split.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, QStringView(text).left(maxChars + 8).toString());
    graphemes.setPosition(std::max(0, maxChars - 1));
    qsizetype at = graphemes.isAtBoundary() ? graphemes.position() : graphemes.toPreviousBoundary();
    // The kept part is at most maxChars - 1 characters, so with "…" the result is at most
    // maxChars. E.g. with 300, a boundary at 299 gives 299 characters plus the ellipsis. With no
    // boundary before that point, the cut falls at maxChars - 1 anyway.
    if (at <= 0) at = std::max(0, maxChars - 1);
    return text.left(at) + QChar(0x2026);
}

void show(QLabel* label, const QString& text, int maxChars) {
    label->setTextFormat(Qt::PlainText);
    label->setText(cut(text, maxChars));
}

}  // namespace OutsideText
