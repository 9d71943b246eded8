#pragma once
// Asking the maker's web server whether a newer version of the program
// exists: one GET of "checklastversion.php?soft=" and the program's name,
// answered by the latest version as three numbers ("2.1.0").
//
// The server is a setting with no default: without one the check fails at
// once, as without a connection, and sends nothing. A failed request, a
// status outside 2xx and a reply that is not a version text (an error page
// served with 200) all fail the check with the connection message: only a
// reply that reads as a version can say "up to date". The reply is capped,
// and the message names the numbers read, never the reply's own text.
//
// The check blocks its caller (the about box's first tick) for as long as
// the request takes, bounded by the time-outs of the settings.

#include "platform/core/text.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Where the maker lives on the web; registered once at start-up from the
// program's settings.
struct TQXMakerSettings {
    // The server that answers the version check: scheme, host and an
    // optional folder ("https://updates.example.org/"); empty: no check.
    AnsiString VersionServer;
    // The maker's web site, opened by a click on the logo of the about box;
    // empty: the click does nothing.
    AnsiString WebSite;
    // The connect and read time-outs of the check.
    int VersionTimeoutMs = 4500;
};

void SetMakerSettings(const TQXMakerSettings& settings);
const TQXMakerSettings& GetMakerSettings();

// What CheckLatestVersion shows: mode 0 every outcome in a box, mode 1 only a
// newer version or update, mode 2 (and any other mode) no box.
enum TQXVersionCheckMode { vcmShowAll = 0, vcmShowNewer = 1, vcmSilent = 2 };

// Asks the server for the latest version of the named program and compares
// it with the current one (three numbers separated by dots; a missing or
// unreadable number counts as 0). Answers 1 when a newer version (first
// number) or update (second or third) exists, else 0; message always gets
// the outcome's text.
int CheckLatestVersion(const AnsiString& name, const AnsiString& currentVersion, int mode,
                       WideString& message);

// A version as three numbers.
struct TQXVersionNumbers {
    int32_t Major = 0, Minor = 0, Build = 0;
    auto operator<=>(const TQXVersionNumbers&) const = default;
};

// The reply of the version server read strictly: its first line (up to a CR
// or LF), blanks around it ignored, must be three runs of 1 to 9 digits
// joined by dots; nothing otherwise.
std::optional<TQXVersionNumbers> ReadVersionReply(std::string_view reply);
// The program's own version, read leniently: each of the three dotted fields
// as an integer, 0 when it is none.
TQXVersionNumbers ReadCurrentVersion(std::string_view version);

// Every byte outside the unreserved characters of a URL (letters, digits,
// "-", ".", "_", "~") as "%" and two upper-case hexadecimal digits: a blank
// gives "%20", "&" gives "%26".
AnsiString PercentEncode(std::string_view text);
// The address of the check: the server, a "/" when it has none at its end,
// "checklastversion.php?soft=" and the encoded name.
AnsiString VersionCheckUrl(const AnsiString& server, std::string_view name);
