/*
 * Shared machinery for list importers: reading list files under a size limit through a replaceable
 * reader, building file names from patterns, and parsing fields, numbers and dates out of list
 * text. TListImportFrame ties one progress box to one transaction that empties and then refills
 * the competitors table. A typical import calls BeginFromFile (existence check, box, read,
 * BeginRefill), then Add and Step for each record, then Finish, which commits, closes the box and
 * reports unread dates. Refuse and the destructor roll back a refill that was not committed, so an
 * aborted import leaves the table's previous records in place. Every read goes through the one
 * function-local reader.
 */
#include "import/importframe.h"

#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dbcompetitorsimport.h"
#include "event/parameters.h"
#include "import/listcatalogue.h"
#include "platform/core/files.h"
#include "platform/core/textfile.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// The reader is a function-local static, built on first use, so SetListFileReader works even
// before any read. An empty std::function means the file system is read.
TListFileReader& Reader() {
    static TListFileReader reader;
    return reader;
}

// Replaces every occurrence of the placeholder in one pass from the left, so
// that a path holding the placeholder itself is shown as it is.
WideString ReplaceEach(std::u16string_view text, std::u16string_view placeholder,
                       std::u16string_view value) {
    WideString out;
    size_t from = 0;
    for (size_t at; (at = text.find(placeholder, from)) != text.npos;
         from = at + placeholder.size())
        out.append(text.substr(from, at - from)).append(value);
    // For example, text "a%sb" with placeholder "%s" and value "X%s" gives "aX%sb". Only the input
    // is scanned, so the inserted value is never searched again.
    return out.append(text.substr(from));
}

// The magnitude is taken in int64_t, so negating INT_MIN cannot overflow. The width counts digits
// only and the sign comes in front of the zeros: Padded(-7, 3) gives "-007".
WideString Padded(int n, size_t width) {
    WideString digits = DecimalWide(n < 0 ? -int64_t(n) : n);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), u'0');
    return n < 0 ? u"-" + digits : digits;
}

} // namespace

// ---------------------------------------------------------------------------
// Files

TListFileReader SetListFileReader(TListFileReader reader) {
    // std::exchange hands back the previous reader, so a test can put it back when it is done.
    return std::exchange(Reader(), std::move(reader));
}

bool ReadListFileBytes(const WideString& path, std::string& bytes) {
    bytes.clear();
    const int64_t size = platform::FileSize(path);
    // The size is checked before reading, so a file over the limit is never loaded. A size of zero
    // or below is refused here as well.
    if (size <= 0 || size > kMaxListFileBytes)
        return false;
    const bool read = Reader() ? Reader()(path, bytes) : platform::ReadWholeFile(path, bytes);
    // The size is checked again after the read, because a reader set with SetListFileReader may
    // return any number of bytes.
    if (read && !bytes.empty() && static_cast<int64_t>(bytes.size()) <= kMaxListFileBytes)
        return true;
    // The bytes are cleared on failure, so a caller never sees a partial file.
    bytes.clear();
    return false;
}

bool ReadListFileLines(const WideString& path, std::vector<WideString>& lines) {
    lines.clear();
    std::string bytes;
    if (!ReadListFileBytes(path, bytes))
        return false;
    lines = platform::DecodeTextFile(bytes).lines;
    return true;
}

bool ReadListFileAnsiLines(const WideString& path, std::vector<AnsiString>& lines) {
    lines.clear();
    std::vector<WideString> wide;
    if (!ReadListFileLines(path, wide))
        return false;
    lines.reserve(wide.size());
    for (const WideString& line : wide)
        lines.push_back(platform::WideToAnsi(line));
    return true;
}

