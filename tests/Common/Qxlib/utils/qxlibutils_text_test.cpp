/*
 * Table-driven tests pin down the narrow (Windows-1252) and wide (UTF-16) text helpers side by
 * side. They cover blank trimming, pattern removal and replacement, character sets, lines,
 * separated fields, case modes, accent folding, searching and UTF-8 conversion. Most tests run
 * each row through the returning function, its InPlace twin and the wide twin built with W, so
 * every variant must agree on every row. The fixture sets the collation locale before each test,
 * because one replace-all expectation goes through locale collation. A randomized test compares
 * replace-all against a plain reference loop, and the others fix the rules for empty patterns,
 * runaway growth and out-of-range indices.
 */
#include "Common/Qxlib/utils/qxlibutils.h"

#include "platform/core/collation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using platform::AnsiToWide;

namespace {

// The wide twin of a Windows-1252 text of the tables below.
WideString W(std::string_view text) { return AnsiToWide(text); }

// Every test first sets the collation locale; the ASSERT in SetUp ends the test at once if that
// fails, so collation-based expectations never run under an unset locale.
class TextTools : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCollationLocale("en_US")); }
};

} // namespace

// Only the space character counts as a blank. Tab, CR, LF and the 0xA0 byte survive trimming and
// removal, as the fourth and last rows show. The trim functions strip spaces from one end only,
// while the none column drops every space anywhere in the text.
TEST_F(TextTools, BlanksAreSpacesOnly) {
    struct Case {
        const char* text;
        const char* left;
        const char* right;
        const char* none;
    } cases[] = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"  a b  ", "a b  ", "  a b", "ab"},
        {"\t a \r\n", "\t a \r\n", "\t a \r\n", "\ta\r\n"},
        {"abc", "abc", "abc", "abc"},
        {" \xA0x\xA0 ", "\xA0x\xA0 ", " \xA0x\xA0", "\xA0x\xA0"}, // no-break space is no blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TrimLeftBlanksAnsi(c.text), c.left);
        EXPECT_EQ(TrimRightBlanksAnsi(c.text), c.right);
        EXPECT_EQ(RemoveBlanksAnsi(c.text), c.none);
        EXPECT_EQ(TrimLeftBlanksWide(W(c.text)), W(c.left));
        EXPECT_EQ(TrimRightBlanksWide(W(c.text)), W(c.right));
        EXPECT_EQ(RemoveBlanksWide(W(c.text)), W(c.none));

        // Each InPlace call mutates its argument, so each one gets its own copy and no result can
        // feed another check.
        AnsiString a = c.text, b = c.text, n = c.text;
        TrimLeftBlanksAnsiInPlace(a);
        TrimRightBlanksAnsiInPlace(b);
        RemoveBlanksAnsiInPlace(n);
        EXPECT_EQ(a, c.left);
        EXPECT_EQ(b, c.right);
        EXPECT_EQ(n, c.none);
        WideString wa = W(c.text), wb = W(c.text), wn = W(c.text);
        TrimLeftBlanksWideInPlace(wa);
        TrimRightBlanksWideInPlace(wb);
        RemoveBlanksWideInPlace(wn);
        EXPECT_EQ(wa, W(c.left));
        EXPECT_EQ(wb, W(c.right));
        EXPECT_EQ(wn, W(c.none));
    }
}

