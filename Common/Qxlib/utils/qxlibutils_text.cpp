/*
 * Implements the narrow (Windows-1252) and wide (UTF-16) text tools as templates in an unnamed
 * namespace, instantiated once for char and once for char16_t. The exported Ansi and Wide
 * functions are thin wrappers, and each InPlace form assigns the result of its returning twin back
 * to the caller's text. Replace-all and remove both run through ReplaceRepeatedly, which rescans
 * from the start after each change in a single pass and gives up once RunawayLimit is passed. Case
 * modes 0 to 3 share one switch per width, and the wide accent fold goes through a Windows-1252
 * copy and back.
 */
#include "Common/Qxlib/utils/qxlibutils_text.h"

#include "platform/core/casemap.h"
#include "platform/core/collation.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <type_traits>

namespace {

template <typename C> using View = std::basic_string_view<C>;
template <typename C> using Text = std::basic_string<C>;

// The only blank these tools know; each template casts it to C, so the narrow and wide twins
// search for the same space.
constexpr char16_t kSpace = u' ';

template <typename C> Text<C> TrimLeft(View<C> text) {
    // An empty or all-blank text has no non-blank character, so npos gives the empty result rather
    // than a cut.
    size_t first = text.find_first_not_of(C(kSpace));
    return first == View<C>::npos ? Text<C>() : Text<C>(text.substr(first));
}

template <typename C> Text<C> TrimRight(View<C> text) {
    // Keeps up to and including the last non-blank: "ab  " has last = 1, so substr(0, 2) gives
    // "ab".
    size_t last = text.find_last_not_of(C(kSpace));
    return last == View<C>::npos ? Text<C>() : Text<C>(text.substr(0, last + 1));
}

template <typename C> Text<C> RemoveBlanks(View<C> text) {
    Text<C> out;
    // Reserving the full size means one allocation, however many blanks are dropped.
    out.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](C c) { return c != C(kSpace); });
    return out;
}

// Room that a run of replacements may take before it counts as runaway: far
// more than replacing each occurrence of the text once can give, so that only a
// replacement that keeps forming new occurrences from its own output reaches
// it.
size_t RunawayLimit(size_t textSize, size_t replacementSize) {
    constexpr size_t kMax = std::numeric_limits<size_t>::max();
    constexpr size_t kSlack = size_t{1} << 20;
    // Guards the product against wrapping: when (textSize + 1) * (replacementSize + 1) + kSlack
    // would not fit in size_t, the limit is the largest size, which no string reaches.
    if (replacementSize + 1 > (kMax - kSlack) / (textSize + 1))
        return kMax;
    // Example: a 3-unit text and a 4-unit replacement give 4 * 5 + 1048576 = 1048596 units.
    return (textSize + 1) * (replacementSize + 1) + kSlack;
}

// Replaces the first occurrence of the pattern, then searches again from the
// start of the changed text, until no occurrence is left. Computed in one pass:
// characters move from a stack of pending input to the output, which never
// holds an occurrence; when the output ends with the pattern, that is the first
// occurrence of the whole text, so it leaves the output and the replacement goes
// back on the pending stack, to be searched with what precedes and follows it.
// Answers false, with the output unspecified, when the text runs away.
template <typename C>
bool ReplaceRepeatedly(View<C> text, View<C> pattern, View<C> replacement, Text<C>& out) {
    // The pattern must be non-empty: both callers return early for an empty one, and
    // pattern.back() below needs a character.
    const size_t m = pattern.size();
    const size_t limit = RunawayLimit(text.size(), replacement.size());
    // The input is stored reversed so that back() is the next character to read and pop_back()
    // consumes it cheaply; a replacement is pushed reversed the same way, so it is read next and
    // in order.
    Text<C> pending(text.rbegin(), text.rend());
    out.clear();
    out.reserve(text.size());
    while (!pending.empty()) {
        out.push_back(pending.back());
        pending.pop_back();
        // Before the push the output held no occurrence, so a new one can only end at the
        // character just added; comparing the last unit first skips most substring compares.
        if (out.size() < m || out.back() != pattern.back() ||
            View<C>(out).substr(out.size() - m) != pattern)
            continue;
        // Trace for "aabb" with "ab" removed: the output grows to "aab" and drops "ab", leaving
        // "a"; the next "b" forms "ab" again, which goes too, so the result is empty.
        out.resize(out.size() - m);
        pending.append(replacement.rbegin(), replacement.rend());
        // Counts the output and the pending stack together, since a growing replacement swells the
        // stack before anything reaches the output.
        if (out.size() + pending.size() > limit)
            return false;
    }
    return true;
}