WideString FormatListFileName(std::u16string_view pattern, std::initializer_list<int> numbers,
                              std::u16string_view text) {
    WideString name;
    auto number = numbers.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A '%' at the very end of the pattern has no placeholder after it and is copied as it is.
        if (pattern[i] == u'%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == u's') {
                name += text;
                ++i;
                continue;
            }
            // After '%', any digits make the width. Only a following 'd' makes a number
            // placeholder; anything else, such as "%x", copies the '%' and scanning goes on from
            // the next character.
            size_t j = i + 1;
            size_t width = 0;
            while (j < pattern.size() && pattern[j] >= u'0' && pattern[j] <= u'9')
                width = width * 10 + (pattern[j++] - u'0');
            // A width above 20 is not treated as a placeholder, which caps the zero padding.
            if (j < pattern.size() && pattern[j] == u'd' && width <= 20) {
                const int value = numbers.size() == 0 ? 0 : *number;
                // The iterator moves only while it is not on the last number, so the last one
                // repeats. "%d_%d_%d" with {4, 9} gives "4_9_9", and an empty list gives 0 for
                // each placeholder.
                if (numbers.size() != 0 && number + 1 != numbers.end())
                    ++number;
                name += Padded(value, width);
                i = j;
                continue;
            }
        }
        name += pattern[i];
    }
    return name;
}

WideString ResolveListFile(const WideString& path) {
    // The exact name is tried first, so the case-insensitive search runs only when it is needed.
    if (FileExistsWide(path))
        return path;
    const WideString found = FindFileIgnoringCase(path);
    return found.empty() ? path : found;
}

// ---------------------------------------------------------------------------
// Messages

void ShowMissingListFile(const WideString& paths, bool warning) {
    // The path is put in with ReplaceEach rather than a formatting function, so a '%' in a path
    // stays plain text.
    const WideString text = ReplaceEach(
        GetMessageText("CommonSki", "ImportError01",
                       u"Le fichier %s n'existe pas. (T\u00E9l\u00E9charger la liste ou "
                       u"s\u00E9lectionner le bon dossier)"),
        u"%s", paths);
    if (warning)
        MsgWarning(text);
    else
        MsgError(text);
}

void ShowListFileRefused(const WideString& path) {
    MsgError(GetMessageText("CommonSki", "ImportError05", u"Importation impossible") + u"\r\n" +
             path);
}

// ---------------------------------------------------------------------------
// Fields and values

WideString ListField(std::u16string_view line, int n, std::u16string_view separator) {
    return GetSeparatedFieldWide(line, n, separator, u"", true);
}

AnsiString ListFieldAnsi(std::string_view line, int n, std::string_view separator) {
    return GetSeparatedFieldAnsi(line, n, separator, "", true);
}

int ListInt(std::u16string_view text) { return StrToIntDef(text, 0); }

int DigitsInt(std::u16string_view text) {
    return StrToIntDef(KeepDigitsAnsi(platform::WideToAnsi(text)), 0);
}

