#include "platform/ui/TextStyle.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

namespace TextStyle {
namespace {

const RoleSpec kRoles[] = {
    {TextRole::largeTitle, "largeTitle", 26, QFont::Normal},
    {TextRole::title, "title", 22, QFont::Normal},
    {TextRole::title2, "title2", 17, QFont::Normal},
    {TextRole::title3, "title3", 15, QFont::Normal},
    {TextRole::headline, "headline", 13, QFont::Bold},
    {TextRole::body, "body", 13, QFont::Normal},
    {TextRole::callout, "callout", 12, QFont::Normal},
    {TextRole::subheadline, "subheadline", 11, QFont::Normal},
    {TextRole::footnote, "footnote", 10, QFont::Normal},
    {TextRole::caption, "caption", 10, QFont::Normal},
    {TextRole::caption2, "caption2", 10, QFont::Normal},
};

}  // namespace

const RoleSpec* table(int* count) {
    if (count) *count = int(std::size(kRoles));
    return kRoles;
}

const RoleSpec& spec(TextRole role) {
    return kRoles[int(role)];
}

QFont system(int pointSize, QFont::Weight weight, bool rounded) {
    QFont f = QGuiApplication::font();
    if (rounded) {
        // Prefer a rounded face where one exists; otherwise keep the UI face.
        static const QString roundedFamily = [] {
            for (const char* fam : {"Nunito", "Varela Round", "M PLUS Rounded 1c", "Comfortaa"}) {
                if (QFontDatabase::hasFamily(QString::fromLatin1(fam))) return QString::fromLatin1(fam);
            }
            return QString();
        }();
        if (!roundedFamily.isEmpty()) f.setFamily(roundedFamily);
    }
    // Points, as the desktop sizes its own text; nothing in a control is smaller than 8.
    f.setPointSizeF(std::max(pointSize, 8));
    f.setWeight(weight);
    return f;
}

QFont font(TextRole role) {
    const RoleSpec& s = spec(role);
    return system(s.pixelSize, s.weight);
}

QFont monospacedDigits(QFont f) {
    // The UI faces shipped on Debian (DejaVu, Noto, Liberation) already draw
    // tabular digits by default; Qt 6.4 has no per-font feature switch.
    f.setStyleHint(f.styleHint(), QFont::StyleStrategy(f.styleStrategy() | QFont::PreferQuality));
    return f;
}

}  // namespace TextStyle
