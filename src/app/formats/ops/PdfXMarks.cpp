/*
 * Rebuilds a PDF's information dictionary, catalog and untrimmed pages, adds an sRGB ICC profile
 * stream and an output intent, and appends them all as one incremental update whose trailer links
 * back to the old cross-reference through /Prev. The original bytes are copied unchanged ahead of
 * the new objects. marked wraps markedOrThrow, turning each ReadError into a FormatHubError. It
 * then reads its own output back through declared, which uses the same catalogOf and pagesOf, so
 * the check sees the file the way a reader following the newest cross-reference would.
 */
#include "app/formats/ops/PdfXMarks.h"

#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/PdfObjectReader.h"

#include <QColorSpace>
#include <QCryptographicHash>

#include <map>
#include <set>

namespace PdfXMarks {

using namespace PdfSyntax;

namespace {

// Counts distinct tree nodes, /Pages nodes included, so a huge or looping tree ends in an error
// rather than an endless walk.
constexpr std::size_t kMaxPages = 100000;

// A page leaf: its reference, a copy of its dictionary, and the media box's raw text.
struct Page {
    Ref ref;
    Dict dict;
    QByteArray mediaBox;  // its own or inherited from the tree
};

// A stream where a dictionary is expected is refused; `what` begins the sentence, as in "its page
// tree is not readable".
Reader::Object dictionaryObject(const Reader& reader, Ref ref, const char* what) {
    Reader::Object o = reader.object(ref);
    if (o.isStream) throw ReadError(std::string(what) + " is not readable");
    return o;
}

// The trailer's /Root object must be a dictionary whose /Type is the name Catalog.
Reader::Object catalogOf(const Reader& reader) {
    Reader::Object catalog = dictionaryObject(reader, *refIn(*value(reader.trailer(), "Root")), "its document catalog");
    if (nameIn(value(catalog.dict, "Type").value_or(QByteArray())) != "Catalog")
        throw ReadError("its document catalog is not readable");
    return catalog;
}

// The pages in order, walking the tree from the catalog.
std::vector<Page> pagesOf(const Reader& reader, const Dict& catalog) {
    // Depth-first walk with an explicit stack. Each entry carries the media box inherited from its
    // parent, and a node's own /MediaBox replaces it for the node and its kids.
    const std::optional<Ref> root = refIn(value(catalog, "Pages").value_or(QByteArray()));
    if (!root) throw ReadError("its page tree is missing");
    std::vector<Page> pages;
    std::set<Ref> seen;
    std::vector<std::pair<Ref, QByteArray>> stack{{*root, QByteArray()}};
    while (!stack.empty()) {
        const auto [ref, inherited] = stack.back();
        stack.pop_back();
        // A node reached twice, through a loop or a shared kid, is refused as damage.
        if (!seen.insert(ref).second || seen.size() > kMaxPages) throw ReadError("its page tree is damaged");
        Reader::Object node = dictionaryObject(reader, ref, "its page tree");
        const QByteArray box = value(node.dict, "MediaBox").value_or(inherited);
        const QByteArray type = nameIn(value(node.dict, "Type").value_or(QByteArray()));
        if (type == "Pages") {
            const std::optional<std::vector<Ref>> kids = refsIn(value(node.dict, "Kids").value_or(QByteArray()));
            if (!kids) throw ReadError("its page tree is damaged");
            // Kids are pushed in reverse so the first one pops first and pages come out in
            // document order: for [3 0 R 7 0 R], 7 is pushed, then 3, and 3 is visited first.
            for (auto kid = kids->rbegin(); kid != kids->rend(); ++kid) stack.emplace_back(*kid, box);
        } else if (type == "Page") {
            if (box.isEmpty()) throw ReadError("a page has no media box");
            pages.push_back({ref, std::move(node.dict), box});
        } else {
            throw ReadError("its page tree is damaged");
        }
    }
    if (pages.empty()) throw ReadError("it has no pages");
    return pages;
}

// Formats a reference such as "12 0 R".
QByteArray refText(Ref ref) { return QByteArray::number(ref.number) + ' ' + QByteArray::number(ref.generation) + " R"; }

// The time in UTC as a literal string: year padded to four digits, each other field to two, then
// Z.
QByteArray dateText(const QDateTime& when) {
    const QDateTime utc = when.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    auto two = [](int v) { return QByteArray::number(v).rightJustified(2, '0'); };
    return "(D:" + QByteArray::number(d.year()).rightJustified(4, '0') + two(d.month()) + two(d.day()) + two(t.hour()) +
           two(t.minute()) + two(t.second()) + "Z)";
}

// Objects after the original bytes, then a cross-reference section for them
// and a trailer that points back at the one before.
QByteArray update(const QByteArray& original, const std::map<Ref, QByteArray>& objects, Dict trailer) {
    QByteArray out = original;
    // Makes sure the first new "N G obj" starts on its own line.
    if (!out.endsWith('\n') && !out.endsWith('\r')) out += '\n';
    // The map is sorted by number, which the subsection grouping below relies on.
    std::map<int, std::pair<qsizetype, int>> offsets;
    for (const auto& [ref, body] : objects) {
        // The offset points at the object's header line, as a cross-reference entry needs.
        offsets[ref.number] = {out.size(), ref.generation};
        out += QByteArray::number(ref.number) + ' ' + QByteArray::number(ref.generation) + " obj\n" + body + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n";
    for (auto run = offsets.begin(); run != offsets.end();) {
        auto end = std::next(run);
        while (end != offsets.end() && end->first == std::prev(end)->first + 1) ++end;
        out += QByteArray::number(run->first) + ' ' + QByteArray::number(qsizetype(std::distance(run, end))) + '\n';
        for (; run != end; ++run)
            out += QByteArray::number(run->second.first).rightJustified(10, '0') + ' ' +
                   QByteArray::number(run->second.second).rightJustified(5, '0') + " n \n";
    }
    // startxref holds the offset of the new "xref" keyword.
    out += "trailer\n" + text(trailer) + "\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray markedOrThrow(const QByteArray& pdf, const QString& title, const QDateTime& now) {
    const Reader reader(pdf);
    Reader::Object catalog = catalogOf(reader);
    const std::vector<Page> pages = pagesOf(reader, catalog.dict);
    // The first number above /Size and every number in use, so new objects cannot collide with old
    // ones.
    qint64 next = reader.nextNumber();
    std::map<Ref, QByteArray> objects;

    // An existing /Info object is rewritten under its own reference. Without one, the info
    // dictionary takes the next free number, and next moves past it.
    Ref infoRef{int(next), 0};
    Dict info;
    if (const std::optional<QByteArray> raw = value(reader.trailer(), "Info")) {
        const std::optional<Ref> ref = refIn(*raw);
        if (!ref) throw ReadError("its information dictionary is not readable");
        infoRef = *ref;
        info = dictionaryObject(reader, infoRef, "its information dictionary").dict;
    } else {
        ++next;
    }
    set(info, "GTS_PDFXVersion", stringFor(QString::fromLatin1(kVersion)));
    // /Trapped stays only when it is already True; any other value, or none, becomes /False.
    if (nameIn(value(info, "Trapped").value_or(QByteArray())) != "True") set(info, "Trapped", "/False");
    // The title is set only when it is missing, not a string, or empty.
    if (stringIn(value(info, "Title").value_or(QByteArray())).value_or(QByteArray()).isEmpty())
        set(info, "Title", stringFor(title.isEmpty() ? QStringLiteral("Untitled") : title));
    // An existing creation date is kept; the modification date is always set to now.
    if (!value(info, "CreationDate")) set(info, "CreationDate", dateText(now));
    set(info, "ModDate", dateText(now));
    // Objects are keyed by reference, so writing the same reference again replaces its body.
    objects[infoRef] = text(info);

    // The colours on the pages are device RGB: the intent says they are meant as sRGB.
    const QByteArray profile = QColorSpace(QColorSpace::SRgb).iccProfile();
    if (profile.isEmpty()) throw ReadError("no sRGB colour profile could be made");
    // The profile and the intent take consecutive new numbers after the info object's.
    const Ref profileRef{int(next++), 0};
    // /N 3 gives the profile three colour components; /Length is the exact profile size, with the
    // newline before endstream outside it.
    objects[profileRef] = "<< /N 3 /Alternate /DeviceRGB /Length " + QByteArray::number(profile.size()) + " >>\nstream\n" +
                          profile + "\nendstream";
    const Ref intentRef{int(next++), 0};
    const QByteArray condition = stringFor(QString::fromLatin1(kOutputCondition));
    objects[intentRef] = text({{"Type", "/OutputIntent"},
                               {"S", "/GTS_PDFX"},
                               {"OutputConditionIdentifier", condition},
                               {"OutputCondition", condition},
                               {"RegistryName", "(http://www.color.org)"},
                               {"Info", condition},
                               {"DestOutputProfile", refText(profileRef)}});
    set(catalog.dict, "OutputIntents", '[' + refText(intentRef) + ']');
    // The catalog keeps its reference, and any earlier /OutputIntents array is replaced by the one
    // new intent.
    objects[*refIn(*value(reader.trailer(), "Root"))] = text(catalog.dict);

    for (const Page& page : pages) {
        // Pages that already have a trim or art box are left out of the update; each other page
        // gets its media box, possibly inherited, as its trim box.
        if (value(page.dict, "TrimBox") || value(page.dict, "ArtBox")) continue;
        Dict dict = page.dict;
        set(dict, "TrimBox", page.mediaBox);
        objects[page.ref] = text(dict);
    }

    // /Size is next, which by now is past each new number. /Prev lets readers reach the older
    // sections.
    Dict trailer{{"Size", QByteArray::number(next)},
                 {"Root", *value(reader.trailer(), "Root")},
                 {"Info", refText(infoRef)},
                 {"Prev", QByteArray::number(reader.startXref())}};
    // An existing identifier is kept. Otherwise both halves are the uppercase hex MD5 of the
    // original bytes.
    if (const std::optional<QByteArray> id = value(reader.trailer(), "ID")) {
        set(trailer, "ID", *id);
    } else {
        const QByteArray digest = '<' + QCryptographicHash::hash(pdf, QCryptographicHash::Md5).toHex().toUpper() + '>';
        set(trailer, "ID", '[' + digest + ' ' + digest + ']');
    }
    return update(pdf, objects, trailer);
}

}  // namespace

QByteArray marked(const QByteArray& pdf, const QString& title, const QDateTime& now) {
    QByteArray out;
    try {
        out = markedOrThrow(pdf, title, now);
    } catch (const ReadError& e) {
        throw FormatHubError::pdfXMarks(QString::fromUtf8(e.what()));
    }
    // Only a file whose marks read back through its own cross-reference leaves here.
    const std::optional<Declared> d = declared(out);
    // Every page must count as trimmed, which a page with only an /ArtBox also satisfies.
    if (!d || d->version != kVersion || d->intentType != "GTS_PDFX" || d->profile.isEmpty() || !d->hasID ||
        d->pagesTrimmed != d->pages)
        throw FormatHubError::pdfXMarks(QStringLiteral("the marks did not read back"));
    return out;
}

// Any read failure gives none. Fields whose objects are absent stay empty or zero.
std::optional<Declared> declared(const QByteArray& pdf) {
    try {
        const Reader reader(pdf);
        const Reader::Object catalog = catalogOf(reader);
        Declared d;
        for (const Page& page : pagesOf(reader, catalog.dict)) {
            ++d.pages;
            if (value(page.dict, "TrimBox") || value(page.dict, "ArtBox")) ++d.pagesTrimmed;
        }
        d.hasID = value(reader.trailer(), "ID").has_value();
        // An /Info that is missing or not a reference leaves version, trapped and title empty
        // without an error.
        if (const std::optional<Ref> infoRef = refIn(value(reader.trailer(), "Info").value_or(QByteArray()))) {
            const Dict info = dictionaryObject(reader, *infoRef, "its information dictionary").dict;
            d.version = stringIn(value(info, "GTS_PDFXVersion").value_or(QByteArray())).value_or(QByteArray());
            d.trapped = nameIn(value(info, "Trapped").value_or(QByteArray()));
            d.title = stringIn(value(info, "Title").value_or(QByteArray())).value_or(QByteArray());
        }
        // Only a plain array of references counts, and only its first intent is read.
        const std::optional<std::vector<Ref>> intents = refsIn(value(catalog.dict, "OutputIntents").value_or(QByteArray()));
        if (intents && !intents->empty()) {
            const Dict intent = dictionaryObject(reader, intents->front(), "its output intent").dict;
            d.intentType = nameIn(value(intent, "S").value_or(QByteArray()));
            d.outputCondition =
                stringIn(value(intent, "OutputConditionIdentifier").value_or(QByteArray())).value_or(QByteArray());
            // The profile's bytes come through streamData, so its /Length must be direct.
            if (const std::optional<Ref> profile = refIn(value(intent, "DestOutputProfile").value_or(QByteArray())))
                d.profile = reader.streamData(*profile);
        }
        return d;
    } catch (const ReadError&) {
        return std::nullopt;
    }
}

}  // namespace PdfXMarks
