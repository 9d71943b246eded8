/*
 * Wraps platform file calls for WideString paths, giving folder paths a trailing "/". It caches
 * the current folder until ResetCurrentDirectoryCache clears it, and searches for files upward
 * from that folder, matching case loosely. Path helpers split a path into folder, name and a short
 * lowercased extension; FileNameOf builds on FilePathOf and FileExtensionOf. Folder selection goes
 * through an optional chooser that SetFolderChooser installs; without one the start folder comes
 * back.
 */
#include "Common/Qxlib/utils/qxlibutils_files.h"

#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/core/files.h"
#include "platform/core/internet.h"

#include <limits>
#include <string>

namespace {

WideString& CachedCurrentDirectory() {
    // An empty value means nothing is cached; the next CurrentDirectory call asks the platform
    // again.
    static WideString folder;
    return folder;
}

TQXFolderChooser*& Chooser() {
    static TQXFolderChooser* chooser = nullptr;
    return chooser;
}

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

} // namespace

WideString CurrentDirectory() {
    WideString& folder = CachedCurrentDirectory();
    if (folder.empty())
        folder = WithTrailingBackslash(platform::CurrentDirectoryPath());
    return folder;
}

void ResetCurrentDirectoryCache() { CachedCurrentDirectory().clear(); }

WideString FindFileUpwards(const WideString& name, int32_t levels) {
    if (levels < 1)
        levels = 1;
    WideString prefix = CurrentDirectory();
    // The loop makes levels + 1 tries: with levels 2 it looks in the folder, then "../", then
    // "../../".
    for (int32_t step = 0; step <= levels; ++step) {
        const WideString found = FindFileIgnoringCase(prefix + name);
        if (!found.empty())
            return found;
        prefix += u"../";
    }
    // When nothing is found, the path in the current folder comes back even though that file does
    // not exist.
    return CurrentDirectory() + name;
}

WideString FindFileIgnoringCase(const WideString& path) {
    if (FileExistsWide(path))
        return path;
    // A case-insensitive match counts only if the platform then reports it as an existing file.
    const WideString found = platform::FindPathIgnoringCase(path);
    return !found.empty() && FileExistsWide(found) ? found : WideString();
}

WideString TempDirectory() { return platform::PrivateTempDirectory(); }

// The previous chooser is handed back so a caller can restore it; the chooser object is only
// pointed to, not owned.
TQXFolderChooser* SetFolderChooser(TQXFolderChooser* chooser) {
    TQXFolderChooser* previous = Chooser();
    Chooser() = chooser;
    return previous;
}

WideString SelectFolder(const WideString& start) {
    WideString chosen;
    // A cancelled or absent chooser falls back to the start folder.
    if (Chooser() && Chooser()->ChooseFolder(start, chosen))
        return WithTrailingBackslash(chosen);
    return WithTrailingBackslash(start);
}

WideString FilePathOf(const WideString& path) {
    const size_t space = path.find(u' ');
    const size_t firstSeparator = path.find_first_of(u"/\\");
    // A space before the first separator, as in "my file/x", makes the whole text count as having
    // no folder part.
    if (space != WideString::npos && firstSeparator != WideString::npos && firstSeparator > space)
        return WideString();
    const size_t lastSeparator = path.find_last_of(u"/\\");
    if (lastSeparator == WideString::npos)
        return WideString();
    // The substring already ends in its separator, so the returned folder keeps the substring's
    // length; FileNameOf relies on this.
    return WithTrailingBackslash(path.substr(0, lastSeparator + 1));
}

WideString FileNameOf(const WideString& path, bool keepExtension) {
    // When FilePathOf gives the empty text, the whole path is taken as the name.
    WideString name = path.substr(FilePathOf(path).size());
    // An extension longer than four characters counts as none, so the name keeps its dot and tail.
    if (!keepExtension && !FileExtensionOf(path).empty()) {
        const size_t dot = name.rfind(u'.');
        if (dot != WideString::npos)
            name.resize(dot);
    }
    return name;
}

WideString FileExtensionOf(const WideString& path) {
    const size_t dot = path.rfind(u'.');
    // At most four characters may follow the dot: "a.json" (dot at 1, size 6) gives "json", while
    // "x.abcde" gives the empty text.
    if (dot == WideString::npos || dot + 5 < path.size())
        return WideString();
    return LowerCaseWide(std::u16string_view(path).substr(dot + 1));
}

WideString WithTrailingBackslash(const WideString& folder) {
    // The empty text stays empty instead of becoming "/".
    if (folder.empty() || IsSeparator(folder.back()))
        return folder;
    return folder + u"/";
}

bool FileExistsWide(const WideString& path) { return platform::FileExists(path); }
bool DirectoryExistsWide(const WideString& path) { return platform::DirectoryExists(path); }

bool CopyFileWide(const WideString& source, const WideString& target, bool overwrite) {
    return platform::CopyFile(source, target, overwrite);
}

bool DeleteFileWide(const WideString& path) { return platform::DeleteFile(path); }
bool RenameFileWide(const WideString& from, const WideString& to) {
    return platform::RenameFile(from, to);
}
WideString FreeNameBeside(const WideString& path, const WideString& suffix) {
    WideString name = path + suffix;
    // For "log" and ".bak" the tries run "log.bak", "log.bak2", "log.bak3" until no file or folder
    // has that name.
    for (int n = 2; platform::FileExists(name) || platform::DirectoryExists(name); ++n)
        name = path + suffix + DecimalWide(n);
    return name;
}

bool CreateDirWide(const WideString& folder) { return platform::CreateDirectory(folder); }
bool RemoveDirWide(const WideString& folder) { return platform::RemoveDirectory(folder); }

void ListFolderFiles(const WideString& folder, TQXList2<WideString>& list) {
    // The list is emptied first, so a missing folder leaves it empty.
    list.Clear();
    for (const WideString& name : platform::ListFolderFileNames(WithTrailingBackslash(folder)))
        list.Add(name);
}

int32_t FileSizeOf(const WideString& path) {
    const int64_t size = platform::FileSize(path); // -1 for a missing file or a folder
    if (size < 0)
        return 0;
    // Sizes above the 32-bit maximum saturate instead of wrapping to a negative count.
    return size > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : static_cast<int32_t>(size);
}

bool IsInternetConnected() { return platform::IsInternetConnected(); }