template <typename C> Text<C> RemoveText(View<C> text, View<C> pattern) {
    Text<C> out;
    // An empty pattern leaves the text as it was. With an empty replacement each step shrinks the
    // total by the pattern's length, so the runaway check cannot fail here.
    if (pattern.empty() || !ReplaceRepeatedly(text, pattern, View<C>(), out))
        return Text<C>(text);
    return out;
}

// Narrow equality goes through the locale collation, so texts that compare equal there without
// being byte-equal also leave the text unchanged.
bool SameText(std::string_view a, std::string_view b) { return platform::CompareAnsi(a, b) == 0; }
// Wide texts compare code unit by code unit.
bool SameText(std::u16string_view a, std::u16string_view b) { return a == b; }

template <typename C> Text<C> ReplaceAll(View<C> text, View<C> pattern, View<C> replacement) {
    if (pattern.empty() || SameText(pattern, replacement))
        return Text<C>(text);
    if (replacement.empty())
        return RemoveText(text, pattern);
    Text<C> out;
    // A replacement that holds the pattern would form a new occurrence at every step, so it is
    // refused before any work.
    if (replacement.find(pattern) != View<C>::npos ||
        !ReplaceRepeatedly(text, pattern, replacement, out))
        return Text<C>(text);
    return out;
}

template <typename C> Text<C> ReplaceFirst(View<C> text, View<C> pattern, View<C> replacement) {
    // An empty pattern counts as not found; otherwise only the first occurrence is cut out and the
    // rest is copied unchanged, with no rescan.
    size_t at = pattern.empty() ? View<C>::npos : text.find(pattern);
    if (at == View<C>::npos)
        return Text<C>(text);
    Text<C> out(text.substr(0, at));
    out.append(replacement);
    out.append(text.substr(at + pattern.size()));
    return out;
}

template <typename C> Text<C> LeftText(View<C> text, int32_t n) {
    // A negative n keeps the whole text; substr also clamps an n beyond the length, so
    // LeftText("abc", 5) is "abc".
    if (n < 0)
        return Text<C>(text);
    return Text<C>(text.substr(0, static_cast<size_t>(n)));
}

// CR LF as a two-unit array for each character width, so one search serves both twins.
template <typename C> constexpr C kCrLf[] = {C('\r'), C('\n')};
template <typename C> View<C> CrLf() { return View<C>(kCrLf<C>, 2); }

template <typename C> int32_t CountLines(View<C> text) {
    if (text.empty())
        return 0;
    // Every non-empty text has a first line and each CR LF starts another: "a" CR LF "b" gives 2,
    // and "a" CR LF alone also gives 2, its second line empty.
    int32_t count = 1;
    for (size_t at = text.find(CrLf<C>()); at != View<C>::npos; at = text.find(CrLf<C>(), at + 2))
        ++count;
    return count;
}

template <typename C> Text<C> TextLine(View<C> text, int32_t n) {
    if (n < 1 || text.empty())
        return Text<C>();
    size_t start = 0;
    // Skips n - 1 line ends; running out of them before line n answers the empty text.
    for (int32_t k = 1; k < n; ++k) {
        size_t end = text.find(CrLf<C>(), start);
        if (end == View<C>::npos)
            return Text<C>();
        start = end + 2;
    }
    // For the last line find gives npos, and npos - start still exceeds what is left, so substr
    // takes the text up to its end.
    return Text<C>(text.substr(start, text.find(CrLf<C>(), start) - start));
}

