#pragma once
// Unpacking a downloaded zip package (the nation flags) into a folder.
//
// Entry names are the archive's own: UTF-8 when the entry says so, else
// Windows-1252, with "/" or "\" between folders. With flatten every file
// lands directly in the folder under its bare name. Without it the entry's
// folders are made below the folder, and a name that would leave it (a ".."
// part, an absolute path, a drive "C:" or a share "\\host") is refused.
// Refused too, in both modes: links, encrypted entries, and names holding a
// control character or too long for the file system. Each file is written
// under a temporary name and renamed into place: a link already there is
// replaced, not followed, and a failed entry leaves nothing. Caps on the
// inflated bytes (of one entry and of all) and on the number of entries are
// counted while inflating; reaching one stops the extraction and the answer
// is false. The bytes of an entry that fails (a wrong CRC, a size that lies)
// count against the total as well: a small archive of such entries cannot
// make the extraction inflate gigabytes.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/text.h"

#include <cstdint>
#include <functional>

struct TQXUnzipLimits {
    int64_t MaxEntryBytes = int64_t{64} << 20;
    int64_t MaxTotalBytes = int64_t{512} << 20;
    int32_t MaxEntries = 10000;
};

// What an extraction did: the relative paths written ("a/b.png", a folder
// "a/"), the entry names refused, and whether a cap stopped it.
struct TQXUnzipReport {
    TQXList2<WideString> Written;
    TQXList2<WideString> Refused;
    bool LimitReached = false;
    int64_t BytesWritten = 0;  // of the files written
    int64_t BytesInflated = 0; // every byte inflated, of failed entries too
};

// Answers whether an entry may be written under the relative path given
// ("/" between folders, after flattening).
using TQXUnzipNameFilter = std::function<bool(const WideString& relativePath)>;

// True when the archive was opened, held entries, no cap was reached and at
// least one entry was written. The destination folder is made (one level)
// when it is missing.
bool UnzipArchive(const WideString& archive, const WideString& destination, bool flatten);
// The same with a filter (null: every name), caps and a report (may be null).
bool UnzipArchive(const WideString& archive, const WideString& destination, bool flatten,
                  const TQXUnzipNameFilter& filter, const TQXUnzipLimits& limits,
                  TQXUnzipReport* report);
