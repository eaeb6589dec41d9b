#pragma once
// Font names as records store them ("Impact", "Noteworthy-Bold", "DejaVu
// Sans") turned into installed fonts. A name counts as found only when an
// installed family has it, or it is a "Family-Style" face of one; a near
// match that fontconfig would substitute never stands in for it. Two names
// the program's templates use but Debian does not ship have a fixed stand-in.
// Records keep the name as given; only drawing uses the resolved face.

#include <QFont>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct ResolvedFont {
    QString family;
    QString style;       // a style of the family ("Bold"), or empty: weight and italic choose
    int weight = QFont::Normal;
    bool italic = false;
    bool isFallback = false;  // the name was not found: the system font

    // The face at `pixelSize` for layouts, metrics and paths made without a
    // paint device (at Qt's default resolution, where letter spacing is
    // taken as given), unhinted so that sizes scale smoothly.
    QFont font(double pixelSize) const;
};

class TextFontResolver {
public:
    // The installed families, read once.
    static const TextFontResolver& shared();
    // Tests pass the families to pretend are installed.
    explicit TextFontResolver(const QStringList& installedFamilies);

    // The font the name stands for, or none when it is not installed.
    std::optional<ResolvedFont> named(const QString& name) const;
    // named(name), else the system font at `fallbackWeight`.
    ResolvedFont resolve(const QString& name, QFont::Weight fallbackWeight) const;

    // "DejaVu Sans" (fonts-dejavu-core).
    static QString systemFamily();
    bool isInstalled(const QString& family) const;

private:
    std::optional<QString> installedFamily(const QString& name) const;
    QSet<QString> folded_;         // case-folded family names
    QStringList families_;         // without the "[foundry]" suffix
};
