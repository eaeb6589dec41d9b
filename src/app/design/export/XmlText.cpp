/*
 * Escapes text for XML: one pass copies characters allowed by XML 1.0, replaces markup characters
 * with entities and drops the rest. escapedContent and escapedAttribute share that pass and differ
 * only in how line feeds and tabs are written.
 */
#include "app/design/export/XmlText.h"

namespace XmlText {

namespace {

// The XML 1.0 Char production; code points outside it are dropped, not escaped.
bool allowed(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

QString escaped(const QString& text, bool attribute) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        char32_t c = ch.unicode();
        // A valid surrogate pair is copied as both code units; every supplementary code point lies
        // in the allowed range.
        if (ch.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(ch, text[i + 1]);
            out.append(ch);
            out.append(text[++i]);
            continue;
        }
        // Lone surrogates and forbidden code points such as U+FFFE or most controls are skipped.
        if (ch.isSurrogate() || !allowed(c)) continue;
        switch (c) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '\n': out += attribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        // A raw carriage return would be read back as a line feed, so both modes write it as a
        // character reference.
        case '\r': out += attribute ? QLatin1String("&#13;") : QLatin1String("&#13;"); break;
        // Within attributes, raw tabs and line feeds are read back as spaces, so they are written
        // as references.
        case '\t': out += attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        default: out.append(ch);
        }
    }
    return out;
}

}  // namespace

QString escapedContent(const QString& text) { return escaped(text, false); }
QString escapedAttribute(const QString& text) { return escaped(text, true); }

}  // namespace XmlText