template <typename C>
Text<C> SeparatedField(View<C> line, int32_t n, View<C> separator, View<C> quote, bool clean) {
    if (separator.empty() || n < 1)
        return Text<C>();
    // With clean set everything from the first CR on is dropped; find gives npos when there is
    // none, and substr(0, npos) keeps the whole line.
    if (clean)
        line = line.substr(0, line.find(C('\r')));
    // Each pass drops one field and its separator from the front of the view; a missing separator
    // means field n does not exist.
    for (int32_t k = 1; k < n; ++k) {
        size_t at = line.find(separator);
        if (at == View<C>::npos)
            return Text<C>();
        line.remove_prefix(at + separator.size());
    }
    // The field runs to the next separator or the line's end: for x|'y'|z with separator "|", n =
    // 2 and quote "'" it is 'y', then y once the quotes are removed.
    View<C> field = line.substr(0, line.find(separator));
    if (!quote.empty()) {
        if (field.starts_with(quote))
            field.remove_prefix(quote.size());
        if (field.ends_with(quote))
            field.remove_suffix(quote.size());
    }
    // The trim runs on the field after its quotes are removed.
    return clean ? TrimRight(field) : Text<C>(field);
}

template <typename C> Text<C> Reverse(View<C> text) { return Text<C>(text.rbegin(), text.rend()); }

// The Windows-1252 bytes of 192 and more that fold to a letter; 0 for those
// that become a space.
constexpr std::array<char, 64> kFoldHigh = {
    0,   0,   'A', 0,   'A', 'A', 0,   'C', // C0..C7
    0,   'E', 'E', 'E', 0,   0,   'I', 'I', // C8..CF
    0,   'N', 0,   0,   'O', 0,   'O', 0,   // D0..D7
    0,   0,   0,   'U', 'U', 0,   0,   0,   // D8..DF
    'a', 'a', 'a', 0,   'a', 'a', 0,   'c', // E0..E7
    'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i', // E8..EF
    0,   'n', 'o', 'o', 'o', 0,   'o', 0,   // F0..F7
    0,   'u', 'u', 'u', 'u', 0,   0,   0,   // F8..FF
};

// Bytes below 128 other than '?' pass through unchanged; bytes 128 to 191 become a space; from 192
// on, the table entry at c - 0xC0 is used, and a 0 entry gives a space.
char FoldByte(unsigned char c) {
    if (c == '?')
        return ' ';
    if (c < 0x80)
        return static_cast<char>(c);
    if (c < 0xC0)
        return ' ';
    char folded = kFoldHigh[c - 0xC0];
    return folded ? folded : ' ';
}

// The characters after which the next character is capitalised.
bool ArmsCapital(char16_t c) { return c == u' ' || c == u'.' || c == u'-'; }

// Mode 1 on a lower-cased text: capitals at the start and after a space, "."
// or "-"; any other character, a digit too, disarms the rule.
template <typename C, typename Upper> void CapitaliseWords(Text<C>& text, Upper upper) {
    // Armed at the start so the first character of the text is capitalised.
    bool armed = true;
    for (C& c : text) {
        // The unsigned cast keeps a narrow byte's value in 0..255 instead of sign-extending it.
        char16_t unit = static_cast<std::make_unsigned_t<C>>(c);
        if (ArmsCapital(unit)) {
            armed = true;
        } else if (armed) {
            // Example "3rd place": '3' goes through upper (no change) and disarms, 'r' and 'd'
            // stay lower, the space arms, and 'p' becomes 'P'.
            c = upper(c);
            armed = false;
        }
    }
}

char UpperNarrow(char c) {
    // The byte goes through unsigned char so that a byte of 128 or more reaches the platform
    // casing as its code, not as a negative value.
    return static_cast<char>(platform::UpperAnsiChar(static_cast<unsigned char>(c)));
}

bool StartsWithOneOf(std::u16string_view text, std::u16string_view initials) {
    // Only the first code unit counts, lowered so that an upper-case and a lower-case initial both
    // match.
    return !text.empty() &&
           initials.find(platform::LowerUnit(text.front())) != std::u16string_view::npos;
}

} // namespace

