/*
 * Maps the program's wide, backslash-tolerant paths onto POSIX calls and std::filesystem. Each
 * public call first turns its path into UTF-8 with NativePath, then works on bytes. Writes that
 * must not leave a half-made target go through WriteBeside: it fills a mkostemp file in the
 * target's folder, sets its mode, flushes and closes it, then lets a place callback rename it over
 * the target or, through RenameNoReplace, beside an existing one. FileStamp values come from stat
 * data through StampOf. The private temporary folder lives in one process-wide TempFolder that an
 * atexit handler removes.
 */
#include "platform/core/files.h"

#include "platform/core/casemap.h"
#include "platform/core/fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

std::string NativePath(std::u16string_view path) { return Utf16ToUtf8(SlashPath(path)); }

bool StatFollow(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool IsEntry(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link still counts as an entry and its
    // name is treated as taken.
    return ::lstat(path.c_str(), &st) == 0;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // A short write advances past the n bytes taken and loops for the rest; EINTR before any
        // byte was written retries the same call.
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads the descriptor to its end, handing each block to take(data, size);
// false on a read error or when take answers false.
template <typename Take> bool ReadBlocks(int fd, Take take) {
    // A 64 KiB stack buffer; each block is handed to take before the next read overwrites it.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!take(buffer, static_cast<size_t>(n)))
            return false;
    }
}

bool CopyContents(int from, int to) {
    return ReadBlocks(from,
                      [to](const char* data, size_t size) { return WriteAll(to, data, size); });
}

std::string FolderOf(const std::string& path) {
    // "a.txt" gives ".", "/a.txt" gives "/", "/x/a.txt" gives "/x".
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

mode_t NewFileMode() {
    static const mode_t mode = [] {
        // umask can only be read by setting it, so it is set and restored at once; the static runs
        // this once, so later umask changes are not seen. A mask of 022 gives 0644, 077 gives
        // 0600.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

FileStamp StampOf(const struct stat& st) {
    // st_mtim in nanoseconds: tv_sec 5 and tv_nsec 250 give 5000000250.
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A temporary file beside the target, filled by fill, flushed and given the
// mode; then put in place by place(temp, target). Nothing remains on failure.
// The written file's status goes to *written when asked for (the rename keeps
// the inode and the time).
template <typename Fill, typename Place>
bool WriteBeside(const std::string& target, mode_t mode, Fill fill, Place place,
                 struct stat* written = nullptr) {
    // A trailing slash names a folder, not a file that can be written.
    if (target.empty() || target.back() == '/')
        return false;
    const std::string folder = FolderOf(target);
    // mkostemp replaces the six X's in place; keeping the file in the target's folder keeps the
    // later rename on one file system.
    std::string temp = folder + "/.qxtmp-XXXXXX";
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    // The mode and the fsync come before the rename, so the name never points at a file with
    // mkostemp's own mode or at unflushed data; the stat is taken here because the rename keeps
    // inode and time.
    const bool filled = fill(fd.get()) && ::fchmod(fd.get(), mode) == 0 && ::fsync(fd.get()) == 0 &&
                        (!written || ::fstat(fd.get(), written) == 0);
    // close is checked because it can report a write error; after the temporary file exists, any
    // failure unlinks it.
    if (!fd.Close() || !filled || !place(temp, target)) {
        ::unlink(temp.c_str());
        return false;
    }
    // Makes the rename itself durable; its result is not reported because the new content is
    // already in place.
    SyncFolder(folder);
    return true;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE makes the existence test and the rename one step; EINVAL or ENOSYS means
    // the file system or kernel lacks the flag.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: test first (a race with another writer
    // is possible there, but only there).
    return !IsEntry(to) && ::rename(from.c_str(), to.c_str()) == 0;
}

bool CopyNative(const std::string& source, const std::string& target, bool overwrite) {
    struct stat src {};
    struct stat dst {};
    if (!StatFollow(source, src) || S_ISDIR(src.st_mode))
        return false;
    // An existing target fails without overwrite, when it is a folder, or when it is the source
    // itself (same device and inode, as with a link or a second path to it).
    if (StatFollow(target, dst) && (!overwrite || S_ISDIR(dst.st_mode) ||
                                    (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino)))
        return false;
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return false;
    // in stays open until WriteBeside returns; the lambda borrows it by reference.
    auto fill = [&](int out) { return CopyContents(in.get(), out); };
    auto place = [overwrite](const std::string& temp, const std::string& to) {
        return overwrite ? ::rename(temp.c_str(), to.c_str()) == 0 : RenameNoReplace(temp, to);
    };
    // The copy gets the source's permission bits, not the umask-derived mode.
    return WriteBeside(target, src.st_mode & 07777, fill, place);
}

struct TempFolder {
    std::string path; // with trailing "/", empty when it could not be made
    pid_t owner = 0;
};

TempFolder& Temp() {
    static TempFolder t;
    return t;
}

void RemoveTempFolder() {
    TempFolder& t = Temp();
    // A forked child inherits the atexit handler; the owner test leaves the folder to the process
    // that made it.
    if (t.path.empty() || t.owner != ::getpid())
        return;
    std::error_code ec;
    fs::remove_all(t.path, ec);
}

// The entry of a folder whose name equals the given one ignoring case, the
// first in name order; empty when none does.
std::string MatchIgnoringCase(const std::string& folder, const std::string& name) {
    // Both names are compared as lowercased UTF-16, so case folding covers more than ASCII.
    const WideString wanted = LowerWide(Utf8ToUtf16(name));
    std::error_code ec;
    std::string best;
    // directory_iterator lists in no set order, so the smallest name in byte order is kept to make
    // the choice stable; an iteration error ends the scan with what was found.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (LowerWide(Utf8ToUtf16(candidate)) == wanted && (best.empty() || candidate < best))
            best = candidate;
    }
    return best;
}

} // namespace

WideString SlashPath(std::u16string_view path) {
    WideString s(path);
    std::replace(s.begin(), s.end(), u'\\', u'/');
    return s;
}

fs::path FsPath(std::u16string_view path) { return fs::path(NativePath(path)); }

WideString WidePath(const fs::path& path) { return Utf8ToUtf16(path.native()); }

bool FileExists(std::u16string_view path) {
    struct stat st {};
    return StatFollow(NativePath(path), st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::u16string_view path) {
    struct stat st {};
    return StatFollow(NativePath(path), st) && S_ISDIR(st.st_mode);
}

bool CopyFile(std::u16string_view source, std::u16string_view target, bool overwrite) {
    return CopyNative(NativePath(source), NativePath(target), overwrite);
}

bool DeleteFile(std::u16string_view path) {
    const std::string p = NativePath(path);
    // unlink refuses a folder (EISDIR) and removes a link, not its target.
    return !p.empty() && ::unlink(p.c_str()) == 0;
}

bool RenameFile(std::u16string_view from, std::u16string_view to) {
    const std::string a = NativePath(from), b = NativePath(to);
    if (a.empty() || b.empty())
        return false;
    // RenameNoReplace leaves errno set on failure; EXDEV means the two paths are on different file
    // systems.
    if (RenameNoReplace(a, b))
        return true;
    if (errno != EXDEV || !FileExists(from))
        return false;
    // Only a file is moved by copy and delete; a folder across file systems fails. The source is
    // unlinked only after the copy is in place.
    return CopyNative(a, b, false) && ::unlink(a.c_str()) == 0;
}

bool ReplaceFile(std::u16string_view from, std::u16string_view to) {
    const std::string a = NativePath(from), b = NativePath(to);
    return !a.empty() && !b.empty() && ::rename(a.c_str(), b.c_str()) == 0;
}

bool WriteFileReplacing(std::u16string_view path, std::string_view bytes, FileStamp& stamp) {
    const std::string target = NativePath(path);
    struct stat old {};
    // A replaced file keeps its own permission bits; a new one gets 0666 minus the umask.
    const mode_t mode = StatFollow(target, old) ? (old.st_mode & 07777) : NewFileMode();
    auto fill = [bytes](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); };
    auto place = [](const std::string& temp, const std::string& to) {
        return ::rename(temp.c_str(), to.c_str()) == 0;
    };
    struct stat written {};
    if (!WriteBeside(target, mode, fill, place, &written))
        return false;
    // stamp is changed only on success.
    stamp = StampOf(written);
    return true;
}

bool WriteFileReplacing(std::u16string_view path, std::string_view bytes) {
    FileStamp ignored;
    return WriteFileReplacing(path, bytes, ignored);
}

bool ReadWholeFile(std::u16string_view path, std::string& bytes, FileStamp& stamp) {
    bytes.clear();
    const std::string p = NativePath(path);
    if (p.empty())
        return false;
    FileDescriptor fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // The status comes from the open descriptor, so it describes the very file that is read, even
    // if the name is replaced meanwhile.
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    auto append = [&bytes](const char* data, size_t size) {
        bytes.append(data, size);
        return true;
    };
    if (ReadBlocks(fd.get(), append)) {
        stamp = StampOf(st);
        return true;
    }
    // On a read error no partial content is left and stamp keeps its old value.
    bytes.clear();
    return false;
}

bool ReadWholeFile(std::u16string_view path, std::string& bytes) {
    FileStamp ignored;
    return ReadWholeFile(path, bytes, ignored);
}

bool CreateDirectory(std::u16string_view path) {
    const std::string p = NativePath(path);
    // The system applies the umask to 0777; mkdir makes one level and fails on an existing folder.
    return !p.empty() && ::mkdir(p.c_str(), 0777) == 0;
}

bool RemoveDirectory(std::u16string_view path) {
    const std::string p = NativePath(path);
    return !p.empty() && ::rmdir(p.c_str()) == 0;
}

std::vector<WideString> ListFolderFileNames(std::u16string_view folder) {
    std::vector<WideString> names;
    const std::string f = NativePath(folder);
    if (f.empty())
        return names;
    std::error_code ec;
    for (fs::directory_iterator it(f, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        const fs::file_status st = it->status(sec); // follows links
        // status follows links, so a link to a file is listed, a link to a folder is not, and a
        // dangling link (not exists) is skipped.
        if (!sec && fs::exists(st) && !fs::is_directory(st))
            names.push_back(Utf8ToUtf16(it->path().filename().native()));
    }
    return names;
}

int64_t FileSize(std::u16string_view path) {
    struct stat st {};
    if (!StatFollow(NativePath(path), st) || S_ISDIR(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

// A missing file gives the empty stamp, whose modified is -1.
int64_t FileModificationTime(std::u16string_view path) { return FileStampOf(path).modified; }

FileStamp FileStampOf(std::u16string_view path) {
    struct stat st {};
    return StatFollow(NativePath(path), st) ? StampOf(st) : FileStamp{};
}

WideString CurrentDirectoryPath() {
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    if (ec)
        return WideString();
    WideString w = WidePath(p);
    // The trailing "/" lets callers append a file name directly.
    if (w.empty() || w.back() != u'/')
        w += u'/';
    return w;
}

WideString PrivateTempDirectory() {
    static std::once_flag once;
    // call_once runs the setup one time; when mkdtemp fails the path stays empty and later calls
    // return the empty text without trying again.
    std::call_once(once, [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = (base && *base) ? base : "/tmp";
        if (pattern.back() != '/')
            pattern += '/';
        pattern += "skidisplay-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        Temp().path = pattern + "/";
        Temp().owner = ::getpid();
        std::atexit(RemoveTempFolder);
    });
    return Utf8ToUtf16(Temp().path);
}

WideString FindPathIgnoringCase(std::u16string_view path) {
    const std::string p = NativePath(path);
    if (p.empty())
        return WideString();
    if (IsEntry(p))
        return Utf8ToUtf16(p);
    // Walks the path one component at a time. For "data/Flags/fr.png" on disk as
    // "Data/flags/FR.png": "data" is missing, so MatchIgnoringCase in "." gives "Data" and
    // resolved becomes "Data/"; then "flags/" and finally "Data/flags/FR.png".
    std::string resolved = p.front() == '/' ? "/" : "";
    size_t i = resolved.size();
    // The <= lets the final component after the last "/" be handled; a trailing "/" yields an
    // empty last part that is skipped.
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos)
            j = p.size();
        const std::string part = p.substr(i, j - i);
        const bool last = j >= p.size();
        if (!part.empty()) {
            std::string next = resolved + part;
            // "." and ".." are kept as they are, and an existing part is kept as written; only a
            // missing part is searched for.
            if (part != "." && part != ".." && !IsEntry(next)) {
                const std::string match =
                    MatchIgnoringCase(resolved.empty() ? "." : resolved, part);
                if (match.empty())
                    return WideString();
                next = resolved + match;
            }
            resolved = last ? next : next + "/";
        }
        i = j + 1;
    }
    // A final check, since a ".." step or a matched folder may still leave a path that does not
    // exist.
    return IsEntry(resolved) ? Utf8ToUtf16(resolved) : WideString();
}

} // namespace platform
