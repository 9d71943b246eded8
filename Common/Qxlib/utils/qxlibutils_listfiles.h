#pragma once
// Line lists: moving a 1-based list of lines to and from a multi-line text
// and a text file, and the 64-bit tick count.
//
// Texts separate their lines with CR-LF (a lone CR or LF is part of a line).
// Files are read by their byte-order mark (UTF-8, UTF-16 LE or BE, else
// Windows-1252) with CR-LF, CR or LF line ends, and written with CR-LF after
// every line, to a temporary file beside the target renamed over it, so a
// failed save leaves the old file as it was. Paths may hold any character.
// No routine raises: failures answer false.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/text.h"

#include <cstdint>

// Clears the list, then appends the CR-LF separated lines of the text: none
// for an empty text, an empty last line for a text ending with CR-LF.
void SplitLinesToList(TQXList2<WideString>& list, const WideString& text);
void SplitLinesToListAnsi(TQXList2<AnsiString>& list, const AnsiString& text);
// The elements joined with CR-LF between them (none after the last).
WideString JoinListLines(const TQXList2<WideString>& list);

// Clears the list and appends the file's lines; false, with the list left
// empty, when the file cannot be read.
bool LoadListFromFile(TQXList2<WideString>& list, const WideString& path);
// Writes the lines in Windows-1252 when every line fits it, else in UTF-8
// with its byte-order mark, so that no character is lost.
bool SaveListToFile(const TQXList2<WideString>& list, const WideString& path);
// As LoadListFromFile, each line converted to Windows-1252 ("?" for a
// character it cannot hold).
bool LoadListFromFileAnsi(TQXList2<AnsiString>& list, const WideString& path);
// Writes the Windows-1252 lines as they are, or in UTF-8 with its byte-order
// mark when the encoding is exactly "utf8".
bool SaveListToFileAnsi(const TQXList2<AnsiString>& list, const WideString& path,
                        const WideString& encoding);

// Milliseconds of the program's monotonic tick count, 64 bits wide (no wrap).
uint64_t GetTickCount64Safe();