// After each cut the search starts again from the beginning, so removals can create new matches.
// "xaabbby" loses "ab" at index 2 to give "xabby", then loses "ab" at index 1 to give "xby". An
// empty pattern leaves the text unchanged.
TEST_F(TextTools, RemoveTextSearchesAgainFromTheStart) {
    struct Case {
        const char *text, *pattern, *result;
    } cases[] = {
        {"aabb", "ab", ""}, {"a.b.c", ".", "abc"},    {"abc", "", "abc"},    {"abc", "x", "abc"},
        {"", "a", ""},      {"xaabbby", "ab", "xby"}, {"abcabc", "abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " - " + c.pattern);
        EXPECT_EQ(RemoveTextAnsi(c.text, c.pattern), c.result);
        EXPECT_EQ(RemoveTextWide(W(c.text), W(c.pattern)), W(c.result));
        AnsiString a = c.text;
        RemoveTextAnsiInPlace(a, c.pattern);
        EXPECT_EQ(a, c.result);
        WideString w = W(c.text);
        RemoveTextWideInPlace(w, W(c.pattern));
        EXPECT_EQ(w, W(c.result));
    }
}

// A text character is written once for each time it is listed in the set. In "jog" with set "jjo",
// 'j' is listed twice and gives "jj", 'o' gives "o", and 'g' is dropped. The output follows the
// order of the text, not the set, as the "ba" row shows.
TEST_F(TextTools, KeepCharsWritesEachCharacterOncePerListing) {
    struct Case {
        const char *text, *set, *result;
    } cases[] = {
        {"Ab-1", "ABCb0123456789", "Ab1"}, {"jog", "jjo", "jjo"}, {"jog", "", ""}, {"", "abc", ""},
        {"\xE9t\xE9", "\xE9", "\xE9\xE9"}, {"ba", "ab", "ba"}, // the order of the text
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepCharsAnsi(c.text, c.set), c.result) << c.text << " / " << c.set;
}

// The narrow set is matched against wide characters through Windows-1252, so byte 0xE9 removes
// U+00E9. Plain 's' does not remove U+0161, which shows that no accent folding happens here.
TEST_F(TextTools, RemoveCharsWideTakesANarrowSet) {
    struct Case {
        WideString text;
        const char* set;
        WideString result;
    } cases[] = {
        {u"a-b/c", "-/", u"abc"},
        // The euro sign is byte 0x80 in the set.
        {u"\u20AC 5", "\x80", u" 5"},
        {u"\u00E9t\u00E9", "\xE9", u"t"},
        {u"abc", "", u"abc"},
        {u"", "a", u""},
        {u"\u0161", "s", u"\u0161"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveCharsWide(c.text, c.set), c.result) << c.set;
}

// An empty pattern, a pattern equal to the replacement, and a pattern found inside the replacement
// all leave the text untouched. Otherwise the search restarts after each replacement, so "aab"
// with ab->b gives "ab", then "b". In the last row "aab" becomes "abbaa", then "bbaabaa", and
// keeps growing, so the text is returned unchanged.
TEST_F(TextTools, ReplaceAllRules) {
    struct Case {
        const char *text, *pattern, *replacement, *result;
    } cases[] = {
        {"a.b.c", ".", ",", "a,b,c"},
        {"a.b.c", ".", "", "abc"},
        {"abc", "", "x", "abc"},         // empty pattern
        {"abc", "b", "b", "abc"},        // pattern equals replacement
        {"banana", "a", "aa", "banana"}, // pattern inside the replacement
        {"aab", "ab", "b", "b"},         // a replacement that forms a new occurrence
        {"aabb", "ab", "", ""},          // removal searches again from the start
        {"abab", "ab", "xyz", "xyzxyz"},
        {"", "a", "b", ""},
        {"O'Brien", "'", "\x92",
         "O\x92"
         "Brien"},
        {"aab", "ab", "bbaa", "aab"}, // would grow without end: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " : " + c.pattern + " -> " + c.replacement);
        EXPECT_EQ(StringReplaceAllAnsi(c.text, c.pattern, c.replacement), c.result);
        EXPECT_EQ(StringReplaceAllWide(W(c.text), W(c.pattern), W(c.replacement)), W(c.result));
        AnsiString a = c.text;
        StringReplaceAllAnsiInPlace(a, c.pattern, c.replacement);
        EXPECT_EQ(a, c.result);
        WideString w = W(c.text);
        StringReplaceAllWideInPlace(w, W(c.pattern), W(c.replacement));
        EXPECT_EQ(w, W(c.result));
    }
}

// The narrow no-op test asks the locale collation, which ignores control
// characters; the wide one compares code units.
TEST_F(TextTools, ReplaceAllEqualityOfTheTwins) {
    // This checks the premise: if the locale did not collate "a\x01" equal to "a", the next line
    // would stop testing the collation-based no-op check.
    ASSERT_EQ(platform::CompareAnsi("a\x01", "a"), 0);
    // The pattern and the replacement compare equal under collation, so the call is treated as a
    // no-op and the text stays as it is.
    EXPECT_EQ(StringReplaceAllAnsi("xa\x01", "a\x01", "a"), "xa\x01");
    // The wide twin compares code units, finds the two strings different and replaces, so "xa\x01"
    // becomes "xa".
    EXPECT_EQ(StringReplaceAllWide(u"xa\x01", u"a\x01", u"a"), u"xa");
    // Searching is exact in both: a case difference is not an occurrence.
    EXPECT_EQ(StringReplaceAllAnsi("AbA", "a", "x"), "AbA");
}

namespace {

// The replacement loop written as plainly as it is described: find the first
// occurrence, replace it, search again from the start. False when it has not
// ended after the given number of steps.
bool ReferenceReplaceAll(std::string& text, const std::string& pattern,
                         const std::string& replacement, int maxSteps) {
    // Each step replaces only the first occurrence. After maxSteps replacements the loop gives up
    // and returns false, leaving a partial result in text that the caller throws away.
    for (int step = 0; step < maxSteps; ++step) {
        size_t at = text.find(pattern);
        if (at == std::string::npos)
            return true;
        text.replace(at, pattern.size(), replacement);
    }
    return false;
}

// Builds strings over 'a', 'b' and 'c' with a length from 0 to maxLength inclusive. The small
// alphabet makes overlaps, and new occurrences after a replacement, frequent.
std::string RandomText(std::mt19937& gen, size_t maxLength) {
    std::uniform_int_distribution<size_t> length(0, maxLength);
    std::uniform_int_distribution<int> letter(0, 2);
    std::string s(length(gen), 'a');
    for (char& c : s)
        c = static_cast<char>('a' + letter(gen));
    return s;
}

} // namespace

TEST_F(TextTools, ReplaceAllMatchesThePlainLoop) {
    // A fixed seed gives the same 20000 draws on every run, so a failing case can be reproduced.
    std::mt19937 gen(20240101);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = RandomText(gen, 12);
        std::string pattern = RandomText(gen, 3);
        std::string replacement = RandomText(gen, 4);
        // Skips the cases StringReplaceAll treats as no-ops, where the reference loop would either
        // differ or never end.
        if (pattern.empty() || pattern == replacement ||
            replacement.find(pattern) != std::string::npos)
            continue;
        std::string expected = text;
        // Cases the reference cannot finish within 10000 replacements are runaways; only the cases
        // it finishes are compared.
        if (!ReferenceReplaceAll(expected, pattern, replacement, 10000))
            continue; // runaway cases have their own test
        ASSERT_EQ(StringReplaceAllAnsi(text, pattern, replacement), expected)
            << text << " : " << pattern << " -> " << replacement;
        ++compared;
    }
    // Guards against the filters above discarding nearly every draw, which would let the test pass
    // while comparing almost nothing.
    EXPECT_GT(compared, 5000);
}

TEST_F(TextTools, ReplaceAllKeepsLongLegitimateGrowth) {
    // Every "x" of a long text replaced by eight characters: large growth that
    // ends, and is not taken for a runaway.
    std::string text(1 << 20, 'x');
    // 1 << 20 = 1,048,576 replacements, with a pattern that is not inside the replacement; the
    // expected result is 8 << 20 = 8,388,608 'y' characters.
    std::string result = StringReplaceAllAnsi(text, "x", "yyyyyyyy");
    EXPECT_EQ(result, std::string(8 << 20, 'y'));
}

// Only the first occurrence is replaced, and a pattern inside the replacement is no reason to
// skip: "banana" with a->aa gives "baanana". An empty pattern still leaves the text as it is.
TEST_F(TextTools, ReplaceFirstHasNoNoOpRules) {
    struct Case {
        const char *text, *pattern, *replacement, *result;
    } cases[] = {
        {"a.b.c", ".", ",", "a,b.c"}, {"banana", "a", "aa", "baanana"},
        {"a.b", ".", "", "ab"},       {"abc", "", "x", "abc"},
        {"abc", "z", "x", "abc"},     {"abc", "abc", "abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringReplaceFirstAnsi(c.text, c.pattern, c.replacement), c.result);
        EXPECT_EQ(StringReplaceFirstWide(W(c.text), W(c.pattern), W(c.replacement)), W(c.result));
    }
}

// An n past the length returns the whole text and 0 returns an empty one. A negative n also
// returns the whole text. TruncateTextWideInPlace follows the same rules.
TEST_F(TextTools, LeftText) {
    struct Case {
        const char* text;
        int32_t n;
        const char* result;
    } cases[] = {
        {"abc", 5, "abc"}, {"abc", 3, "abc"},  {"abc", 2, "ab"},
        {"abc", 0, ""},    {"abc", -1, "abc"}, {"", 2, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeftTextAnsi(c.text, c.n), c.result) << c.n;
        EXPECT_EQ(LeftTextWide(W(c.text), c.n), W(c.result)) << c.n;
        WideString w = W(c.text);
        TruncateTextWideInPlace(w, c.n);
        EXPECT_EQ(w, W(c.result)) << c.n;
    }
    // Wide lengths count code units: a surrogate pair is two characters.
    EXPECT_EQ(LeftTextWide(u"\U0001F600x", 1), WideString(1, u'\xD83D'));
}

TEST_F(TextTools, Lines) {
    struct Case {
        const char* text;
        int32_t count;
        std::vector<const char*> lines;
    } cases[] = {
        {"", 0, {}},
        {"x", 1, {"x"}},
        {"x\r\n", 2, {"x", ""}},
        {"x\r\ny", 2, {"x", "y"}},
        {"\r\n\r\n", 3, {"", "", ""}},
        {"a\nb\rc", 1, {"a\nb\rc"}}, // a lone LF or CR ends no line
        {"a\r\r\nb", 2, {"a\r", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CountTextLinesAnsi(c.text), c.count);
        EXPECT_EQ(CountTextLinesWide(W(c.text)), c.count);
        // Indices from -1 to count+1 are probed; anything outside 1..count must give an empty
        // line.
        for (int32_t n = -1; n <= c.count + 1; ++n) {
            bool inside = n >= 1 && n <= c.count;
            const char* line = inside ? c.lines[static_cast<size_t>(n - 1)] : "";
            EXPECT_EQ(GetTextLineAnsi(c.text, n), line) << n;
            EXPECT_EQ(GetTextLineWide(W(c.text), n), W(line)) << n;
        }
    }
}

// Fields are numbered from 1; field 0, negative numbers, past-the-end numbers and an empty
// separator all give empty. With cleaning on, the line is cut at its first CR before splitting.
// Trailing spaces are trimmed but leading ones are kept, as "  b" shows. A multi-character
// separator matches as a whole, so "a::::c" has an empty second field. A quote is stripped from
// the start and from the end on its own, before spaces are trimmed. That is why "x\"" keeps its
// quote when spaces follow it.
TEST_F(TextTools, SeparatedFields) {
    struct Case {
        const char* line;
        int32_t n;
        const char *separator, *quote, *result;
    } cases[] = {
        {"a;b;c", 1, ";", "", "a"},
        {"a;b;c", 2, ";", "", "b"},
        {"a;b;c", 3, ";", "", "c"},
        {"a;b;c", 4, ";", "", ""},
        {"a;b;c", 0, ";", "", ""},
        {"a;b;c", -3, ";", "", ""},
        {"a;b;c", 1, "", "", ""},
        {"a;b\r\nx;y", 2, ";", "", "b"},
        {"a;b\r\nx;y", 3, ";", "", ""},
        {"a;b\rc;d", 2, ";", "", "b"}, // cut at a lone CR too
        {"abc", 1, ";", "", "abc"},
        {"abc", 2, ";", "", ""},
        {";;", 1, ";", "", ""},
        {";;", 3, ";", "", ""},
        {";;", 4, ";", "", ""},
        {"a;  b  ;c", 2, ";", "", "  b"},
        {"a\tb\t", 3, "\t", "", ""},
        {"a::b::c", 2, "::", "", "b"},
        {"a::::c", 2, "::", "", ""},
        {"a::::c", 3, "::", "", "c"},
        {"\"x y\";2", 1, ";", "\"", "x y"},
        {"\"x y;2", 1, ";", "\"", "x y"},
        {"x\";2", 1, ";", "\"", "x"},
        {"\"\";2", 1, ";", "\"", ""},
        {"\";2", 1, ";", "\"", ""},
        {"<<x>><<", 1, ";", "<<", "x>>"},
        {"<<x<<", 1, ";", "<<", "x"},
        {"\"x\"  ;", 1, ";", "\"", "x\""}, // trailing spaces go after the quotes
        {"\xC9lodie;M\xFCller", 2, ";", "", "M\xFCller"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " #" + std::to_string(c.n) + " sep " + c.separator +
                     " quote " + c.quote);
        EXPECT_EQ(GetSeparatedFieldAnsi(c.line, c.n, c.separator, c.quote, true), c.result);
        EXPECT_EQ(GetSeparatedFieldWide(W(c.line), c.n, W(c.separator), W(c.quote), true),
                  W(c.result));
    }
}

// With cleaning off, CR and LF are ordinary characters: field 2 spans "b \r\nc", field 3 reaches
// "d" on the next line, and trailing spaces stay.
TEST_F(TextTools, SeparatedFieldsWithoutCleaningKeepTheLineWhole) {
    EXPECT_EQ(GetSeparatedFieldAnsi("a;b \r\nc;d", 2, ";", "", false), "b \r\nc");
    EXPECT_EQ(GetSeparatedFieldWide(u"a;b \r\nc;d", 3, u";", u"", false), u"d");
    EXPECT_EQ(GetSeparatedFieldAnsi("a;b  ", 2, ";", "", false), "b  ");
}

// Narrow conversion maps single bytes in both directions and never changes the length, so the
// sharp s stays as it is in upper case. The wide conversion leaves U+00DF alone as well.
TEST_F(TextTools, CaseConversion) {
    EXPECT_EQ(LowerCaseAnsi("\xC9LODIE M\xDCLLER \x8A\x9F"), "\xE9lodie m\xFCller \x9A\xFF");
    EXPECT_EQ(UpperCaseAnsi("\xE9lodie m\xFCller \x9A\xFF"), "\xC9LODIE M\xDCLLER \x8A\x9F");
    EXPECT_EQ(UpperCaseAnsi("stra\xDF"
                            "e"),
              "STRA\xDF"
              "E"); // lengths never change
    EXPECT_EQ(LowerCaseWide(u"\u00C9LODIE \u0416"), u"\u00E9lodie \u0436");
    EXPECT_EQ(UpperCaseWide(u"\u00E9lodie \u0436\u00DF"), u"\u00C9LODIE \u0416\u00DF");
}

// Mode 0 lowers everything and mode 2 raises everything. Mode 1 capitalises a letter at the start
// or after a space, '-' or '.', and lowers the rest; digits and the apostrophe start no word, as
// "3rd" and "O'neil" show. Mode 3 keeps case, folds accents and turns '?' and unfoldable
// characters into spaces. Any other mode returns the text unchanged.
TEST_F(TextTools, CaseModes) {
    struct Case {
        const char* text;
        int mode;
        const char* result;
    } cases[] = {
        {"Jean-PIERRE", 0, "jean-pierre"},
        {"jean-pierre de la fontaine", 1, "Jean-Pierre De La Fontaine"},
        {"anne.marie", 1, "Anne.Marie"},
        {"3rd place", 1, "3rd Place"},
        {"\xC9LODIE M\xDCLLER", 1, "\xC9lodie M\xFCller"},
        {"  o'neil  mc-DONALD", 1, "  O'neil  Mc-Donald"},
        {"", 1, ""},
        {"a--b..c", 1, "A--B..C"},
        {"\xE9lodie m\xFCller", 2, "\xC9LODIE M\xDCLLER"},
        {"Zo\xEB \xD8rsted?", 3, "Zoe  rsted "},
        {"\xC9L\xE9onore", 3, "ELeonore"},
        {"Jean-Pierre", 4, "Jean-Pierre"},
        {"Jean-Pierre", -1, "Jean-Pierre"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(ConvertCaseAnsi(c.text, c.mode), c.result);
        EXPECT_EQ(ConvertCaseWide(W(c.text), c.mode), W(c.result));
        AnsiString a = c.text;
        ConvertCaseAnsiInPlace(a, c.mode);
        EXPECT_EQ(a, c.result);
        WideString w = W(c.text);
        ConvertCaseWideInPlace(w, c.mode);
        EXPECT_EQ(w, W(c.result));
    }
}

// Mode 3 on wide text passes each character through its Windows-1252 byte and back, so anything
// outside that code page ends up as exactly one space per character.
TEST_F(TextTools, WideFoldingGoesThroughWindows1252) {
    struct Case {
        WideString text, result;
    } cases[] = {
        {u"\u0416ana", u" ana"},   // no Windows-1252 byte: "?" then a space
        {u"x\U0001F600y", u"x y"}, // a surrogate pair is one character there
        {u"\u0160\u00E9", u" e"},  // S caron has a byte, but no fold
        {u"M\u00FCller?", u"Muller "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertCaseWide(c.text, 3), c.result);
}

// The expected image of all 256 bytes: ASCII maps to itself except '?', which becomes a space.
// Each byte listed in the rows maps to its letter, and every other byte from 128 up becomes a
// space. One string holding every byte checks the whole fold table in a single call.
TEST_F(TextTools, FoldAccentsEveryByte) {
    struct Row {
        char letter;
        std::vector<int> bytes;
    } rows[] = {
        {'A', {194, 196, 197}},
        {'C', {199}},
        {'E', {201, 202, 203}},
        {'I', {206, 207}},
        {'N', {209}},
        {'O', {212, 214}},
        {'U', {219, 220}},
        {'a', {224, 225, 226, 228, 229}},
        {'c', {231}},
        {'e', {232, 233, 234, 235}},
        {'i', {236, 237, 238, 239}},
        {'n', {241}},
        {'o', {242, 243, 244, 246}},
        {'u', {249, 250, 251, 252}},
    };
    std::string expected(256, ' ');
    for (int b = 0; b < 128; ++b)
        expected[static_cast<size_t>(b)] = static_cast<char>(b);
    // This is set after the ASCII identity loop so that it overrides it.
    expected['?'] = ' ';
    for (const auto& row : rows)
        for (int b : row.bytes)
            expected[static_cast<size_t>(b)] = row.letter;
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[static_cast<size_t>(b)] = static_cast<char>(b);
    FoldAccentsAnsiInPlace(all);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(all[static_cast<size_t>(b)], expected[static_cast<size_t>(b)]) << "byte " << b;
}

// Reversal works byte by byte or code unit by code unit. LastPosWide returns the 1-based start of
// the last match, or 0 for no match or an empty pattern. Overlaps count, so "aaaa" with "aa" gives
// 3. The blank splitters cut at the last space and drop it; with no space, the whole text is the
// before part.
TEST_F(TextTools, ReverseLastPosAndBlanks) {
    EXPECT_EQ(ReverseTextAnsi("ab\xE9"), "\xE9"
                                         "ba");
    EXPECT_EQ(ReverseTextWide(u"ab\u00E9"), u"\u00E9ba");
    EXPECT_EQ(ReverseTextAnsi(""), "");

    struct PosCase {
        WideString text, pattern;
        int32_t position;
    } positions[] = {
        {u"a.b.c", u".", 4}, {u"abc", u".", 0},   {u"", u".", 0},    {u"abc", u"", 0},
        {u"aaa", u"aa", 1},  {u"aaaa", u"aa", 3}, {u"x y", u" ", 2},
    };
    for (const auto& c : positions)
        EXPECT_EQ(LastPosWide(c.text, c.pattern), c.position);

    struct BlankCase {
        WideString text, before, after;
    } blanks[] = {
        {u"Anna Maria Muster", u"Anna Maria", u"Muster"},
        {u"Muster", u"Muster", u""},
        {u"", u"", u""},
        {u"Muster ", u"Muster", u""},
        {u" Muster", u"", u"Muster"},
    };
    for (const auto& c : blanks) {
        EXPECT_EQ(TextBeforeLastBlank(c.text), c.before);
        EXPECT_EQ(TextAfterLastBlank(c.text), c.after);
    }
}

// Only the listed words and letters match. An empty text, a leading space or an unlisted letter
// matches neither sex.
TEST_F(TextTools, SexTexts) {
    struct Case {
        WideString text;
        bool male, female;
    } cases[] = {
        {u"Herren", true, false}, {u"M", true, false},       {u"men", true, false},
        {u"Damen", false, true},  {u"F", false, true},       {u"W", false, true},
        {u"Ladies", false, true}, {u"", false, false},       {u"X", false, false},
        {u" M", false, false},    {u"\u00C9", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsMaleText(c.text), c.male);
        EXPECT_EQ(IsFemaleText(c.text), c.female);
    }
}

// Round trips for one- to four-byte sequences; the four-byte case comes from a surrogate pair in
// the wide string.
TEST_F(TextTools, Utf8) {
    struct Case {
        WideString wide;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    }
    // A lone surrogate survives the round trip; bad bytes decode to U+FFFD.
    WideString lone(1, u'\xD800');
    EXPECT_EQ(Utf8ToWide(WideToUtf8(lone)), lone);
    // The stray 0xFF and the 0xC3 cut off at the end each decode to one U+FFFD.
    EXPECT_EQ(Utf8ToWide("a\xFF"
                         "b\xC3"),
              u"a\uFFFDb\uFFFD");
}
