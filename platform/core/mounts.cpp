/*
 * Finds the host of the network share that holds a path. NetworkHostOfPath first reads the path
 * text itself: a "//host" or "\\host" form, then a desktop's "smb-share:server=" mount. Only when
 * both give nothing does it walk the mountinfo lines. Each line is split on spaces, and its mount
 * point is unescaped and tested with Holds. The longest mount point that holds the path wins, and
 * its filesystem type and source go to HostOfSource, which gives a host only for CIFS/SMB and NFS
 * types.
 */
#include "platform/core/mounts.h"

#include "platform/core/files.h"

#include <vector>

namespace platform {

namespace {

// A mountinfo field with its octal escapes ("\040" for a space) decoded.
std::string Unescape(std::string_view field) {
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // The test i + 3 < size needs all three digits inside the field; a backslash without three
        // octal digits after it is copied as is. Example: "a\040b" gives 'a', then 0*64 + 4*8 + 0
        // = 32 (a space), then 'b'.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            // Skips the three digits; the loop's ++i then steps past the last one.
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

// Runs of spaces count as one separator and empty fields are dropped, so doubled or trailing
// spaces do not shift the field positions the caller indexes.
std::vector<std::string_view> SplitSpaces(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// The mount point holds the path: equal, or a folder above it.
bool Holds(const std::string& mountPoint, const std::string& path) {
    // The root holds every absolute path; the general test below would demand a '/' right after
    // "/", which "/home" does not have.
    if (mountPoint == "/")
        return !path.empty() && path[0] == '/';
    if (path.compare(0, mountPoint.size(), mountPoint) != 0)
        return false;
    // The prefix must end at a path boundary: "/mnt/a" holds "/mnt/a" and "/mnt/a/b" but not
    // "/mnt/ab".
    return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

// The host of a mount source: "//host/share" (CIFS), "host:/export" (NFS,
// "[v6:addr]:/export" too).
std::string HostOfSource(std::string_view type, std::string_view source) {
    if (type == "cifs" || type == "smb3" || type == "smbfs") {
        // At least one character must follow "//"; the host then runs to the next '/' or to the
        // end of the source.
        if (source.size() > 2 && source.substr(0, 2) == "//") {
            source.remove_prefix(2);
            return std::string(source.substr(0, source.find('/')));
        }
        return {};
    }
    if (type == "nfs" || type == "nfs4") {
        // A bracketed IPv6 host gives the text between the brackets; a source with '[' but no ']'
        // gives no host.
        if (!source.empty() && source[0] == '[') {
            const size_t close = source.find(']');
            return close == std::string_view::npos ? std::string()
                                                   : std::string(source.substr(1, close - 1));
        }
        // Otherwise the host ends at the first ':'; a source without ':' gives no host.
        const size_t colon = source.find(':');
        return colon == std::string_view::npos ? std::string()
                                               : std::string(source.substr(0, colon));
    }
    // Every other filesystem type gives the empty text, which marks the folder as local.
    return {};
}

// "//host/..." or "\\host\...": the host.
std::string HostOfUncText(const std::string& path) {
    if (path.size() < 3)
        return {};
    const bool slashes = (path[0] == '/' && path[1] == '/') || (path[0] == '\\' && path[1] == '\\');
    // A third separator, as in "///x", means no host name follows.
    if (!slashes || path[2] == '/' || path[2] == '\\')
        return {};
    const size_t end = path.find_first_of("/\\", 2);
    // The host runs to the next '/' or '\' or to the end: "\\srv\share" gives "srv".
    return path.substr(2, end == std::string::npos ? std::string::npos : end - 2);
}

// A desktop's user-space mount: ".../smb-share:server=host,share=..."
std::string HostOfDesktopMount(const std::string& path) {
    static constexpr std::string_view kMarker = "smb-share:server=";
    const size_t at = path.find(kMarker);
    if (at == std::string::npos)
        return {};
    const size_t start = at + kMarker.size();
    // The host ends at the ',' before "share=" or at the next '/', whichever comes first.
    const size_t end = path.find_first_of(",/", start);
    return path.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

WideString NetworkHostOfPath(const WideString& path, std::string_view mountInfo) {
    const std::string text = Utf16ToUtf8(path);
    // A path that names its host in its own text needs no mount table.
    if (std::string host = HostOfUncText(text); !host.empty())
        return Utf8ToUtf16(host);
    if (std::string host = HostOfDesktopMount(text); !host.empty())
        return Utf8ToUtf16(host);

    // The deepest mount point that holds the folder decides.
    std::string folder = text;
    // Trailing slashes are trimmed but a lone "/" is kept, so "/mnt/nas/" is held by the mount
    // point "/mnt/nas".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    size_t bestLength = 0;
    bool found = false;
    std::string host;
    while (!mountInfo.empty()) {
        const size_t eol = mountInfo.find('\n');
        const std::string_view line = mountInfo.substr(0, eol);
        // A last line without '\n' consumes the rest of the table, which ends the loop.
        mountInfo.remove_prefix(eol == std::string_view::npos ? mountInfo.size() : eol + 1);
        const std::vector<std::string_view> fields = SplitSpaces(line);
        // id, parent, dev, root, mount point, options, [optional...], "-",
        // type, source, super options.
        size_t dash = 6;
        // Optional fields start at index 6 and run up to the "-" separator; the type and the
        // source follow it.
        while (dash < fields.size() && fields[dash] != "-")
            ++dash;
        // Lines too short to hold a mount point, or with no type and source after "-", are skipped
        // rather than read out of range.
        if (fields.size() < 6 || dash + 2 >= fields.size())
            continue;
        const std::string mountPoint = Unescape(fields[4]);
        // An equal length replaces the earlier match, so when two lines share a mount point, the
        // later line decides.
        if (!Holds(mountPoint, folder) || (found && mountPoint.size() < bestLength))
            continue;
        found = true;
        bestLength = mountPoint.size();
        // A deeper local mount inside a network one resets host to empty, since HostOfSource gives
        // nothing for its type.
        host = HostOfSource(fields[dash + 1], Unescape(fields[dash + 2]));
    }
    return Utf8ToUtf16(host);
}

WideString NetworkHostOfPath(const WideString& path) {
    std::string mountInfo;
    // Reads this process's mount table and passes it to the overload above, which tests call with
    // a table of their own.
    ReadWholeFile(u"/proc/self/mountinfo", mountInfo);
    return NetworkHostOfPath(path, mountInfo);
}

} // namespace platform
