#pragma once
// TQXIniFile: an ini text file of [sections] and key=value lines, held whole
// in memory as its list of lines.
//
// Lines that name nothing (comments, blank lines, lines without "=") are kept
// and written back unchanged. Section and key names are compared exactly
// (case and blanks count) and the first occurrence of a name is the one read
// and written. A file with a UTF-8 or UTF-16 byte-order mark is written back
// in that encoding; any other file is Windows-1252.
//
// Outside an update every read first reloads the file when another program
// rewrote it (told by the file's identity, size and time, not the time
// alone, which two saves within one clock tick share), and every write saves the whole file at
// once. Between BeginUpdate and EndUpdate writes stay in memory; CancelUpdate drops them. A save
// writes a temporary file in the same folder and renames it over the old one, so a failed save
// never destroys the last good copy.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/core/textfile.h"

#include <vector>

class TQXIniFile {
public:
    explicit TQXIniFile(const WideString& fileName);
    virtual ~TQXIniFile();
    TQXIniFile(const TQXIniFile&) = delete;
    TQXIniFile& operator=(const TQXIniFile&) = delete;

    const WideString& FileName() const { return fileName_; }
    bool IsOpen() const { return usable_; }

    WideString ReadString(const WideString& section, const WideString& key,
                          const WideString& defaultValue);
    // A value is stored up to its first CR or LF: a line break cannot add
    // lines to the file.
    void WriteString(const WideString& section, const WideString& key, const WideString& value);
    void EraseSection(const WideString& section);
    void ListSections(TQXList2<WideString>& sections);
    void ListKeys(const WideString& section, TQXList2<WideString>& keys);

    void BeginUpdate();
    void EndUpdate();
    void CancelUpdate();
    bool IsUpdating() const { return updating_; }

private:
    void LoadIfChanged();
    void LoadIfIdle();
    void Load();
    void Save();
    void SaveIfIdle();
    int FindSection(const WideString& section) const;
    // The line after the section's last line (the next header or the end).
    int SectionEnd(int header) const;
    int FindKey(int header, const WideString& key) const;

    WideString fileName_;
    std::vector<WideString> lines_;
    platform::TextFileEncoding encoding_ = platform::TextFileEncoding::Ansi;
    bool usable_ = true;
    // The file as it was at the last load or save. The empty stamp matches
    // no existing file, so the first look loads.
    platform::FileStamp stamp_;
    bool updating_ = false;
    bool changed_ = false;
};
