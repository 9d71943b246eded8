#pragma once
// Opening a web link in the user's browser, through the desktop.
//
// Only http and https links with a host open: a link that comes from
// settings or data must never start a program or open a local file, as a
// "file:" link or a bare path handed to the desktop would.
//
// The desktop sits behind an interface so that tests record the links
// instead of starting a browser.

#include <string>

namespace platform {

class TLinkOpener {
public:
    virtual ~TLinkOpener() = default;
    // Hands the (already checked) link to the desktop; false when it refused.
    virtual bool Open(const std::string& url) = 0;
};

// The desktop's opener (the user's browser).
TLinkOpener& DesktopLinkOpener();

// Registers an opener (not owned); null restores the desktop's. Returns the
// opener registered before, null when that was the desktop's.
TLinkOpener* SetLinkOpener(TLinkOpener* opener);

// Whether the text is a well-formed http or https link with a host.
bool IsWebLink(const std::string& url);

// Opens the link when IsWebLink accepts it; false when it was refused or the
// opener failed.
bool OpenWebLink(const std::string& url);

} // namespace platform
