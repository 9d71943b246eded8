/*
 * Decides, entry by entry, where each member of a zip archive may be written, and runs the
 * platform extractor with those decisions and the caller's caps. PlanEntry splits an entry's name
 * on either separator, drops or refuses parts by the rules of flattened or foldered mode, checks
 * each kept part's UTF-8 length and the caller's filter, and answers Write with the kept parts,
 * Skip or Refuse. UnzipArchive checks the archive and the destination, converts the caps, calls
 * ExtractZip with PlanEntry as its callback, copies the outcome into the optional report and
 * reduces it to one answer.
 */
#include "Common/Qxlib/utils/qxlibutils_zip.h"

#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "platform/zip/zip.h"

#include <algorithm>
#include <vector>

namespace {

// Longer names are refused whole; a part longer than the file system's name
// limit could not be written anyway.
constexpr size_t kMaxNameUnits = 1024;
constexpr size_t kMaxPartBytes = 255;

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// C0 controls, DEL and the C1 range 0x80 to 0x9F.
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::vector<WideString> SplitName(const WideString& name) {
    // Starts with one empty part, so separators yield empty parts: "a//b" gives a, empty, b, and
    // "/x" gives empty, x.
    std::vector<WideString> parts(1);
    for (char16_t c : name) {
        if (IsSeparator(c))
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool HasDrive(const WideString& part) {
    // Only one ASCII letter followed by a colon counts: "C:" and "c:x" do, "1:" does not.
    return part.size() >= 2 && part[1] == u':' &&
           ((part[0] >= u'A' && part[0] <= u'Z') || (part[0] >= u'a' && part[0] <= u'z'));
}

platform::TZipEntryPlan Refuse() { return {platform::TZipEntryPlan::Refuse, {}}; }

platform::TZipEntryPlan PlanEntry(const platform::TZipEntryInfo& entry, bool flatten,
                                  const TQXUnzipNameFilter& filter) {
    const WideString& name = entry.Name;
    if (entry.Encrypted || entry.Symlink || name.empty() || name.size() > kMaxNameUnits)
        return Refuse();
    for (char16_t c : name)
        if (IsControl(c))
            return Refuse();
    const std::vector<WideString> parts = SplitName(name);
    std::vector<WideString> kept;
    if (flatten) {
        // No folders are made when flattening, so folder entries are passed over quietly instead
        // of refused.
        if (entry.Folder)
            return {platform::TZipEntryPlan::Skip, {}};
        // A name that climbs out of the archive's root is hostile even when only
        // its last part would be kept: refuse it rather than guess its place.
        for (const WideString& part : parts)
            if (part == u"..")
                return Refuse();
        const WideString& last = parts.back();
        // A name ending with a separator has an empty last part, and "." names no file: both are
        // refused.
        if (last.empty() || last == u".")
            return Refuse();
        kept.push_back(last);
    } else {
        // A leading separator covers absolute paths and shares alike; a drive is looked for in the
        // first part only.
        if (IsSeparator(name.front()) || HasDrive(parts.front()))
            return Refuse();
        for (const WideString& part : parts) {
            if (part == u"..")
                return Refuse();
            // Empty and "." parts add no level: "a/./b" keeps a and b.
            if (!part.empty() && part != u".")
                kept.push_back(part);
        }
        // A name made only of separators and dots writes nothing and is skipped.
        if (kept.empty())
            return {platform::TZipEntryPlan::Skip, {}};
    }
    WideString relative;
    for (const WideString& part : kept) {
        // The limit is in UTF-8 bytes, not code units: 128 characters of two UTF-8 bytes each make
        // 256 bytes and are refused.
        if (platform::Utf16ToUtf8(part).size() > kMaxPartBytes)
            return Refuse();
        // Example: "img\fr.png" keeps img and fr.png and gives the relative path "img/fr.png";
        // flattened, only fr.png.
        relative += (relative.empty() ? u"" : u"/") + part;
    }
    // A filter that answers false refuses the entry, so it appears among the report's refused
    // names.
    if (filter && !filter(relative))
        return Refuse();
    return {platform::TZipEntryPlan::Write, kept};
}

} // namespace

bool UnzipArchive(const WideString& archive, const WideString& destination, bool flatten) {
    return UnzipArchive(archive, destination, flatten, nullptr, TQXUnzipLimits(), nullptr);
}

bool UnzipArchive(const WideString& archive, const WideString& destination, bool flatten,
                  const TQXUnzipNameFilter& filter, const TQXUnzipLimits& limits,
                  TQXUnzipReport* report) {
    // The report is reset first, so an early false leaves it empty rather than holding an earlier
    // run's results.
    if (report)
        *report = TQXUnzipReport();
    if (!FileExistsWide(archive))
        return false;
    if (!DirectoryExistsWide(destination) && !CreateDirWide(destination))
        return false;
    platform::TZipLimits caps;
    // Negative caps from the caller become 0 before widening to the platform's unsigned type.
    caps.MaxEntryBytes = static_cast<uint64_t>(std::max<int64_t>(limits.MaxEntryBytes, 0));
    caps.MaxTotalBytes = static_cast<uint64_t>(std::max<int64_t>(limits.MaxTotalBytes, 0));
    caps.MaxEntries = static_cast<uint64_t>(std::max<int32_t>(limits.MaxEntries, 0));
    const platform::TZipExtraction done = platform::ExtractZip(
        archive, destination,
        [&](const platform::TZipEntryInfo& entry) { return PlanEntry(entry, flatten, filter); },
        caps);
    if (report) {
        for (const WideString& path : done.Written)
            report->Written.Add(path);
        for (const WideString& name : done.Refused)
            report->Refused.Add(name);
        report->LimitReached = done.LimitReached;
        report->BytesWritten = static_cast<int64_t>(done.BytesWritten);
        report->BytesInflated = static_cast<int64_t>(done.BytesInflated);
    }
    // An archive whose entries were all skipped or refused answers false even though reading it
    // went well.
    return done.Opened && done.EntryCount > 0 && !done.LimitReached && !done.Written.empty();
}
