/*
 * Keeps an ini file as its vector of lines and answers each read or write by scanning them for the
 * first matching header and key. Each public call first reloads when the file's stamp differs from
 * the one kept, unless an update is open. Each write outside an update saves the whole list.
 * BeginUpdate reloads once and defers saving to EndUpdate, which saves only when a write marked
 * the list changed; CancelUpdate reloads to drop those writes. A missing file that cannot be
 * created leaves the object unusable, and then every load and save does nothing.
 */
#include "Common/Qxlib/db/qxlibinifile.h"

#include "platform/core/files.h"
#include "platform/core/textfile.h"

#include <algorithm>

namespace {

// Any line starting with "[" is a header, even without a closing bracket, and it still ends the
// section above it.
bool IsHeader(const WideString& line) { return !line.empty() && line[0] == u'['; }

// The name between "[" and the first "]"; empty when the line is no header.
WideString SectionNameOfLine(const WideString& line) {
    if (!IsHeader(line))
        return WideString();
    size_t close = line.find(u']', 1);
    if (close == WideString::npos)
        return WideString();
    // For "[Main] x" this gives "Main"; anything after the "]" is ignored.
    return line.substr(1, close - 1);
}

size_t EqualsPosition(const WideString& line) {
    // A header never has a key, even when it holds "=". Only the first "=" splits, so "a=b=c" has
    // key "a" and value "b=c".
    return IsHeader(line) ? WideString::npos : line.find(u'=');
}

WideString KeyOfLine(const WideString& line) {
    size_t eq = EqualsPosition(line);
    return eq == WideString::npos ? WideString() : line.substr(0, eq);
}

bool HasKey(const WideString& line, const WideString& key) {
    size_t eq = EqualsPosition(line);
    // The key must fill everything before the "=": key "ab" matches "ab=1" but not "abc=1", and
    // blanks around it count.
    return eq != WideString::npos && line.compare(0, eq, key) == 0 && eq == key.size();
}

WideString ValueOfLine(const WideString& line) {
    size_t eq = EqualsPosition(line);
    return eq == WideString::npos ? WideString() : line.substr(eq + 1);
}

bool IsBlankLine(const WideString& line) {
    // Only spaces count, so an empty line is blank but a line holding a tab is not.
    return std::all_of(line.begin(), line.end(), [](char16_t c) { return c == u' '; });
}

WideString UpToLineBreak(const WideString& value) {
    // With no CR or LF, find_first_of gives npos and the whole value is kept.
    return value.substr(0, value.find_first_of(u"\r\n"));
}

// A name without a folder is taken in the current directory of the moment
// the object is built, whatever the process's directory later becomes.
WideString InCurrentDirectory(const WideString& name) {
    // "data.ini" becomes the current directory path followed by the name; a name holding a slash
    // after SlashPath is kept as given.
    WideString path = platform::SlashPath(name);
    return path.find(u'/') == WideString::npos ? platform::CurrentDirectoryPath() + path : path;
}

} // namespace

// ---------------------------------------------------------------------------

TQXIniFile::TQXIniFile(const WideString& fileName) : fileName_(InCurrentDirectory(fileName)) {
    // A missing file is created by saving the empty list. If it still does not exist, usable_
    // turns false and all later loads and saves are skipped.
    if (!platform::FileExists(fileName_)) {
        Save();
        usable_ = platform::FileExists(fileName_);
    }
    // Reads the file unless the kept stamp already matches it.
    LoadIfChanged();
}

TQXIniFile::~TQXIniFile() = default;

void TQXIniFile::LoadIfChanged() {
    // A stamp equal to the one from the last load or save means the file is unchanged, so the
    // lines in memory stay.
    if (usable_ && platform::FileStampOf(fileName_) != stamp_)
        Load();
}

void TQXIniFile::LoadIfIdle() {
    // During an update a reload would throw away the writes still held only in memory.
    if (!updating_)
        LoadIfChanged();
}

// A failed load keeps the lines and the stamp: the next look tries again.
void TQXIniFile::Load() {
    if (!usable_)
        return;
    std::string bytes;
    platform::FileStamp stamp;
    if (!platform::ReadWholeFile(fileName_, bytes, stamp))
        return;
    // The encoding is kept so that Save writes the file back in it.
    platform::TextFileContent content = platform::DecodeTextFile(bytes);
    lines_ = std::move(content.lines);
    encoding_ = content.encoding;
    stamp_ = stamp;
}

