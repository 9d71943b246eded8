/*
 * Extracts a zip archive with minizip into a folder entry by entry, letting the caller's planner
 * skip, refuse or write each entry under path components it chooses. ExtractZip opens the target
 * folder once and walks the archive. ReadEntryInfo describes each entry to the planner, and
 * OpenFolders descends or makes the folders below that root by descriptor, refusing links. A file
 * entry is inflated by InflateEntry into a new temporary file and renamed to its name only when
 * its size and CRC match. TZipLimits caps the entry count, the bytes of one entry and the bytes of
 * all of them; the result lists what was written and what was refused and counts the bytes.
 */
#include "platform/zip/zip.h"

#include "platform/core/files.h"
#include "platform/core/fd.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Bits of the entry's general-purpose flag: bit 0 means encrypted and bit 11 means the name is
// UTF-8.
constexpr uLong kFlagEncrypted = 0x1;
constexpr uLong kFlagUtf8Name = 0x800;
// The Unix host number found in the high byte of "version made by", and the DOS folder bit of the
// external attributes.
constexpr int kHostUnix = 3;
constexpr uLong kDosFolderAttribute = 0x10;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The minizip handle, closed when the scope ends.
class Archive {
public:
    // unzOpen64 gives null for a file it cannot open; callers check get().
    explicit Archive(const std::string& path) : handle_(unzOpen64(path.c_str())) {}
    ~Archive() {
        if (handle_)
            unzClose(handle_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    unzFile get() const { return handle_; }

private:
    unzFile handle_;
};

bool ReadEntryInfo(unzFile zip, TZipEntryInfo& entry, unz_file_info64& info) {
    // The first call only learns size_filename; the second reads a name of exactly that length.
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    std::string name(info.size_filename, '\0');
    if (!name.empty() && unzGetCurrentFileInfo64(zip, &info, name.data(), name.size(), nullptr, 0,
                                                 nullptr, 0) != UNZ_OK)
        return false;
    entry = TZipEntryInfo();
    entry.RawName = name;
    entry.Utf8Name = (info.flag & kFlagUtf8Name) != 0;
    entry.Name = DecodeZipEntryName(name, entry.Utf8Name);
    entry.Encrypted = (info.flag & kFlagEncrypted) != 0;
    entry.DeclaredSize = info.uncompressed_size;
    // The high 16 bits of the external attributes hold a Unix mode only when the entry was made on
    // Unix, so a symlink is recognised only then.
    const bool unixHost = (info.version >> 8) == kHostUnix;
    const auto mode = static_cast<mode_t>(info.external_fa >> 16);
    entry.Symlink = unixHost && S_ISLNK(mode);
    const char last = name.empty() ? '\0' : name.back();
    // A trailing slash or backslash marks a folder from any host; otherwise the Unix mode or the
    // DOS attribute bit decides.
    entry.Folder = last == '/' || last == '\\' || (unixHost && S_ISDIR(mode)) ||
                   (!unixHost && (info.external_fa & kDosFolderAttribute) != 0);
    return true;
}

// Opens (making it when missing) each folder of the path below the root,
// refusing a link or anything but a folder on the way.
FileDescriptor OpenFolders(int root, const std::vector<WideString>& folders) {
    // A duplicate of root, so the loop can replace current without closing the caller's root; with
    // no folders the result is that duplicate.
    FileDescriptor current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (const WideString& folder : folders) {
        if (current.get() < 0)
            break;
        const std::string name = Utf16ToUtf8(folder);
        // An existing entry of any kind gives EEXIST, and the openat below then refuses a file or
        // link there through O_DIRECTORY and O_NOFOLLOW.
        if (::mkdirat(current.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
            return FileDescriptor();
        // A failed openat leaves current negative, and the loop then breaks and returns it.
        current = FileDescriptor(
            ::openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return current;
}

// A temporary file of a unique name in the folder, created for this writer
// alone.
FileDescriptor CreateTemporary(int folder, std::string& name) {
    // Seeded once per process and shared by every call.
    static std::mt19937_64 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char text[32];
        std::snprintf(text, sizeof text, ".qxunzip-%016llx",
                      static_cast<unsigned long long>(generator()));
        // O_EXCL fails when the name already exists, which leads to a new name, up to 100
        // attempts; any other error ends the attempts at once.
        FileDescriptor fd(
            ::openat(folder, text, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd.get() >= 0) {
            name = text;
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    return FileDescriptor();
}

enum class Inflated { Ok, TooLarge, Failed };

// Inflates the current entry into the descriptor; at most `room` bytes are
// accepted, and no more than one byte past it is ever inflated (the byte that
// shows the entry is too large). The data must match the declared size and
// CRC. `produced` counts every byte inflated, whatever the result.
Inflated InflateEntry(unzFile zip, const unz_file_info64& info, FILE* out, uint64_t room,
                      uint64_t& produced) {
    produced = 0;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return Inflated::Failed;
    uLong crc = crc32(0L, Z_NULL, 0);
    Inflated result = Inflated::Ok;
    char buffer[1 << 16];
    for (;;) {
        // Since the loop leaves as soon as produced passes room, left never wraps; with room 10
        // and nothing read yet it asks for 11 bytes, and an eleventh byte means TooLarge.
        const uint64_t left = room - produced;
        const unsigned want =
            left >= sizeof buffer ? sizeof buffer : static_cast<unsigned>(left) + 1;
        const int n = unzReadCurrentFile(zip, buffer, want);
        if (n == 0)
            break;
        if (n < 0) {
            result = Inflated::Failed;
            break;
        }
        produced += static_cast<uint64_t>(n);
        if (produced > room) {
            result = Inflated::TooLarge;
            break;
        }
        // The CRC and the write cover only bytes that passed the size test, so the file never
        // holds more than room.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(n));
        if (std::fwrite(buffer, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
            result = Inflated::Failed;
            break;
        }
    }
    // The entry is always closed, even after a failure.
    const int closed = unzCloseCurrentFile(zip);
    // Close status, CRC and declared size are judged only on an Ok result, so TooLarge stays
    // TooLarge.
    if (result == Inflated::Ok &&
        (closed != UNZ_OK || crc != info.crc || produced != info.uncompressed_size))
        result = Inflated::Failed;
    return result;
}

// Joins with "/" and appends one for a folder: {"xl", "media"} with folder true gives "xl/media/".
WideString JoinComponents(const std::vector<WideString>& components, bool folder) {
    WideString path;
    for (const WideString& c : components) {
        if (!path.empty())
            path += u'/';
        path += c;
    }
    if (folder)
        path += u'/';
    return path;
}

// No component may be empty, "." or "..", or hold "/" or NUL, so the joined path stays below the
// root.
bool ValidComponents(const std::vector<WideString>& components) {
    if (components.empty())
        return false;
    for (const WideString& c : components)
        if (c.empty() || c == u"." || c == u".." || c.find(u'/') != WideString::npos ||
            c.find(u'\0') != WideString::npos)
            return false;
    return true;
}

} // namespace

WideString DecodeZipEntryName(std::string_view raw, bool utf8) {
    // The raw name is UTF-8 when the entry says so, and otherwise goes through AnsiToWide.
    return utf8 ? Utf8ToUtf16(raw) : AnsiToWide(raw);
}

TZipExtraction ExtractZip(std::u16string_view archive, std::u16string_view folder,
                          const TZipPlanner& planner, const TZipLimits& limits) {
    TZipExtraction result;
    const std::string archivePath = Utf16ToUtf8(SlashPath(archive));
    const std::string folderPath = Utf16ToUtf8(SlashPath(folder));
    // An empty path gives a result that was never opened.
    if (archivePath.empty() || folderPath.empty())
        return result;
    // All creation happens relative to this one descriptor of the target folder.
    FileDescriptor root(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0)
        return result;
    Archive zip(archivePath);
    unz_global_info64 global{};
    if (!zip.get() || unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK)
        return result;
    result.Opened = true;
    result.EntryCount = global.number_entry;
    // The declared count is checked first; the walk below counts entries again on its own.
    if (result.EntryCount > limits.MaxEntries) {
        result.LimitReached = true;
        return result;
    }
    uint64_t seen = 0;
    for (int step = unzGoToFirstFile(zip.get()); step == UNZ_OK;
         step = unzGoToNextFile(zip.get())) {
        if (++seen > limits.MaxEntries) {
            result.LimitReached = true;
            break;
        }
        TZipEntryInfo entry;
        unz_file_info64 info{};
        // An entry whose header cannot be read is refused under an empty name, and the walk
        // continues.
        if (!ReadEntryInfo(zip.get(), entry, info)) {
            result.Refused.push_back(WideString());
            continue;
        }
        TZipEntryPlan plan = planner(entry);
        if (plan.Action == TZipEntryPlan::Skip)
            continue;
        // Any action other than Write, or components that fail the rules, refuse the entry.
        if (plan.Action != TZipEntryPlan::Write || !ValidComponents(plan.Components)) {
            result.Refused.push_back(entry.Name);
            continue;
        }
        std::vector<WideString> folders = plan.Components;
        // A folder entry only makes folders and is listed with a trailing slash.
        if (entry.Folder) {
            if (OpenFolders(root.get(), folders).get() >= 0)
                result.Written.push_back(JoinComponents(plan.Components, true));
            else
                result.Refused.push_back(entry.Name);
            continue;
        }
        // The last component is the file name and the rest are its folders.
        const std::string name = Utf16ToUtf8(folders.back());
        folders.pop_back();
        FileDescriptor target = OpenFolders(root.get(), folders);
        std::string tempName;
        FileDescriptor temp =
            target.get() >= 0 ? CreateTemporary(target.get(), tempName) : FileDescriptor();
        File out(temp.get() >= 0 ? ::fdopen(temp.get(), "wb") : nullptr);
        if (!out) {
            // The temporary file is removed when no stream could be made for it.
            if (temp.get() >= 0)
                ::unlinkat(target.get(), tempName.c_str(), 0);
            result.Refused.push_back(entry.Name);
            continue;
        }
        // fclose of the stream now closes the descriptor, so temp must not close it too.
        temp.Release(); // the stream owns it now
        // Each entry gets what the total cap leaves: with MaxTotalBytes 100 and 70 already
        // inflated, room is at most 30.
        const uint64_t totalRoom = limits.MaxTotalBytes > result.BytesInflated
                                       ? limits.MaxTotalBytes - result.BytesInflated
                                       : 0;
        const uint64_t room = std::min(limits.MaxEntryBytes, totalRoom);
        uint64_t produced = 0;
        const Inflated inflated = InflateEntry(zip.get(), info, out.get(), room, produced);
        // Bytes of failed entries also count against the total cap.
        result.BytesInflated += produced;
        const bool closed = std::fclose(out.release()) == 0;
        // fclose flushes before the rename, and the rename happens only after a clean inflate;
        // renameat replaces a file already there under that name.
        const bool placed =
            inflated == Inflated::Ok && closed &&
            ::renameat(target.get(), tempName.c_str(), target.get(), name.c_str()) == 0;
        if (!placed) {
            ::unlinkat(target.get(), tempName.c_str(), 0);
            result.Refused.push_back(entry.Name);
            if (inflated == Inflated::TooLarge) {
                result.LimitReached = true;
                break;
            }
            continue;
        }
        // Only bytes of files actually placed count as written.
        result.BytesWritten += produced;
        result.Written.push_back(JoinComponents(plan.Components, false));
    }
    return result;
}

} // namespace platform