int ScaledRoundHalfUp(std::string_view input, int decimals) {
    // The clamp keeps unit at most 10^7 and the digit loop at most seven rounds.
    decimals = std::clamp(decimals, 0, 6);
    std::string_view text = input;
    // Only spaces are trimmed, not tabs.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const TDecimalTextParts parts = SplitDecimalText(text, false);
    const bool negative = parts.negative;
    const int64_t whole = parts.whole;
    const AnsiString& group = parts.decimals;

    // The decimal group: its digits follow the mark, one place further right
    // when the group carries a sign, and a "-" there subtracts them.
    int groupSign = 0;
    std::string digits;
    const bool signedGroup = !group.empty() && (group[0] == '+' || group[0] == '-');
    const std::string_view unsignedGroup = std::string_view(group).substr(signedGroup ? 1 : 0);
    // A decimal group holding anything but digits after its sign counts as no decimals. groupSign
    // then stays 0 and the fraction adds nothing.
    if (!unsignedGroup.empty() &&
        unsignedGroup.find_first_not_of("0123456789") == std::string_view::npos) {
        groupSign = group[0] == '-' ? -1 : 1;
        digits = (signedGroup ? "0" : "") + std::string(unsignedGroup);
    }

    // The magnitude in units of 10^-(decimals + 1): an integer part and
    // whether a non-zero rest of a unit follows (only the rounding of an
    // exact half depends on it).
    const size_t keep = static_cast<size_t>(decimals) + 1;
    int64_t unit = 1;
    int64_t kept = 0;
    // With "1.005" and 2 decimals, keep is 3: unit becomes 1000, and kept reads the digits "005"
    // as 5.
    for (size_t i = 0; i < keep; ++i) {
        unit *= 10;
        kept = kept * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    }
    // rest is true when any non-zero digit lies beyond the kept ones, for example the 1 in "2.51"
    // with 0 decimals.
    bool rest = digits.size() > keep && digits.find_first_not_of('0', keep) != std::string::npos;
    const int64_t wholeUnits = whole * unit;
    int64_t units = 0;
    // groupSign 0 means there is no valid group: digits is empty, kept is 0, and units is just the
    // whole part scaled.
    if (groupSign >= 0) {
        units = wholeUnits + kept;
    } else if (wholeUnits > kept || (wholeUnits == kept && !rest)) {
        // whole - 0.0ddd..., borrowing one unit for a rest.
        units = wholeUnits - kept - (rest ? 1 : 0);
    } else {
        units = kept - wholeUnits;
    }

    // The last kept digit decides the rounding. For example, "1.005" gives units 1005, then
    // truncated 100 and last 5, so the result is 101.
    const int64_t truncated = units / 10;
    const int64_t last = units % 10;
    int64_t result = 0;
    // A negative value rounds its magnitude up only past an exact half. "-2.5" with 0 decimals
    // gives units 25 and result -2, while "-2.51" has rest set and gives -3. A zero with no rest
    // is handled as a non-negative value.
    if (!negative || (units == 0 && !rest))
        result = truncated + (last >= 5 ? 1 : 0);
    else
        result = -(truncated + ((last > 5 || (last == 5 && rest)) ? 1 : 0));
    // The result is clamped to the 32-bit range instead of being truncated.
    return static_cast<int>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

int PointsHundredths(std::string_view text) { return ScaledRoundHalfUp(text, 2); }

int PointsHundredths(std::u16string_view text) {
    return PointsHundredths(platform::WideToAnsi(text));
}

WideString SexCode(std::u16string_view text) {
    // The female test comes first, so a text that both tests accept gives "2".
    if (IsFemaleText(text))
        return u"2";
    return IsMaleText(text) ? u"1" : u"0";
}

// substr shortens the length to the text, so a text shorter than four characters is returned
// whole.
WideString BirthYearText(std::u16string_view text) { return WideString(text.substr(0, 4)); }

int DateDaysAt(std::u16string_view text, int yearAt, int monthAt, int dayAt) {
    auto part = [&](int at, size_t length) {
        // Positions are 1-based. A position of 0 or below wraps to a huge offset and gives part 0,
        // like a position past the end. For example, "20270630" with positions 1, 5 and 7 gives
        // 2027, 6 and 30.
        const size_t from = static_cast<size_t>(at - 1);
        return from < text.size() ? ListInt(text.substr(from, length)) : 0;
    };
    return EncodeDateDays(part(yearAt, 4), part(monthAt, 2), part(dayAt, 2));
}

namespace {

// The digits at the front of the text, at least one and at most maxDigits,
// taken off it; -1 when there are none or more.
int TakeNumber(std::u16string_view& text, size_t maxDigits) {
    // The text is shortened only on success. For example, "12345" with at most 4 digits gives -1
    // and leaves the text as it was.
    size_t n = 0;
    int value = 0;
    while (n < text.size() && text[n] >= u'0' && text[n] <= u'9') {
        if (++n > maxDigits)
            return -1;
        value = value * 10 + (text[n - 1] - u'0');
    }
    if (n == 0)
        return -1;
    text.remove_prefix(n);
    return value;
}

bool TakeSeparator(std::u16string_view& text, char16_t separator) {
    if (text.empty() || text.front() != separator)
        return false;
    text.remove_prefix(1);
    return true;
}

// An XML time zone as it follows a date: "Z", or a sign and hours and
// minutes of two digits each, from -14:00 to +14:00.
bool IsXmlTimeZone(std::u16string_view zone) {
    if (zone == u"Z")
        return true;
    auto digit = [&](size_t i) { return zone[i] >= u'0' && zone[i] <= u'9'; };
    // The size test comes first, so the digit checks only ever index a six-character zone.
    if (zone.size() != 6 || (zone[0] != u'+' && zone[0] != u'-') || !digit(1) || !digit(2) ||
        zone[3] != u':' || !digit(4) || !digit(5))
        return false;
    const int hours = (zone[1] - u'0') * 10 + (zone[2] - u'0');
    const int minutes = (zone[4] - u'0') * 10 + (zone[5] - u'0');
    // Hours 14 are accepted only with minutes 00.
    return minutes < 60 && (hours < 14 || (hours == 14 && minutes == 0));
}

} // namespace

int ListDateDays(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    // The year first: four digits, then "-" or "/" between the parts.
    std::u16string_view rest = text;
    const size_t yearDigits = rest.find_first_not_of(u"0123456789");
    // find_first_not_of returns npos for a text made only of digits, so rest[4] is read only when
    // a non-digit really stands at index 4.
    if (yearDigits == 4 && (rest[4] == u'-' || rest[4] == u'/')) {
        const char16_t separator = rest[4];
        // The year cannot fail here, because exactly four digits were just counted.
        const int year = TakeNumber(rest, 4);
        if (!TakeSeparator(rest, separator))
            return 0;
        const int month = TakeNumber(rest, 2);
        if (month < 0 || !TakeSeparator(rest, separator))
            return 0;
        const int day = TakeNumber(rest, 2);
        // After the day: nothing, a time (not read), or the zone of an XML
        // date; the day is the one written, whatever the zone.
        const bool tail = rest.empty() || rest.front() == u'T' || rest.front() == u' ' ||
                          (separator == u'-' && IsXmlTimeZone(rest));
        if (day < 0 || !tail)
            return 0;
        return EncodeDateDays(year, month, day);
    }
    // The day first, with dots.
    rest = text;
    // A year-first text with dots, such as "2027.06.30", ends up here and fails, because "2027"
    // has more than two digits.
    const int day = TakeNumber(rest, 2);
    if (day < 0 || !TakeSeparator(rest, u'.'))
        return 0;
    const int month = TakeNumber(rest, 2);
    if (month < 0 || !TakeSeparator(rest, u'.'))
        return 0;
    const size_t yearEnd = rest.find_first_not_of(u"0123456789");
    // The year must be exactly four digits, followed by the end or a blank. For example, "1.7.2027
    // 10:00" leaves "2027 10:00", so yearEnd is 4 and the blank passes.
    if ((yearEnd == std::u16string_view::npos ? rest.size() : yearEnd) != 4 ||
        (yearEnd != std::u16string_view::npos && rest[yearEnd] != u' '))
        return 0;
    return EncodeDateDays(TakeNumber(rest, 4), month, day);
}

// ---------------------------------------------------------------------------
// The frame

TListImportFrame::TListImportFrame(TDbCompetitorsImport& table, int listNumber, int edition,
                                   const WideString& folder)
    : table_(table), listNumber_(listNumber), edition_(edition), folder_(folder),
      maxPoints_(table.Context()->GetMaxPoints()) {}

TListImportFrame::~TListImportFrame() {
    // A destructor must not throw, so any failure of the rollback is swallowed.
    if (refilling_) {
        try {
            refill_.Rollback();
        } catch (...) {
            // The connection refused even the rollback; SQLite undoes the
            // transaction when the connection closes.
        }
    }
    // The box is closed after the rollback, even when no refill was begun.
    CloseProgress();
}

TParameters& TListImportFrame::Context() { return *table_.Context(); }

WideString TListImportFrame::ListFile(std::u16string_view pattern) const {
    // With no numbers given, every number placeholder takes the edition.
    return ListFile(pattern, {edition_});
}

WideString TListImportFrame::ListFile(std::u16string_view pattern,
                                      std::initializer_list<int> numbers,
                                      std::u16string_view text) const {
    // folder_ is joined with no separator added, so it must carry its own trailing one.
    return ResolveListFile(folder_ + FormatListFileName(pattern, numbers, text));
}

bool TListImportFrame::CheckFilesExist(const std::vector<WideString>& paths) {
    // The paths are checked as given and not resolved again, so callers pass what ListFile
    // returned. The check stops at the first missing file.
    for (const WideString& path : paths)
        if (!FileExistsWide(path)) {
            ShowMissingListFile(path, false);
            return false;
        }
    return true;
}

WideString TListImportFrame::ListTitle() const {
    bool numbered = true;
    return ImportListTitle(listNumber_, edition_, numbered, false,
                           TListTitleContext::Of(*table_.Context()));
}

WideString TListImportFrame::ImportCaption() const {
    return GetCommonMessageText(141, u"Importation") + u" - " + ListTitle();
}

void TListImportFrame::OpenProgress(int step) {
    // A step of 0 or below becomes 1, so Step never takes a modulo by zero.
    step_ = step > 0 ? step : 1;
    progress_ = MakeImportProgress();
    progressOpen_ = true;
    progress_->SetCaption(ImportCaption());
    progress_->Show();
    progress_->SetPosition(0);
}

void TListImportFrame::SetMax(int max) {
    // max_ is kept even without a box, for Commit to jump to.
    max_ = max;
    if (progressOpen_)
        progress_->SetMax(max);
}

void TListImportFrame::Step(int line) {
    if (progressOpen_ && line % step_ == 0)
        progress_->SetPosition(line);
}

void TListImportFrame::CloseProgress() {
    if (!progressOpen_)
        return;
    // The flag is cleared before Close, so a later call, such as the destructor's after Finish,
    // does nothing.
    progressOpen_ = false;
    progress_->Close();
}

bool TListImportFrame::Refuse(const WideString& path) {
    if (refilling_) {
        // The flag is cleared before the rollback, so if Rollback throws, the destructor does not
        // try it a second time.
        refilling_ = false;
        refill_.Rollback();
    }
    CloseProgress();
    ShowListFileRefused(path);
    return false;
}

bool TListImportFrame::ReadLines(const WideString& path, std::vector<WideString>& lines) {
    // Refuse runs only when the read failed, and it answers false.
    return ReadListFileLines(path, lines) || Refuse(path);
}

bool TListImportFrame::ReadAnsiLines(const WideString& path, std::vector<AnsiString>& lines) {
    return ReadListFileAnsiLines(path, lines) || Refuse(path);
}

void TListImportFrame::BeginRefill() {
    // The transaction begins before DeleteAll, and refilling_ is set before it too, so even a
    // deletion that throws is rolled back by the destructor.
    refill_.Begin(&table_);
    refilling_ = true;
    table_.DeleteAll();
}

bool TListImportFrame::BeginRefillFrom(const WideString& path, std::vector<WideString>& lines) {
    // The file is read before BeginRefill, so a refused file leaves the table untouched and no
    // transaction begun.
    if (!ReadLines(path, lines))
        return false;
    SetMax(static_cast<int>(lines.size()));
    BeginRefill();
    return true;
}

bool TListImportFrame::BeginRefillFromAnsi(const std::vector<WideString>& paths,
                                           std::vector<AnsiString>& lines) {
    lines.clear();
    std::vector<AnsiString> more;
    // Every file is read before the refill begins, so any refused file stops the import with the
    // table intact. more is cleared by each read.
    for (const WideString& path : paths) {
        if (!ReadAnsiLines(path, more))
            return false;
        lines.insert(lines.end(), more.begin(), more.end());
    }
    SetMax(static_cast<int>(lines.size()));
    BeginRefill();
    return true;
}

bool TListImportFrame::BeginFromFile(const WideString& path, std::vector<WideString>& lines,
                                     int step) {
    // The check comes before OpenProgress, so a missing file shows no box.
    if (!CheckFilesExist({path}))
        return false;
    OpenProgress(step);
    return BeginRefillFrom(path, lines);
}

bool TListImportFrame::BeginFromAnsiFile(const WideString& path, std::vector<AnsiString>& lines,
                                         int step) {
    if (!CheckFilesExist({path}))
        return false;
    OpenProgress(step);
    return BeginRefillFromAnsi({path}, lines);
}

void TListImportFrame::Add(const TQXFieldTextMap& record) { table_.AddRecord(record, 0); }

void TListImportFrame::Commit() {
    // Commit does nothing when no refill is open, so Finish may follow an explicit Commit.
    if (!refilling_)
        return;
    if (progressOpen_)
        progress_->SetPosition(max_);
    refill_.Commit();
    refilling_ = false;
}

int TListImportFrame::Finish() {
    Commit();
    CloseProgress();
    // The count goes in through ReplaceEach, in place of the "%d" of the message text.
    if (unreadDates_ > 0)
        MsgWarning(ReplaceEach(GetMessageText("CommonSki", "ImportUnreadDates",
                                              u"Dates illisibles, laiss\u00E9es vides : %d"),
                               u"%d", DecimalWide(unreadDates_)));
    return 1;
}
