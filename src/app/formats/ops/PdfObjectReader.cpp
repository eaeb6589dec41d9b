/*
 * Reads enough PDF syntax to find and parse objects in a file with classic cross-reference tables.
 * Reader checks the header and the last startxref, then walks the chain of xref sections through
 * each trailer's Prev, keeping the newest entry for each object number and the newest trailer.
 * object() goes to an entry's offset, checks its "N G obj" header and parses its dictionary,
 * noting where stream data starts; streamData() cuts that data by Length. Lexer checks values only
 * as far as it needs to skip them, and a Dict keeps each key with the raw text of its value, which
 * value, set and text read, change and print back.
 */
#include "app/formats/ops/PdfObjectReader.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace PdfSyntax {

namespace {

// Bounds on the nesting of arrays and dictionaries and on how many xref sections the Prev chain
// may link, so a broken file ends in an error instead of deep recursion or an endless walk.
constexpr int kMaxNesting = 32;
constexpr int kMaxSections = 64;
constexpr qint64 kMaxObjectNumber = 8'388'607;  // the largest a reader must take

// PDF's white-space set includes NUL; at() also returns NUL past the end, which no delimiter or
// letter test matches.
bool isWhite(char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the bytes; every read checks the end.
struct Lexer {
    // The bytes are referenced, not owned, so they must outlive the Lexer.
    const QByteArray& b;
    qsizetype i = 0;

    bool atEnd() const { return i >= b.size(); }
    char at(qsizetype k) const { return k < b.size() ? b[k] : '\0'; }
    bool startsWith(const char* word) const {
        const qsizetype len = qsizetype(std::char_traits<char>::length(word));
        return i + len <= b.size() && b.mid(i, len) == word;
    }
    // Skips white space and % comments up to the end of their line; the line break itself is
    // skipped on the next pass.
    void skipWhite() {
        while (!atEnd()) {
            if (isWhite(b[i])) {
                ++i;
            } else if (b[i] == '%') {
                while (!atEnd() && b[i] != '\n' && b[i] != '\r') ++i;
            } else {
                break;
            }
        }
    }
    QByteArray token() {
        const qsizetype start = i;
        while (!atEnd() && !isWhite(b[i]) && !isDelimiter(b[i])) ++i;
        return b.mid(start, i - start);
    }
    // An unsigned integer of at most 10 digits.
    bool integer(qint64& out) {
        const qsizetype start = i;
        qint64 v = 0;
        while (!atEnd() && isDigit(b[i]) && i - start < 10) v = v * 10 + (b[i++] - '0');
        // A run of more than 10 digits fails instead of being cut: "12345678901" reads 10 digits,
        // sees another digit and returns false, as does an empty run; i is not rewound on failure.
        if (i == start || (!atEnd() && isDigit(b[i]))) return false;
        out = v;
        return true;
    }
    bool endsToken() const { return atEnd() || isWhite(b[i]) || isDelimiter(b[i]); }
    // "N G R" from here, consumed only when whole.
    bool reference(Ref& ref) {
        const qsizetype start = i;
        qint64 n = 0, g = 0;
        // Each number must end its token, so "12x 0 R" fails, and n and g are capped at
        // kMaxObjectNumber and 65535. On any failure i returns to start, so "12 0 obj" is left for
        // token() to read.
        if (integer(n) && endsToken()) {
            skipWhite();
            if (integer(g) && endsToken()) {
                skipWhite();
                if (at(i) == 'R') {
                    ++i;
                    if (endsToken() && n <= kMaxObjectNumber && g <= 65535) {
                        ref = {int(n), int(g)};
                        return true;
                    }
                }
            }
        }
        i = start;
        return false;
    }
    // Checks and skips one value without building it; depth counts nested arrays and dictionaries,
    // and the first level past kMaxNesting fails.
    bool value(int depth) {
        if (depth > kMaxNesting) return false;
        skipWhite();
        if (atEnd()) return false;
        const char c = b[i];
        if (c == '<' && at(i + 1) == '<') return dict(depth + 1, nullptr);
        // A hex string may hold only hex digits and white space before its closing >.
        if (c == '<') {
            for (++i; !atEnd(); ++i) {
                if (b[i] == '>') {
                    ++i;
                    return true;
                }
                if (!isWhite(b[i]) && !std::isxdigit(static_cast<unsigned char>(b[i]))) return false;
            }
            return false;
        }
        // A literal string ends at the ) that balances its opening (; a backslash skips the next
        // byte, so an escaped ) does not close it.
        if (c == '(') {
            int open = 0;
            for (; !atEnd(); ++i) {
                if (b[i] == '\\') {
                    ++i;
                } else if (b[i] == '(') {
                    ++open;
                } else if (b[i] == ')' && --open == 0) {
                    ++i;
                    return true;
                }
            }
            return false;
        }
        if (c == '[') {
            ++i;
            for (;;) {
                skipWhite();
                if (atEnd()) return false;
                if (b[i] == ']') {
                    ++i;
                    return true;
                }
                if (!value(depth + 1)) return false;
            }
        }
        // A name is the slash plus its token, which may be empty.
        if (c == '/') {
            ++i;
            token();
            return true;
        }
        // A reference is tried before a bare token, since its first number would otherwise pass as
        // a number on its own.
        Ref ref;
        if (reference(ref)) return true;
        const QByteArray word = token();
        if (word.isEmpty()) return false;
        if (word == "true" || word == "false" || word == "null") return true;
        bool number = false;
        word.toDouble(&number);
        return number;
    }
    // With out set, each key is stored without its slash beside the raw bytes of its value, so
    // nested values stay as text; duplicate keys are all kept. A missing >> or a key that is not a
    // name fails.
    bool dict(int depth, Dict* out) {
        if (depth > kMaxNesting || !startsWith("<<")) return false;
        i += 2;
        for (;;) {
            skipWhite();
            if (startsWith(">>")) {
                i += 2;
                return true;
            }
            if (at(i) != '/') return false;
            ++i;
            const QByteArray key = token();
            skipWhite();
            const qsizetype start = i;
            if (!value(depth)) return false;
            if (out) out->emplace_back(key, b.mid(start, i - start));
        }
    }
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

ReadError damaged() { return ReadError("its cross-reference table is damaged"); }

}  // namespace

// Returns the first entry with the key, as raw text; nullopt when there is none.
std::optional<QByteArray> value(const Dict& dict, const QByteArray& key) {
    for (const auto& [k, v] : dict)
        if (k == key) return v;
    return std::nullopt;
}

// Replaces the first matching entry in place, keeping key order, or appends a new one.
void set(Dict& dict, const QByteArray& key, const QByteArray& raw) {
    for (auto& [k, v] : dict)
        if (k == key) {
            v = raw;
            return;
        }
    dict.emplace_back(key, raw);
}

// Prints entries in stored order: {Type: "/Catalog"} gives "<< /Type /Catalog >>", and an empty
// dict gives "<< >>".
QByteArray text(const Dict& dict) {
    QByteArray out = "<<";
    for (const auto& [k, v] : dict) out += " /" + k + ' ' + v;
    return out + " >>";
}

// Accepts only raw text that is one reference with nothing but white space or comments around it:
// "5 0 R" gives {5, 0}, and "5 0 R 6" gives nullopt.
std::optional<Ref> refIn(const QByteArray& raw) {
    Lexer lex{raw};
    lex.skipWhite();
    Ref ref;
    if (!lex.reference(ref)) return std::nullopt;
    lex.skipWhite();
    return lex.atEnd() ? std::optional(ref) : std::nullopt;
}

// An array holding only references; "[]" gives an empty vector, and any other element gives
// nullopt.
std::optional<std::vector<Ref>> refsIn(const QByteArray& raw) {
    Lexer lex{raw};
    lex.skipWhite();
    if (lex.at(lex.i) != '[') return std::nullopt;
    ++lex.i;
    std::vector<Ref> refs;
    for (;;) {
        lex.skipWhite();
        if (lex.at(lex.i) == ']') break;
        Ref ref;
        if (!lex.reference(ref)) return std::nullopt;
        refs.push_back(ref);
    }
    ++lex.i;
    lex.skipWhite();
    return lex.atEnd() ? std::optional(refs) : std::nullopt;
}

// The name without its slash, so "/Catalog" gives "Catalog"; a value that is not a name gives an
// empty array, the same as the bare name "/".
QByteArray nameIn(const QByteArray& raw) {
    const QByteArray t = raw.trimmed();
    return t.startsWith('/') ? t.mid(1) : QByteArray();
}

// Decodes either string form. Hex: white space is skipped and a trailing odd digit is padded with
// 0, so "<414>" gives "A@"; a non-hex byte gives nullopt.
std::optional<QByteArray> stringIn(const QByteArray& raw) {
    const QByteArray t = raw.trimmed();
    QByteArray out;
    if (t.startsWith('<') && t.endsWith('>') && !t.startsWith("<<")) {
        int high = -1;
        for (char c : t.mid(1, t.size() - 2)) {
            if (isWhite(c)) continue;
            const int d = hexDigit(c);
            if (d < 0) return std::nullopt;
            if (high < 0) {
                high = d;
            } else {
                out += char(high * 16 + d);
                high = -1;
            }
        }
        if (high >= 0) out += char(high * 16);
        return out;
    }
    // Literal: escapes are decoded, and up to three octal digits make one byte, so "\101" gives
    // "A"; the k + 2 bound stops the digits before the closing parenthesis. A backslash just
    // before that parenthesis ends the decoding.
    if (!t.startsWith('(') || !t.endsWith(')')) return std::nullopt;
    for (qsizetype k = 1; k + 1 < t.size(); ++k) {
        char c = t[k];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++k + 1 >= t.size()) break;
        c = t[k];
        switch (c) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case '\r': if (t[k + 1] == '\n') ++k; break;  // a line continued
        case '\n': break;
        default:
            if (c >= '0' && c <= '7') {
                int v = c - '0';
                for (int d = 0; d < 2 && k + 2 < t.size() && t[k + 1] >= '0' && t[k + 1] <= '7'; ++d) v = v * 8 + (t[++k] - '0');
                out += char(v & 0xFF);
            } else {
                out += c;
            }
        }
    }
    return out;
}

