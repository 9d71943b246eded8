#pragma once
// Line-oriented text files, read and written the way the timing suite's
// programs exchange them:
//   - reading: a byte-order mark selects UTF-8, UTF-16 little-endian or
//     UTF-16 big-endian; a file without one is Windows-1252. Lines end at
//     CR-LF, CR or LF; a last line without a line end is a line, and a file
//     that ends with a line end has no empty line after it.
//   - writing: CR-LF after every line, the last one included; the ANSI form
//     has no byte-order mark, the UTF-8 form starts with one. Text whose ANSI
//     bytes would begin like a byte-order mark ("\u00EF\u00BB\u00BF",
//     "\u00FF\u00FE" or "\u00FE\u00FF" at the start of the first line) is
//     written in the UTF-8 form instead, so that it reads back as written.

#include "platform/core/text.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TextFileEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

struct TextFileContent {
    std::vector<WideString> lines;
    TextFileEncoding encoding = TextFileEncoding::Ansi;
};

// Decodes a file's bytes. A UTF-16 file with an odd number of bytes ends in
// one U+FFFD for the lone last byte.
TextFileContent DecodeTextFile(std::string_view bytes);

// The bytes of a file holding the lines. Characters that Windows-1252 cannot
// hold become "?" in the ANSI form.
std::string EncodeTextFile(const std::vector<WideString>& lines, TextFileEncoding encoding);

} // namespace platform
