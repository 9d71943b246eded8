/*
 * Moves 1-based lists of lines between CR-LF texts and text files, and passes on the platform's
 * 64-bit tick count. SplitCrLf does both the wide and the narrow split. Loading reads the whole
 * file with platform::ReadWholeFile and keeps the lines that platform::DecodeTextFile finds.
 * Saving copies the list into a vector, encodes it and hands the bytes to
 * platform::WriteFileReplacing. The narrow routines convert each line to or from wide text, so
 * both kinds share ReadLines and WriteLines.
 */
#include "Common/Qxlib/utils/qxlibutils_listfiles.h"

#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/textfile.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// One pass over the text; the lines are those that counting the CR-LF pairs
// and cutting line n gives, without walking the text once per line.
template <typename Char>
void SplitCrLf(TQXList2<std::basic_string<Char>>& list, std::basic_string_view<Char> text) {
    // The list is cleared first so it holds only this text's lines; an empty text leaves it empty
    // rather than giving one empty line.
    list.Clear();
    if (text.empty())
        return;
    const Char crlf[] = {Char('\r'), Char('\n')};
    const std::basic_string_view<Char> separator(crlf, 2);
    size_t start = 0;
    // Each CR-LF found ends one line, and the search resumes just after it: "a CR-LF b CR-LF" adds
    // "a" and "b" here, and the final Add then appends an empty last line.
    for (size_t end; (end = text.find(separator, start)) != text.npos; start = end + 2)
        list.Add(std::basic_string<Char>(text.substr(start, end - start)));
    list.Add(std::basic_string<Char>(text.substr(start)));
}

// TQXList2 is indexed from 1 to Count.
template <typename T> std::vector<T> ToVector(const TQXList2<T>& list) {
    std::vector<T> lines;
    lines.reserve(static_cast<size_t>(list.Count()));
    for (int32_t i = 1; i <= list.Count(); ++i)
        lines.push_back(list.Get(i));
    return lines;
}

bool ReadLines(const WideString& path, std::vector<WideString>& lines) {
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes))
        return false;
    lines = platform::DecodeTextFile(bytes).lines;
    return true;
}

bool WriteLines(const WideString& path, const std::vector<WideString>& lines,
                platform::TextFileEncoding encoding) {
    return platform::WriteFileReplacing(path, platform::EncodeTextFile(lines, encoding));
}

} // namespace

void SplitLinesToList(TQXList2<WideString>& list, const WideString& text) {
    SplitCrLf<char16_t>(list, text);
}

void SplitLinesToListAnsi(TQXList2<AnsiString>& list, const AnsiString& text) {
    SplitCrLf<char>(list, text);
}

WideString JoinListLines(const TQXList2<WideString>& list) {
    WideString text;
    for (int32_t i = 1; i <= list.Count(); ++i) {
        // Joining and then splitting does not always give the list back: a list of one empty line
        // joins to the empty text, which splits back to no lines.
        if (i > 1)
            text += u"\r\n";
        text += list.Get(i);
    }
    return text;
}

bool LoadListFromFile(TQXList2<WideString>& list, const WideString& path) {
    // The list is cleared before reading, so a failed read leaves it empty.
    list.Clear();
    std::vector<WideString> lines;
    if (!ReadLines(path, lines))
        return false;
    for (auto& line : lines)
        list.Add(line);
    return true;
}

bool SaveListToFile(const TQXList2<WideString>& list, const WideString& path) {
    const std::vector<WideString> lines = ToVector(list);
    // std::all_of is true for an empty list, so an empty list is written as Windows-1252.
    const bool fitsAnsi = std::all_of(
        lines.begin(), lines.end(), [](const WideString& l) { return platform::WideFitsAnsi(l); });
    return WriteLines(path, lines,
                      fitsAnsi ? platform::TextFileEncoding::Ansi
                               : platform::TextFileEncoding::Utf8);
}

bool LoadListFromFileAnsi(TQXList2<AnsiString>& list, const WideString& path) {
    list.Clear();
    std::vector<WideString> lines;
    if (!ReadLines(path, lines))
        return false;
    for (const auto& line : lines)
        list.Add(platform::WideToAnsi(line));
    return true;
}

bool SaveListToFileAnsi(const TQXList2<AnsiString>& list, const WideString& path,
                        const WideString& encoding) {
    std::vector<WideString> lines;
    for (const auto& line : ToVector(list))
        lines.push_back(platform::AnsiToWide(line));
    // Only the exact text "utf8" selects UTF-8; "UTF8" or "utf-8" give Windows-1252.
    return WriteLines(path, lines,
                      encoding == u"utf8" ? platform::TextFileEncoding::Utf8
                                          : platform::TextFileEncoding::Ansi);
}

uint64_t GetTickCount64Safe() { return platform::TickCount64(); }