// Printable ASCII goes out as a literal string with (, ) and backslash escaped. Any other text
// goes out as hex: UTF-16 big-endian after the FE FF byte-order mark, two bytes per QChar, so "é"
// gives "<FEFF00E9>".
QByteArray stringFor(const QString& text) {
    bool plain = true;
    for (QChar c : text) plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (plain) {
        QByteArray out = "(";
        for (char c : text.toLatin1()) {
            if (c == '(' || c == ')' || c == '\\') out += '\\';
            out += c;
        }
        return out + ')';
    }
    QByteArray utf16 = "\xFE\xFF";
    for (QChar c : text) utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xFF);
    return '<' + utf16.toHex().toUpper() + '>';
}

// Parses the whole cross-reference in the constructor, so a Reader that exists has offsets_,
// trailer_ and nextNumber_ filled; any problem throws ReadError.
Reader::Reader(const QByteArray& bytes) : bytes_(bytes) {
    if (!bytes_.startsWith("%PDF-")) throw ReadError("it is not a PDF file");
    // The last startxref counts, since updates append new ones, and an %%EOF must follow it.
    const qsizetype at = bytes_.lastIndexOf("startxref");
    if (at < 0 || bytes_.indexOf("%%EOF", at) < 0) throw ReadError("its end is missing (the file may be cut short)");
    Lexer lex{bytes_, at + 9};
    lex.skipWhite();
    if (!lex.integer(startXref_) || startXref_ >= bytes_.size()) throw damaged();
    std::set<qint64> seen;
    // Follows the Prev chain from the newest section; seen stops at an offset met twice and caps
    // the chain at kMaxSections.
    for (qint64 offset = startXref_; offset >= 0;) {
        if (!seen.insert(offset).second || int(seen.size()) > kMaxSections) throw damaged();
        Lexer section{bytes_, offset};
        // A section that opens with a number instead of xref is an object, which here means a
        // cross-reference stream, and gets its own reason.
        if (!section.startsWith("xref")) {
            qint64 n = 0;
            if (section.integer(n)) throw ReadError("its cross-reference is a compressed stream, which cannot be updated here");
            throw damaged();
        }
        section.i += 4;
        for (;;) {
            section.skipWhite();
            if (section.startsWith("trailer")) break;
            qint64 first = 0, count = 0;
            if (!section.integer(first)) throw damaged();
            section.skipWhite();
            // first + count may not pass the largest object number, and count may be at most one
            // more than the bytes left divided by 18, so a huge count in a short file fails before
            // any entry is read.
            if (!section.integer(count) || first + count > kMaxObjectNumber + 1 ||
                count > (bytes_.size() - section.i) / 18 + 1)
                throw damaged();
            for (qint64 k = 0; k < count; ++k) {
                qint64 where = 0, generation = 0;
                section.skipWhite();
                if (!section.integer(where)) throw damaged();
                section.skipWhite();
                if (!section.integer(generation) || generation > 65535) throw damaged();
                section.skipWhite();
                // Each entry is an offset, a generation and n or f; a free entry is kept with
                // offset -1, which has() treats as absent, so it still hides any older entry for
                // that number.
                const char kind = section.at(section.i++);
                if (kind != 'n' && kind != 'f') throw damaged();
                // Newer sections come first: an entry they hold stays.
                offsets_.try_emplace(int(first + k), kind == 'n' ? where : -1, int(generation));
            }
        }
        // Skips the word trailer, where the subsection loop stopped.
        section.i += 7;
        section.skipWhite();
        Dict trailer;
        if (!section.dict(0, &trailer)) throw damaged();
        // Encryption and XRefStm are refused in any section of the chain, not only the newest.
        if (value(trailer, "Encrypt")) throw ReadError("it is encrypted");
        if (value(trailer, "XRefStm")) throw ReadError("its cross-reference is a compressed stream, which cannot be updated here");
        // Only the first trailer read, the newest, is kept.
        if (seen.size() == 1) trailer_ = trailer;
        offset = -1;
        // Prev must be a bare integer inside the file; without it the walk ends.
        if (const std::optional<QByteArray> prev = value(trailer, "Prev")) {
            Lexer p{*prev};
            if (!p.integer(offset) || !p.atEnd() || offset >= bytes_.size()) throw damaged();
        }
    }
    // Size must be a bare integer in range; nextNumber_ is the larger of Size and the highest
    // listed number plus one, so Size 10 with entries up to 14 gives 15.
    qint64 size = 0;
    const QByteArray sizeText = value(trailer_, "Size").value_or(QByteArray());
    Lexer s{sizeText};
    if (!s.integer(size) || !s.atEnd() || size > kMaxObjectNumber + 1) throw damaged();
    nextNumber_ = std::max(size, offsets_.empty() ? qint64(0) : qint64(offsets_.rbegin()->first) + 1);
    // The catalog must be a reference to an in-use entry whose generation matches.
    const std::optional<Ref> root = refIn(value(trailer_, "Root").value_or(QByteArray()));
    if (!root || !has(*root)) throw ReadError("it has no document catalog");
}

