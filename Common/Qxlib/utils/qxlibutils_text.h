#pragma once
// Text tools: cut, clean, search and convert narrow (Windows-1252) and wide
// (UTF-16) texts. Most come as twins ending in Ansi and Wide; an InPlace form
// changes the caller's text, the other forms return a new one.
//
// Conventions every tool keeps:
// - A blank is the space character only; a line end is CR LF.
// - Searches are exact (bytes for narrow text, code units for wide text); the
//   first occurrence wins and an empty pattern is never found.
// - Counts and positions are 1-based; lengths and cuts count code units, so a
//   surrogate pair counts as two.
// - Nothing raises for any input: a missing piece gives the empty text or 0.

#include "platform/core/text.h"

#include <cstdint>
#include <string_view>

// Trims and blank removal.
AnsiString TrimLeftBlanksAnsi(std::string_view text);
WideString TrimLeftBlanksWide(std::u16string_view text);
void TrimLeftBlanksAnsiInPlace(AnsiString& text);
void TrimLeftBlanksWideInPlace(WideString& text);
AnsiString TrimRightBlanksAnsi(std::string_view text);
WideString TrimRightBlanksWide(std::u16string_view text);
void TrimRightBlanksAnsiInPlace(AnsiString& text);
void TrimRightBlanksWideInPlace(WideString& text);
AnsiString RemoveBlanksAnsi(std::string_view text);
WideString RemoveBlanksWide(std::u16string_view text);
void RemoveBlanksAnsiInPlace(AnsiString& text);
void RemoveBlanksWideInPlace(WideString& text);

// Removes every occurrence of the pattern, searching again from the start after
// each removal, so that pieces joined by a removal are removed too ("aabb"
// without "ab" is empty). An empty pattern removes nothing.
AnsiString RemoveTextAnsi(std::string_view text, std::string_view pattern);
WideString RemoveTextWide(std::u16string_view text, std::u16string_view pattern);
void RemoveTextAnsiInPlace(AnsiString& text, std::string_view pattern);
void RemoveTextWideInPlace(WideString& text, std::u16string_view pattern);

// Keeps the characters of the text that the set lists, each written once per
// time the set lists it ("jog" with a set listing 'j' twice and no 'g' gives
// "jjo"). Stored table names are built this way, doubled characters included.
AnsiString KeepCharsAnsi(std::string_view text, std::string_view set);
// Removes from the wide text every character of the narrow (Windows-1252) set.
WideString RemoveCharsWide(std::u16string_view text, std::string_view set);

// Replaces every occurrence of the pattern, searching again from the start
// after each replacement. The text stays unchanged when the pattern is empty,
// equals the replacement (narrow texts: by the locale collation), occurs inside
// the replacement, or when the replacements would never end: a text that keeps
// forming new occurrences and grows far beyond what its own occurrences can
// give ("aab" with "ab" replaced by "bbaa") is left as it was. An empty
// replacement removes as RemoveText does.
AnsiString StringReplaceAllAnsi(std::string_view text, std::string_view pattern,
                                std::string_view replacement);
WideString StringReplaceAllWide(std::u16string_view text, std::u16string_view pattern,
                                std::u16string_view replacement);
void StringReplaceAllAnsiInPlace(AnsiString& text, std::string_view pattern,
                                 std::string_view replacement);
void StringReplaceAllWideInPlace(WideString& text, std::u16string_view pattern,
                                 std::u16string_view replacement);

// Replaces the first occurrence only; none of the no-op rules above apply.
AnsiString StringReplaceFirstAnsi(std::string_view text, std::string_view pattern,
                                  std::string_view replacement);
WideString StringReplaceFirstWide(std::u16string_view text, std::u16string_view pattern,
                                  std::u16string_view replacement);

// The first n characters; the whole text when n is negative or at least its
// length.
AnsiString LeftTextAnsi(std::string_view text, int32_t n);
WideString LeftTextWide(std::u16string_view text, int32_t n);
void TruncateTextWideInPlace(WideString& text, int32_t n);

// Lines end with CR LF. An empty text has no line; otherwise the count is one
// more than the number of CR LF, so a text ending with CR LF has an empty last
// line. Line n (1-based) outside 1..count is the empty text.
int32_t CountTextLinesAnsi(std::string_view text);
int32_t CountTextLinesWide(std::u16string_view text);
AnsiString GetTextLineAnsi(std::string_view text, int32_t n);
WideString GetTextLineWide(std::u16string_view text, int32_t n);

// Field n (1-based) of a line of fields joined by the separator text; empty for
// an empty separator, n below 1 or a missing field. A quote that begins the
// field is removed once from its start, then one that ends it once from its
// end. With clean set (every caller sets it) the line is first cut at its first
// CR and the field loses its trailing spaces; with clean cleared the line is
// read whole and the field keeps its spaces.
AnsiString GetSeparatedFieldAnsi(std::string_view line, int32_t n, std::string_view separator,
                                 std::string_view quote, bool clean);
WideString GetSeparatedFieldWide(std::u16string_view line, int32_t n, std::u16string_view separator,
                                 std::u16string_view quote, bool clean);

// Case conversion, one character at a time (lengths never change).
AnsiString LowerCaseAnsi(std::string_view text);
WideString LowerCaseWide(std::u16string_view text);
AnsiString UpperCaseAnsi(std::string_view text);
WideString UpperCaseWide(std::u16string_view text);

// Case modes: 0 lower case; 1 lower case, then upper case for the first
// character and each character after a space, "." or "-" ("jean-pierre de la
// fontaine" gives "Jean-Pierre De La Fontaine", "3rd place" gives "3rd Place");
// 2 upper case; 3 accents folded as FoldAccentsAnsiInPlace does (the wide twin
// folds through Windows-1252, where characters it cannot hold become spaces).
// Any other mode changes nothing.
AnsiString ConvertCaseAnsi(std::string_view text, int mode);
WideString ConvertCaseWide(std::u16string_view text, int mode);
void ConvertCaseAnsiInPlace(AnsiString& text, int mode);
void ConvertCaseWideInPlace(WideString& text, int mode);

// Folds the accented Windows-1252 letters of its table to their plain letter
// (É to E, ü to u, ...); "?" and every other byte of 128 or more, À, Ø and ß
// among them, become a space. The length never changes.
void FoldAccentsAnsiInPlace(AnsiString& text);

AnsiString ReverseTextAnsi(std::string_view text);
WideString ReverseTextWide(std::u16string_view text);

// The 1-based position of the last of the non-overlapping occurrences found
// from the left; 0 when there is none or the pattern is empty.
int32_t LastPosWide(std::u16string_view text, std::u16string_view pattern);

// Splits at the last space: the text before it (the whole text when it has no
// space) and the text after it (empty when it has no space).
WideString TextBeforeLastBlank(std::u16string_view text);
WideString TextAfterLastBlank(std::u16string_view text);

// Sex texts: male when the lower-cased text begins with "h" or "m", female when
// it begins with "d", "f", "w" or "l". An empty text is neither.
bool IsMaleText(std::u16string_view text);
bool IsFemaleText(std::u16string_view text);

// UTF-8 bytes held in a narrow text, without any code-page conversion. A lone
// surrogate round-trips through its three-byte form; each byte that is not
// valid UTF-8 decodes to U+FFFD.
AnsiString WideToUtf8(std::u16string_view text);
WideString Utf8ToWide(std::string_view text);
