#pragma once
#include <QString>

#include <functional>

class QUrl;

// The program's web page and how it is opened.
namespace WebPageLink {

QString address();
// Opens the page in the default browser (or through the opener set below).
void open();
// Replaces how pages are opened; an empty function restores the default browser.
void setOpener(std::function<bool(const QUrl&)> opener);

}  // namespace WebPageLink
