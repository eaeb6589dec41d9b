#pragma once
// Just enough PDF reading to update a file of ours in place: the newest
// cross-reference table and its older sections, the trailer, and the
// dictionaries of single objects, each value kept as its raw text. Files
// whose objects it could not find safely (cross-reference streams,
// encryption, damage) are refused with a sentence, never guessed at.

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace PdfSyntax {

struct Ref {
    int number = 0;
    int generation = 0;
    bool operator<(const Ref& o) const { return std::pair(number, generation) < std::pair(o.number, o.generation); }
    bool operator==(const Ref& o) const = default;
};

// A dictionary's entries in file order: the key without its slash, the value's raw text.
using Dict = std::vector<std::pair<QByteArray, QByteArray>>;

std::optional<QByteArray> value(const Dict& dict, const QByteArray& key);
void set(Dict& dict, const QByteArray& key, const QByteArray& raw);  // replaces or appends
QByteArray text(const Dict& dict);                                   // "<< /Key value … >>"

// "12 0 R" as a reference; anything else (a direct value, junk) is none.
std::optional<Ref> refIn(const QByteArray& raw);
// "[3 0 R 7 0 R]" as its references; none when it holds anything else.
std::optional<std::vector<Ref>> refsIn(const QByteArray& raw);
// A name value without its slash ("/Page" → "Page"); empty when not a name.
QByteArray nameIn(const QByteArray& raw);
// A literal or hexadecimal string value's bytes; none when not a string.
std::optional<QByteArray> stringIn(const QByteArray& raw);
// A PDF string for the text: literal when plain ASCII, else UTF-16 in hex.
QByteArray stringFor(const QString& text);

// Why a file cannot be read; the message is the sentence for the user.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    // Reads the cross-reference chain and the trailer. Throws ReadError.
    explicit Reader(const QByteArray& bytes);

    const Dict& trailer() const { return trailer_; }
    qint64 startXref() const { return startXref_; }
    bool has(Ref ref) const;
    // The first object number free for new objects: past /Size and every number in use.
    qint64 nextNumber() const { return nextNumber_; }

    struct Object {
        Dict dict;
        bool isStream = false;
        qint64 dataOffset = -1;  // a stream's first data byte
    };
    // The dictionary of an object in use. Throws ReadError.
    Object object(Ref ref) const;
    // A stream's data by its direct /Length. Throws ReadError.
    QByteArray streamData(Ref ref) const;

private:
    void readSection(qint64 offset, bool newest);

    const QByteArray bytes_;  // shared, not copied
    std::map<int, std::pair<qint64, int>> offsets_;  // number → (offset, generation)
    Dict trailer_;
    qint64 startXref_ = -1;
    qint64 nextNumber_ = 0;
};

}  // namespace PdfSyntax
