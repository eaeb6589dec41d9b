#include "platform/pdf/PdfImageScan.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace pdf {
namespace {

// How far a dictionary is searched around its /Subtype: an image's
// dictionary is a few hundred bytes; a hostile one gains nothing by being larger.
constexpr qsizetype kDictReach = 16384;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool isDelimiter(char c) {
    return isSpace(c) || c == '/' || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' || c == ')' || c == '%';
}

// A non-negative integer at `at` (after spaces), and where it ends.
std::optional<std::int64_t> integerAt(QByteArrayView text, qsizetype& at) {
    while (at < text.size() && isSpace(text[at])) ++at;
    const qsizetype start = at;
    std::int64_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 12)
        value = value * 10 + (text[at++] - '0');
    if (at == start || (at < text.size() && !isDelimiter(text[at]))) return std::nullopt;
    return value;
}

// The integer an indirect object "n g obj" holds, when it is one in the clear.
std::optional<std::int64_t> indirectInteger(QByteArrayView file, std::int64_t number, std::int64_t generation) {
    const QByteArray head = QByteArray::number(number) + ' ' + QByteArray::number(generation) + " obj";
    for (qsizetype from = 0;;) {
        const qsizetype found = file.indexOf(QByteArrayView(head), from);
        if (found < 0) return std::nullopt;
        from = found + 1;
        if (found > 0 && !isDelimiter(file[found - 1])) continue;  // "12 0 obj" inside "112 0 obj"
        qsizetype at = found + head.size();
        if (const auto value = integerAt(file, at)) return value;
        return std::nullopt;
    }
}

// The value of `key` inside the dictionary text: a number, or "n g R" resolved in the file.
// Each lookup of an indirect value reads the file: a few dozen are plenty for real files.
std::optional<std::int64_t> numberFor(QByteArrayView dict, QByteArrayView file, QByteArrayView key, int& lookupsLeft) {
    for (qsizetype from = 0;;) {
        const qsizetype found = dict.indexOf(key, from);
        if (found < 0) return std::nullopt;
        from = found + 1;
        qsizetype at = found + key.size();
        if (at < dict.size() && !isDelimiter(dict[at])) continue;  // "/Widths"
        const auto first = integerAt(dict, at);
        if (!first) return std::nullopt;
        qsizetype after = at;
        const auto second = integerAt(dict, after);
        while (after < dict.size() && isSpace(dict[after])) ++after;
        if (second && after < dict.size() && dict[after] == 'R') {
            if (lookupsLeft <= 0) return std::nullopt;
            --lookupsLeft;
            return indirectInteger(file, *first, *second);
        }
        return first;
    }
}

// The bounds of the dictionary around `at`: back to its "<<", on to its ">>".
std::optional<std::pair<qsizetype, qsizetype>> dictionaryAround(QByteArrayView file, qsizetype at) {
    int depth = 0;
    qsizetype start = -1;
    for (qsizetype i = at; i >= 1 && at - i < kDictReach; --i) {
        if (file[i - 1] == '>' && file[i] == '>') {
            ++depth;
            --i;
        } else if (file[i - 1] == '<' && file[i] == '<') {
            if (depth == 0) {
                start = i - 1;
                break;
            }
            --depth;
            --i;
        }
    }
    if (start < 0) return std::nullopt;
    depth = 0;
    for (qsizetype i = start; i + 1 < file.size() && i - start < 2 * kDictReach; ++i) {
        if (file[i] == '<' && file[i + 1] == '<') {
            ++depth;
            ++i;
        } else if (file[i] == '>' && file[i + 1] == '>') {
            if (--depth == 0) return std::make_pair(start, i + 2);
            ++i;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<QSize> imageSizesIn(const QByteArray& bytes, int maxImages) {
    std::vector<QSize> sizes;
    const QByteArrayView file(bytes);
    int looked = 0;
    int lookupsLeft = 256;
    for (qsizetype from = 0; looked < maxImages;) {
        const qsizetype found = file.indexOf(QByteArrayView("/Image"), from);
        if (found < 0) break;
        from = found + 6;
        if (from < file.size() && !isDelimiter(file[from])) continue;  // "/ImageB", "/ImageC"
        qsizetype back = found;
        while (back > 0 && isSpace(file[back - 1])) --back;
        if (back < 8 || file.sliced(back - 8, 8) != QByteArrayView("/Subtype")) continue;
        ++looked;
        const auto dict = dictionaryAround(file, found);
        if (!dict) continue;
        const QByteArrayView text = file.sliced(dict->first, dict->second - dict->first);
        const auto w = numberFor(text, file, "/Width", lookupsLeft);
        const auto h = numberFor(text, file, "/Height", lookupsLeft);
        if (!w || !h || *w <= 0 || *h <= 0) continue;
        sizes.emplace_back(int(std::min<std::int64_t>(*w, 1 << 30)), int(std::min<std::int64_t>(*h, 1 << 30)));
    }
    return sizes;
}

}  // namespace pdf