AnsiString TrimLeftBlanksAnsi(std::string_view text) { return TrimLeft(text); }
WideString TrimLeftBlanksWide(std::u16string_view text) { return TrimLeft(text); }
// Each InPlace form builds the new text from a view of the old one, then assigns it to the
// caller's text.
void TrimLeftBlanksAnsiInPlace(AnsiString& text) { text = TrimLeftBlanksAnsi(text); }
void TrimLeftBlanksWideInPlace(WideString& text) { text = TrimLeftBlanksWide(text); }
AnsiString TrimRightBlanksAnsi(std::string_view text) { return TrimRight(text); }
WideString TrimRightBlanksWide(std::u16string_view text) { return TrimRight(text); }
void TrimRightBlanksAnsiInPlace(AnsiString& text) { text = TrimRightBlanksAnsi(text); }
void TrimRightBlanksWideInPlace(WideString& text) { text = TrimRightBlanksWide(text); }
AnsiString RemoveBlanksAnsi(std::string_view text) { return RemoveBlanks(text); }
WideString RemoveBlanksWide(std::u16string_view text) { return RemoveBlanks(text); }
void RemoveBlanksAnsiInPlace(AnsiString& text) { text = RemoveBlanksAnsi(text); }
void RemoveBlanksWideInPlace(WideString& text) { text = RemoveBlanksWide(text); }

AnsiString RemoveTextAnsi(std::string_view text, std::string_view pattern) {
    return RemoveText(text, pattern);
}
WideString RemoveTextWide(std::u16string_view text, std::u16string_view pattern) {
    return RemoveText(text, pattern);
}
void RemoveTextAnsiInPlace(AnsiString& text, std::string_view pattern) {
    text = RemoveTextAnsi(text, pattern);
}
void RemoveTextWideInPlace(WideString& text, std::u16string_view pattern) {
    text = RemoveTextWide(text, pattern);
}

AnsiString KeepCharsAnsi(std::string_view text, std::string_view set) {
    // times[c] counts how often byte c occurs in the set, so each text byte is written that many
    // times, none when the set lacks it: "aba" with set "aa" gives "aaaa".
    std::array<int, 256> times{};
    for (unsigned char c : set)
        ++times[c];
    AnsiString out;
    for (unsigned char c : text)
        out.append(static_cast<size_t>(times[c]), static_cast<char>(c));
    return out;
}

WideString RemoveCharsWide(std::u16string_view text, std::string_view set) {
    // The narrow set is widened first, so it is compared with the wide text in the same character
    // form.
    WideString units = platform::AnsiToWide(set);
    WideString out;
    out.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [&](char16_t c) { return units.find(c) == WideString::npos; });
    return out;
}

AnsiString StringReplaceAllAnsi(std::string_view text, std::string_view pattern,
                                std::string_view replacement) {
    return ReplaceAll(text, pattern, replacement);
}
WideString StringReplaceAllWide(std::u16string_view text, std::u16string_view pattern,
                                std::u16string_view replacement) {
    return ReplaceAll(text, pattern, replacement);
}
void StringReplaceAllAnsiInPlace(AnsiString& text, std::string_view pattern,
                                 std::string_view replacement) {
    text = StringReplaceAllAnsi(text, pattern, replacement);
}
void StringReplaceAllWideInPlace(WideString& text, std::u16string_view pattern,
                                 std::u16string_view replacement) {
    text = StringReplaceAllWide(text, pattern, replacement);
}

AnsiString StringReplaceFirstAnsi(std::string_view text, std::string_view pattern,
                                  std::string_view replacement) {
    return ReplaceFirst(text, pattern, replacement);
}
WideString StringReplaceFirstWide(std::u16string_view text, std::u16string_view pattern,
                                  std::u16string_view replacement) {
    return ReplaceFirst(text, pattern, replacement);
}

AnsiString LeftTextAnsi(std::string_view text, int32_t n) { return LeftText(text, n); }
WideString LeftTextWide(std::u16string_view text, int32_t n) { return LeftText(text, n); }
void TruncateTextWideInPlace(WideString& text, int32_t n) { text = LeftTextWide(text, n); }

int32_t CountTextLinesAnsi(std::string_view text) { return CountLines(text); }
int32_t CountTextLinesWide(std::u16string_view text) { return CountLines(text); }
AnsiString GetTextLineAnsi(std::string_view text, int32_t n) { return TextLine(text, n); }
WideString GetTextLineWide(std::u16string_view text, int32_t n) { return TextLine(text, n); }

AnsiString GetSeparatedFieldAnsi(std::string_view line, int32_t n, std::string_view separator,
                                 std::string_view quote, bool clean) {
    return SeparatedField(line, n, separator, quote, clean);
}
WideString GetSeparatedFieldWide(std::u16string_view line, int32_t n, std::u16string_view separator,
                                 std::u16string_view quote, bool clean) {
    return SeparatedField(line, n, separator, quote, clean);
}