// True only for an in-use entry whose generation matches; free entries carry offset -1.
bool Reader::has(Ref ref) const {
    const auto it = offsets_.find(ref.number);
    return it != offsets_.end() && it->second.first >= 0 && it->second.second == ref.generation;
}

// The header at the offset must state the same number and generation, so a table pointing to the
// wrong place is caught here. Only objects whose body is a dictionary can be read.
Reader::Object Reader::object(Ref ref) const {
    const QByteArray which = "object " + QByteArray::number(ref.number);
    if (!has(ref)) throw ReadError((which + " is missing").toStdString());
    Lexer lex{bytes_, offsets_.at(ref.number).first};
    qint64 number = -1, generation = -1;
    const bool header = lex.integer(number) && (lex.skipWhite(), lex.integer(generation)) && (lex.skipWhite(), lex.token() == "obj");
    if (!header || number != ref.number || generation != ref.generation)
        throw ReadError("its cross-reference table points at the wrong places");
    lex.skipWhite();
    Object object;
    if (!lex.dict(0, &object.dict)) throw ReadError((which + " is not a readable dictionary").toStdString());
    lex.skipWhite();
    // After the stream keyword, one CR, one LF or a CRLF is skipped, so dataOffset is the first
    // data byte; the length is not checked here.
    if (lex.startsWith("stream")) {
        lex.i += 6;
        if (lex.at(lex.i) == '\r') ++lex.i;
        if (lex.at(lex.i) == '\n') ++lex.i;
        object.isStream = true;
        object.dataOffset = lex.i;
    }
    return object;
}

// Length must be a direct integer: an indirect "5 0 R" reads 5, then finds more text and fails, as
// does data that would run past the file's end.
QByteArray Reader::streamData(Ref ref) const {
    const Object o = object(ref);
    const QByteArray lengthText = value(o.dict, "Length").value_or(QByteArray());
    Lexer lex{lengthText};
    qint64 length = 0;
    if (!o.isStream || !lex.integer(length) || !lex.atEnd() || o.dataOffset + length > bytes_.size())
        throw ReadError("object " + std::to_string(ref.number) + " is not a readable stream");
    return bytes_.mid(o.dataOffset, length);
}

}  // namespace PdfSyntax
