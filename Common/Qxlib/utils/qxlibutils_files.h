#pragma once
// Files and folders for the whole library, on wide paths.
//
// Paths use "/"; paths read from stored files may still hold "\", which every
// function here takes as a folder separator too. A folder text returned here
// ends with a separator: the one the path already uses, "/" when one is
// added. No function raises or shows a message: file operations answer false,
// path functions the empty text.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/text.h"

#include <cstdint>

// The program's folder: the current directory when first asked, with a
// trailing "/", kept for the whole run even when the process's current
// directory changes later (file dialogs may change it).
WideString CurrentDirectory();
// Forgets the kept folder, so that the next CurrentDirectory reads it again.
void ResetCurrentDirectoryCache();

// The first existing file among the program's folder followed by the name,
// then the same with "../" once, twice, ... up to levels times (at least
// once): current folder + name, current folder + "../" + name, ... At each
// level a file whose name matches ignoring case serves when the exact name is
// missing (the path of the file found is answered). When none exists, the
// program's folder followed by the name. The "../" parts stay in the answer.
WideString FindFileUpwards(const WideString& name, int32_t levels);

// The file as written when it exists, else the file whose name matches ignoring
// case, one folder level at a time, as names that data supplies are looked up;
// the empty text when neither exists or the match is a folder.
WideString FindFileIgnoringCase(const WideString& path);

// The private temporary folder of the process, with a trailing "/": made on
// first use, readable by this user only, removed when the program ends.
WideString TempDirectory();

// The folder chooser, which the GUI layer registers.
class TQXFolderChooser {
public:
    virtual ~TQXFolderChooser() = default;
    // True with the chosen folder when the user confirmed one.
    virtual bool ChooseFolder(const WideString& start, WideString& chosen) = 0;
};
// Registers the chooser (not owned; null unregisters). Returns the previous one.
TQXFolderChooser* SetFolderChooser(TQXFolderChooser* chooser);
// The folder the user chose, or the start folder when the user cancelled or
// no chooser is registered; with a trailing separator.
WideString SelectFolder(const WideString& start);

// The folder part of a path up to and including its last separator, with a
// trailing separator; the empty text for an empty path, a path without a
// folder, and a path whose first separator comes after its first space
// ("My Lists/a.txt" is not taken as a path).
WideString FilePathOf(const WideString& path);
// The name part: the path without the folder that FilePathOf gives; without
// keepExtension the last dot and what follows it are cut when FileExtensionOf
// is not empty.
WideString FileNameOf(const WideString& path, bool keepExtension);
// The lower-case text after the last dot of the path when that dot lies among
// the last five characters ("jpeg" counts, "backup" does not); the empty text
// otherwise, and for a dot at the very end.
WideString FileExtensionOf(const WideString& path);
// The folder with "/" appended unless it ends with "/" or "\"; the empty text
// stays empty.
WideString WithTrailingBackslash(const WideString& folder);

// True for an existing file (not a folder), links followed; false for "".
bool FileExistsWide(const WideString& path);
// True for an existing folder; false for "".
bool DirectoryExistsWide(const WideString& path);
// Copies a file; without overwrite an existing target makes it fail. The
// target is replaced only by a complete copy.
bool CopyFileWide(const WideString& source, const WideString& target, bool overwrite);
// Deletes a file; refuses a folder.
bool DeleteFileWide(const WideString& path);
// Renames or moves a file or folder; refuses an existing target.
bool RenameFileWide(const WideString& from, const WideString& to);
// The name under which a file is kept aside: the path followed by the
// suffix (".bak", ".bad"), or by the suffix and 2, 3 ... when that name is
// taken, so that an earlier copy kept aside is never replaced.
WideString FreeNameBeside(const WideString& path, const WideString& suffix);
// Creates this one folder; fails when its parent is missing or it exists.
bool CreateDirWide(const WideString& folder);
// Removes an empty folder.
bool RemoveDirWide(const WideString& folder);

// Clears the list, then adds the names of the folder's files (not its
// sub-folders), in the order in which the system lists them; the list stays
// empty for an empty or missing folder.
void ListFolderFiles(const WideString& folder, TQXList2<WideString>& list);

// The size of a file in bytes; 0 when it does not exist. A file of 2 GiB or
// more gives 2147483647, the largest size the 32-bit answer can hold.
int32_t FileSizeOf(const WideString& path);

// True when the computer has an Internet connection (platform/core/internet.h).
bool IsInternetConnected();
