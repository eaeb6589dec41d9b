#pragma once
// Text from the page made safe for XML files: markup characters escaped and
// the characters XML 1.0 forbids dropped, so no name or text can break a file.

#include <QString>

namespace XmlText {

// & < > " ' escaped; characters XML 1.0 forbids (most controls, lone
// surrogates, U+FFFE, U+FFFF) dropped. Line breaks and tabs stay as they are.
QString escapedContent(const QString& text);
// The same, with line breaks and tabs also escaped, so attribute values
// read back unchanged instead of as spaces.
QString escapedAttribute(const QString& text);

}  // namespace XmlText
