#pragma once
// The file system as the program uses it, on std::filesystem and POSIX calls,
// with the Windows behaviour that the callers rely on:
//   - renaming refuses an existing target (replacing is its own call);
//   - deleting a file refuses a folder, removing a folder refuses a file or a
//     folder that is not empty;
//   - creating a folder makes one level: it fails when the parent is missing
//     or the folder exists.
//
// Paths are wide texts. A "\" in a path is a folder separator, as in the
// paths stored in the timing suite's files: it becomes "/" before the path
// reaches the system, so no name used by this program holds a backslash.
// Folder texts returned here end with "/". No call raises: failures answer
// false, -1 or the empty text.

#include "platform/core/text.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace platform {

// The path with every "\" turned into "/".
WideString SlashPath(std::u16string_view path);
std::filesystem::path FsPath(std::u16string_view path);
WideString WidePath(const std::filesystem::path& path);

// True for an existing file, including a device or a fifo, but not a folder;
// symbolic links are followed. False for the empty path.
bool FileExists(std::u16string_view path);
// True for an existing folder (links followed). False for the empty path.
bool DirectoryExists(std::u16string_view path);

// Copies a file. The copy is written to a temporary file beside the target
// and renamed into place, so a failed copy never leaves a damaged target.
// Without overwrite an existing target makes it fail. Copying a file onto
// itself fails.
bool CopyFile(std::u16string_view source, std::u16string_view target, bool overwrite);
// Deletes a file (a link, not its target); refuses a folder.
bool DeleteFile(std::u16string_view path);
// Renames or moves a file or a folder; fails when the target exists. A file
// moves across file systems by copy and delete.
bool RenameFile(std::u16string_view from, std::u16string_view to);
// Renames a file over the target, atomically: readers see the old or the new
// content, never a mix or nothing.
bool ReplaceFile(std::u16string_view from, std::u16string_view to);
// Writes the bytes to a temporary file in the target's folder, flushes it to
// the disk and renames it over the target. On failure the old file stays as
// it was and no temporary file remains. A replaced file keeps its permission
// bits.
bool WriteFileReplacing(std::u16string_view path, std::string_view bytes);
// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(std::u16string_view path, std::string& bytes);

bool CreateDirectory(std::u16string_view path);
bool RemoveDirectory(std::u16string_view path);

// The names of the files (not the sub-folders) of a folder, in the order in
// which the system lists them; empty when the folder cannot be read.
std::vector<WideString> ListFolderFileNames(std::u16string_view folder);

// Size in bytes of a file, -1 when it does not exist or is a folder.
int64_t FileSize(std::u16string_view path);
// Last modification time of a file in nanoseconds since 1970 (UTC), -1 when
// it does not exist. Two writes within the file system's time resolution may
// give the same value.
int64_t FileModificationTime(std::u16string_view path);

// What tells one version of a file from the next. The modification time alone
// does not: the kernel stamps it at its clock tick, so two saves within one
// tick look alike. A replacing save (WriteFileReplacing, or another program's
// rename over the file) gives the file a new identity (device and inode), and
// most rewrites in place change the size. A missing file has the empty stamp.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modified = -1; // nanoseconds since 1970
    bool operator==(const FileStamp&) const = default;
};
FileStamp FileStampOf(std::u16string_view path);
// ReadWholeFile that also answers the stamp of the very file it read, taken
// from the open descriptor, so a rewrite between the look and the read cannot
// pair the old stamp with the new bytes.
bool ReadWholeFile(std::u16string_view path, std::string& bytes, FileStamp& stamp);
// WriteFileReplacing that also answers the stamp of the file it put in place.
bool WriteFileReplacing(std::u16string_view path, std::string_view bytes, FileStamp& stamp);

// The process's current folder with a trailing "/", read now.
WideString CurrentDirectoryPath();

// The process's private temporary folder, with a trailing "/": made with
// mkdtemp (mode 0700) under $TMPDIR or /tmp on first use and removed with its
// content when the process exits. The empty text when it cannot be made.
WideString PrivateTempDirectory();

// For names that data supplies (flags, logos, model, language and list
// files): the path itself when it exists; else the path whose missing parts
// are replaced, one folder level at a time, by the existing entry whose name
// matches ignoring case (the first in name order when several do); the empty
// text when no such file or folder exists.
WideString FindPathIgnoringCase(std::u16string_view path);

} // namespace platform
