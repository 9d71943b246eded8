#pragma once
// Locale collation of narrow texts: the one comparison behind the equality and
// the order of every narrow-text list, map and sort of the program.
//
// The texts are decoded from Windows-1252 and compared by an ICU collator at
// tertiary strength (case-sensitive, accents and case both count). Its locale is
// set once at start-up; tests pin it.

#include <string>
#include <string_view>

namespace platform {

// Sets the collation locale ("fr_FR", "en_US", ...). An empty name takes the
// locale of the environment (LC_ALL, LC_COLLATE, LANG), else "en_US".
// Returns false when ICU cannot open a collator for the name; the previous
// collator then stays.
bool SetCollationLocale(const std::string& localeName);
std::string CollationLocale();

// Three-way comparison of two narrow texts: negative, 0 or positive.
int CompareAnsi(std::string_view a, std::string_view b);

// Three-way comparison of wide texts by code units (unsigned), shorter first.
int CompareWide(std::u16string_view a, std::u16string_view b);

} // namespace platform