AnsiString LowerCaseAnsi(std::string_view text) { return platform::LowerAnsi(text); }
WideString LowerCaseWide(std::u16string_view text) { return platform::LowerWide(text); }
AnsiString UpperCaseAnsi(std::string_view text) { return platform::UpperAnsi(text); }
WideString UpperCaseWide(std::u16string_view text) { return platform::UpperWide(text); }

// Modes outside 0..3 fall to default and leave the text untouched.
void ConvertCaseAnsiInPlace(AnsiString& text, int mode) {
    switch (mode) {
    case 0:
        text = LowerCaseAnsi(text);
        break;
    case 1:
        // Lowered before capitalising so that only the first letter of each word ends upper case:
        // "JEAN-PIERRE" gives "Jean-Pierre".
        text = LowerCaseAnsi(text);
        CapitaliseWords(text, UpperNarrow);
        break;
    case 2:
        text = UpperCaseAnsi(text);
        break;
    case 3:
        FoldAccentsAnsiInPlace(text);
        break;
    default:
        break;
    }
}

void ConvertCaseWideInPlace(WideString& text, int mode) {
    switch (mode) {
    case 0:
        text = LowerCaseWide(text);
        break;
    case 1:
        text = LowerCaseWide(text);
        CapitaliseWords(text, platform::UpperUnit);
        break;
    case 2:
        text = UpperCaseWide(text);
        break;
    case 3: {
        // There is no wide fold: the text is narrowed to Windows-1252, folded there and widened
        // back, so the result holds only what Windows-1252 could carry.
        AnsiString narrow = platform::WideToAnsi(text);
        FoldAccentsAnsiInPlace(narrow);
        text = platform::AnsiToWide(narrow);
        break;
    }
    default:
        break;
    }
}

AnsiString ConvertCaseAnsi(std::string_view text, int mode) {
    // The returning forms copy the text and run the InPlace switch on the copy.
    AnsiString out(text);
    ConvertCaseAnsiInPlace(out, mode);
    return out;
}

WideString ConvertCaseWide(std::u16string_view text, int mode) {
    WideString out(text);
    ConvertCaseWideInPlace(out, mode);
    return out;
}

void FoldAccentsAnsiInPlace(AnsiString& text) {
    // One byte in, one byte out, so the length never changes.
    for (char& c : text)
        c = FoldByte(static_cast<unsigned char>(c));
}

AnsiString ReverseTextAnsi(std::string_view text) { return Reverse(text); }
WideString ReverseTextWide(std::u16string_view text) { return Reverse(text); }

int32_t LastPosWide(std::u16string_view text, std::u16string_view pattern) {
    if (pattern.empty())
        return 0;
    size_t last = std::u16string_view::npos;
    // Each search resumes after the whole occurrence found, so occurrences never overlap: "aaa"
    // with "aa" finds only index 0 and answers 1.
    for (size_t at = text.find(pattern); at != std::u16string_view::npos;
         at = text.find(pattern, at + pattern.size()))
        last = at;
    // npos means none was found; otherwise the 0-based index becomes a 1-based position.
    return last == std::u16string_view::npos ? 0 : static_cast<int32_t>(last + 1);
}

WideString TextBeforeLastBlank(std::u16string_view text) {
    // rfind gives npos without a space, and substr(0, npos) is the whole text.
    return WideString(text.substr(0, text.rfind(kSpace)));
}

WideString TextAfterLastBlank(std::u16string_view text) {
    size_t at = text.rfind(kSpace);
    // The space itself belongs to neither part; a text ending in a space gives the empty text
    // after it.
    return at == std::u16string_view::npos ? WideString() : WideString(text.substr(at + 1));
}

// The two letter sets share no letter, so a text is never both male and female.
bool IsMaleText(std::u16string_view text) { return StartsWithOneOf(text, u"hm"); }
bool IsFemaleText(std::u16string_view text) { return StartsWithOneOf(text, u"dfwl"); }

// Plain UTF-8 transcoding, with no Windows-1252 step.
AnsiString WideToUtf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }
WideString Utf8ToWide(std::string_view text) { return platform::Utf8ToUtf16(text); }