void TQXIniFile::Save() {
    if (!usable_)
        return;
    // stamp_ goes along so it records the file as saved; the next look then does not reload this
    // very save.
    platform::WriteFileReplacing(fileName_, platform::EncodeTextFile(lines_, encoding_), stamp_);
}

int TQXIniFile::FindSection(const WideString& section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (IsHeader(lines_[i]) && !section.empty() && SectionNameOfLine(lines_[i]) == section)
            return static_cast<int>(i);
    return -1;
}

int TQXIniFile::SectionEnd(int header) const {
    // Starts below the header; past the last section the result is lines_.size().
    size_t i = static_cast<size_t>(header) + 1;
    while (i < lines_.size() && !IsHeader(lines_[i]))
        ++i;
    return static_cast<int>(i);
}

int TQXIniFile::FindKey(int header, const WideString& key) const {
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (HasKey(lines_[static_cast<size_t>(i)], key))
            return i;
    return -1;
}

WideString TQXIniFile::ReadString(const WideString& section, const WideString& key,
                                  const WideString& defaultValue) {
    LoadIfIdle();
    int header = FindSection(section);
    if (header < 0)
        return defaultValue;
    int line = FindKey(header, key);
    return line < 0 ? defaultValue : ValueOfLine(lines_[static_cast<size_t>(line)]);
}

void TQXIniFile::WriteString(const WideString& section, const WideString& key,
                             const WideString& value) {
    LoadIfIdle();
    // The key is stored as given, and only the value is cut at its first line break.
    const WideString line = key + u"=" + UpToLineBreak(value);
    const int header = FindSection(section);
    if (header < 0) {
        lines_.push_back(u"[" + section + u"]");
        lines_.push_back(line);
    } else if (int found = FindKey(header, key); found >= 0) {
        lines_[static_cast<size_t>(found)] = line;
    } else {
        size_t at = static_cast<size_t>(SectionEnd(header));
        // Before the next section, keep the blank separator below the new key.
        if (at < lines_.size() && at - 1 > static_cast<size_t>(header) &&
            IsBlankLine(lines_[at - 1]))
            --at;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
    }
    // changed_ matters only inside an update, where EndUpdate saves only when it is set.
    changed_ = true;
    SaveIfIdle();
}

void TQXIniFile::EraseSection(const WideString& section) {
    LoadIfIdle();
    const int header = FindSection(section);
    if (header < 0)
        return;
    // Removes the header and its lines up to the next header; a later section with the same name
    // stays.
    lines_.erase(lines_.begin() + header, lines_.begin() + SectionEnd(header));
    changed_ = true;
    SaveIfIdle();
}

void TQXIniFile::ListSections(TQXList2<WideString>& sections) {
    LoadIfIdle();
    sections.Clear();
    for (const WideString& line : lines_)
        if (WideString name = SectionNameOfLine(line); !name.empty())
            sections.Add(name);
}

void TQXIniFile::ListKeys(const WideString& section, TQXList2<WideString>& keys) {
    LoadIfIdle();
    keys.Clear();
    const int header = FindSection(section);
    if (header < 0)
        return;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (EqualsPosition(lines_[static_cast<size_t>(i)]) != WideString::npos)
            keys.Add(KeyOfLine(lines_[static_cast<size_t>(i)]));
}

void TQXIniFile::BeginUpdate() {
    // Updates do not nest: a second BeginUpdate is ignored, and the first EndUpdate ends the
    // update.
    if (updating_)
        return;
    // The reload comes before updating_ is set, because from then on LoadIfIdle skips loads.
    LoadIfChanged();
    updating_ = true;
    changed_ = false;
}

void TQXIniFile::EndUpdate() {
    if (!updating_)
        return;
    updating_ = false;
    if (changed_)
        Save();
    changed_ = false;
}

void TQXIniFile::CancelUpdate() {
    if (!updating_)
        return;
    updating_ = false;
    changed_ = false;
    // Load rereads even an unchanged file to drop the deferred writes; if the read fails they stay
    // in memory.
    Load();
}

void TQXIniFile::SaveIfIdle() {
    if (!updating_)
        Save();
}
