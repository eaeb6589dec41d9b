#include "app/core/OutsideText.h"

#include <QLabel>
#include <QTextBoundaryFinder>

namespace OutsideText {

QString cut(const QString& text, int maxChars) {
    if (text.size() <= maxChars) return text;
    // Cut before the grapheme that would pass the limit, so no pair or mark is split.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, QStringView(text).left(maxChars + 8).toString());
    graphemes.setPosition(std::max(0, maxChars - 1));
    qsizetype at = graphemes.isAtBoundary() ? graphemes.position() : graphemes.toPreviousBoundary();
    if (at <= 0) at = std::max(0, maxChars - 1);
    return text.left(at) + QChar(0x2026);
}

void show(QLabel* label, const QString& text, int maxChars) {
    label->setTextFormat(Qt::PlainText);
    label->setText(cut(text, maxChars));
}

}  // namespace OutsideText
