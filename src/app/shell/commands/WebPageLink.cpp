/*
 * Opens the program's web page through a replaceable opener function that defaults to the
 * desktop's URL handler.
 */
#include "app/shell/commands/WebPageLink.h"

#include <QDesktopServices>
#include <QUrl>

namespace WebPageLink {
namespace {

bool openInBrowser(const QUrl& url) { return QDesktopServices::openUrl(url); }

std::function<bool(const QUrl&)>& opener() {
    // The function-local static is built on first use, so open and setOpener always share one
    // opener.
    static std::function<bool(const QUrl&)> current = &openInBrowser;
    return current;
}

}  // namespace

QString address() { return QStringLiteral("https://quilmar-studio.example/"); }

void open() {
    const QUrl url(address(), QUrl::StrictMode);
    // An address that fails strict parsing or has no scheme is dropped without notice. The
    // opener's bool result is ignored.
    if (url.isValid() && !url.scheme().isEmpty()) opener()(url);
}

void setOpener(std::function<bool(const QUrl&)> replacement) {
    // An empty replacement restores the browser opener, so opener() never holds an empty function
    // when open calls it.
    opener() = replacement ? std::move(replacement) : std::function<bool(const QUrl&)>(&openInBrowser);
}

}  // namespace WebPageLink
