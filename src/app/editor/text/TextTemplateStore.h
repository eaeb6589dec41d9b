#pragma once
#include "app/editor/text/TextOverlaySettings.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

// Thrown by the store; the message is the status text shown to the user.
class TextTemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Saved text styles, one JSON file per template in the user's application-support folder.
namespace TextTemplateStore {

// <application support>/QuilmarEditor/TextTemplates, created (with parents) on each call.
QString directory();

// Trims, then replaces each of / : \ ? % * | " < > by "-". Names that come from the user
// therefore never leave the template folder.
QString sanitize(const QString& name);

// The file a template name maps to. Throws for a name that cannot be a file name here
// (empty after cleaning, or holding a NUL character).
QString fileFor(const QString& name);

// Writes atomically, replacing a template of the same file name.
void save(const QString& name, const TextOverlaySettings& settings);

// Base names of the *.json files (extension compared without case), sorted by character code.
QStringList listNames();

// Throws TextTemplateError when the file is missing or unreadable (also when it is a
// pipe, a device, a folder or over 1 MB: refused unread), TextOverlayDecodeError when
// its content is not a complete text style.
TextOverlaySettings load(const QString& name);

}  // namespace TextTemplateStore
