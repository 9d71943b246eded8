/*
 * Checks that a text is an absolute http or https link with a host. Only then does it hand the
 * link to the registered opener, or, when none is registered, to a static opener that passes it to
 * QDesktopServices.
 */
#include "platform/gui/desktop.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform {

namespace {

class QtLinkOpener : public TLinkOpener {
public:
    bool Open(const std::string& url) override {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    }
};

// Not owned. Null means OpenWebLink uses DesktopLinkOpener().
TLinkOpener* registered = nullptr;

} // namespace

TLinkOpener& DesktopLinkOpener() {
    static QtLinkOpener opener;
    return opener;
}

TLinkOpener* SetLinkOpener(TLinkOpener* opener) {
    TLinkOpener* previous = registered;
    registered = opener;
    return previous;
}

bool IsWebLink(const std::string& url) {
    // Blanks and control characters have no place in a link; QUrl's strict
    // mode would otherwise let some of them through encoded.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative())
        return false;
    const QString scheme = parsed.scheme();
    // An absolute link with any other scheme, or an http(s) link whose host is empty, is refused
    // here.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

bool OpenWebLink(const std::string& url) {
    if (!IsWebLink(url))
        return false;
    return (registered ? *registered : DesktopLinkOpener()).Open(url);
}

} // namespace platform
