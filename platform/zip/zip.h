#pragma once
// Extracting a zip archive into a folder, on minizip (zlib's unzip layer).
//
// The archive comes from outside (a downloaded package), so this layer trusts
// none of it: the caller's planner decides, entry by entry, under which
// relative path an entry may be written, and the layer then
//   - walks down to that path from the folder without following a link on
//     the way, making the missing sub-folders;
//   - inflates the entry into a temporary file in its final folder and
//     renames it over the target, so a link already at the target is
//     replaced, not followed, and a failed entry leaves nothing behind;
//   - counts the bytes as they are inflated, never trusting the sizes that
//     the archive declares, and stops at the caller's caps on the bytes of
//     one entry, on all the bytes and on the number of entries. Every byte
//     inflated counts against the total, also those of an entry that then
//     fails (a wrong CRC, a size that lies): an archive of failing entries
//     cannot make the extractor inflate without end;
//   - checks each entry's CRC, and drops an entry whose data does not match.
// Nothing raises: the result tells what was written, refused or stopped.

#include "platform/core/text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One entry as the archive describes it.
struct TZipEntryInfo {
    std::string RawName; // the stored bytes
    WideString Name;     // decoded: UTF-8 when the entry says so, else Windows-1252
    bool Utf8Name = false;
    bool Encrypted = false;
    bool Symlink = false; // written on Unix as a symbolic link
    bool Folder = false;  // a name ending with "/" or "\", or a folder's attributes
    uint64_t DeclaredSize = 0;
};

// What the planner decides for one entry: write it (a file, or a folder for
// a folder entry) under the relative path of Components (one name per
// level, none of them empty, "." or ".."), skip it silently, or refuse it
// (reported as refused).
struct TZipEntryPlan {
    enum Kind { Write, Skip, Refuse };
    Kind Action = Refuse;
    std::vector<WideString> Components;
};
using TZipPlanner = std::function<TZipEntryPlan(const TZipEntryInfo& entry)>;

struct TZipLimits {
    uint64_t MaxEntryBytes = 64ull << 20;
    uint64_t MaxTotalBytes = 512ull << 20;
    uint64_t MaxEntries = 10000;
};

struct TZipExtraction {
    bool Opened = false;             // the file is a readable zip archive
    uint64_t EntryCount = 0;         // entries the archive declares
    bool LimitReached = false;       // a cap stopped the extraction
    uint64_t BytesWritten = 0;       // inflated bytes of the files written
    uint64_t BytesInflated = 0;      // every byte inflated, of failed entries too
    std::vector<WideString> Written; // relative paths ("a/b.png", folders "a/")
    std::vector<WideString> Refused; // entry names (decoded) refused or failed
};

// Decodes a stored entry name: UTF-8 when utf8 is set, Windows-1252 otherwise.
WideString DecodeZipEntryName(std::string_view raw, bool utf8);

// Extracts the archive's entries, in archive order, into the folder, which
// must exist. An archive whose declared entry count is above the cap is not
// extracted at all.
TZipExtraction ExtractZip(std::u16string_view archive, std::u16string_view folder,
                          const TZipPlanner& planner, const TZipLimits& limits);

} // namespace platform
