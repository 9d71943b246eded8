#pragma once
// The steps that every list importer shares: the names of the list's files,
// the check that they exist, the progress box, reading a file's lines,
// splitting a line into fields, refilling the table in one transaction, and
// the conversions of points, sex and birth year.
//
// Files. A name is the folder followed by a pattern whose placeholders
// ("%d", "%03d", "%04d", "%s") are replaced by the edition or a text; the
// pattern is never handed to a formatting function. When the exact name is
// missing, a file whose name matches ignoring case is taken. A required file
// that exists but cannot be read, is empty or is larger than any list
// (kMaxListFileBytes) is refused: the user sees "ImportError05" with its
// path and the table keeps its records, where reading it as "no lines" would
// have emptied the table and reported success.
//
// Refill. Every record of one import is written inside one transaction that
// first deletes every record of the table; an error of the database layer
// rolls the table back to its previous records and reaches the caller, and
// the progress box goes away with the frame.

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "import/importprogress.h"
#include "platform/core/text.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDbCompetitorsImport;
class TParameters;

// ---- Files ----

// Larger than any list a federation publishes: a file above it is refused.
inline constexpr int64_t kMaxListFileBytes = int64_t(256) * 1024 * 1024;

// Reads a whole list file. The program reads the file system; tests put in a
// reader that fails as an unreadable file does (they run with every right).
using TListFileReader = std::function<bool(const WideString& path, std::string& bytes)>;
// Registers the reader (an empty one restores the file system's). Returns the
// previous one.
TListFileReader SetListFileReader(TListFileReader reader);
// The file's bytes; false for a file that cannot be read, is empty or is
// larger than kMaxListFileBytes.
bool ReadListFileBytes(const WideString& path, std::string& bytes);
// The lines of a text file, decoded by its byte-order mark (UTF-8, UTF-16),
// else Windows-1252; false as ReadListFileBytes.
bool ReadListFileLines(const WideString& path, std::vector<WideString>& lines);
// The same lines in Windows-1252 ("?" for what it cannot hold).
bool ReadListFileAnsiLines(const WideString& path, std::vector<AnsiString>& lines);

// The pattern with its placeholders replaced: each "%d", "%0Nd" (N digits at
// least, leading zeros) takes the next number (the last one again when the
// numbers run out), each "%s" the text. "AL%03dcom.csv" with 7 gives
// "AL007com.csv".
WideString FormatListFileName(std::u16string_view pattern, std::initializer_list<int> numbers,
                              std::u16string_view text = {});
// The path when the file exists; else the file whose name matches ignoring
// case; else the path unchanged (for the message that it is missing).
WideString ResolveListFile(const WideString& path);

// ---- Messages ----

// "ImportError01": the file (or the files joined) does not exist; an error
// box, or a warning box when the import goes on.
void ShowMissingListFile(const WideString& paths, bool warning);
// "ImportError05" with the path: the file cannot be imported.
void ShowListFileRefused(const WideString& path);

// ---- Fields and values ----

// Field n (1-based) of a line split at the separator, without trailing
// spaces, the line cut at its first CR; empty when missing.
WideString ListField(std::u16string_view line, int n, std::u16string_view separator);
AnsiString ListFieldAnsi(std::string_view line, int n, std::string_view separator);
// The integer of a text (no blanks); 0 when it is none.
int ListInt(std::u16string_view text);
// The integer that the digits of a text form, ignoring every other
// character ("01-2345" gives 12345); 0 when it has none.
int DigitsInt(std::u16string_view text);
// The number a text writes ("." or "," as decimal mark, the whole part and
// the decimals each read as an integer, a "-" anywhere making it negative),
// times 10^decimals (0 to 6), rounded with halves upward (2.5 gives 3, -2.5
// gives -2). It is worked out on the decimal digits themselves, never through
// floating point, so a half is a half: "1.005" gives 101 hundredths as
// "0.005" gives 1. The spaces that pad a fixed-width column around the number
// are not part of it. 0 for an empty text or no number; beyond the 32-bit
// range the nearest bound.
int ScaledRoundHalfUp(std::string_view text, int decimals);
// A points value in hundredths: "12,5" gives 1250, "0.005" gives 1.
int PointsHundredths(std::u16string_view text);
int PointsHundredths(std::string_view text);
// "1" for a man, "2" for a woman, "0" for neither.
WideString SexCode(std::u16string_view text);
// The first four characters of a birth date.
WideString BirthYearText(std::u16string_view text);
// The day number of a date written with the year, month and day at fixed
// 1-based positions (year 4 characters, month and day 2); 0 when invalid.
int DateDaysAt(std::u16string_view text, int yearAt, int monthAt, int dayAt);
// The day number of a date as the federations' XML lists write it, blanks
// around it ignored: the year first, "2027-06-30" or "2027/06/30" (a time
// after it, "T10:00:00" or " 10:00", is not read), also in the XML forms
// with a zone ("2027-06-30Z", "2027-06-30+01:00", "2027-06-30T10:00:00-05:00":
// the day as written), or the day first with dots, "30.06.2027" or
// "1.7.2027" (a time after a blank is not read); the year has four digits,
// month and day one or two. 0 for any other text and for a date that does not
// exist. Slashes with the day first are not read: "01/07/2027" is the 1st of
// July in one country and the 7th of January in another.
int ListDateDays(std::u16string_view text);

// ---- The frame of one import ----

class TListImportFrame {
public:
    TListImportFrame(TDbCompetitorsImport& table, int listNumber, int edition,
                     const WideString& folder);
    // Rolls back a refill not committed, then closes the progress box.
    ~TListImportFrame();
    TListImportFrame(const TListImportFrame&) = delete;
    TListImportFrame& operator=(const TListImportFrame&) = delete;

    TDbCompetitorsImport& Table() { return table_; }
    TParameters& Context();
    int ListNumber() const { return listNumber_; }
    int Edition() const { return edition_; }
    WideString EditionText() const { return DecimalWide(edition_); }
    // The points of a competitor without points, read when the frame began.
    int MaxPoints() const { return maxPoints_; }

    // The folder followed by the pattern filled with the edition, found as
    // ResolveListFile finds it.
    WideString ListFile(std::u16string_view pattern) const;
    // The same with the pattern filled with other numbers and a text
    // (FormatListFileName).
    WideString ListFile(std::u16string_view pattern, std::initializer_list<int> numbers,
                        std::u16string_view text = {}) const;

    // Missing-file check, in the order given: at the first missing file an
    // error box names it and the answer is false.
    bool CheckFilesExist(const std::vector<WideString>& paths);

    // The progress box: captioned "Importation - " and the list's title,
    // shown at position 0. Positions move at the multiples of the step.
    void OpenProgress(int step = 51);
    TImportProgress& Progress() { return *progress_; }
    // The list's title (ImportListTitle, not filtered) and "Importation - "
    // followed by it.
    WideString ListTitle() const;
    WideString ImportCaption() const;
    void SetMax(int max);
    void Step(int line);
    void CloseProgress();

    // A file the import cannot use: the refill, when begun, is rolled back,
    // the box is closed, then "ImportError05" names the file. Answers false.
    bool Refuse(const WideString& path);
    // Reads a required file. False when it is refused (Refuse).
    bool ReadLines(const WideString& path, std::vector<WideString>& lines);
    bool ReadAnsiLines(const WideString& path, std::vector<AnsiString>& lines);

    // The refill: a transaction on the table and every record deleted; each
    // Add appends one record under the table's next key.
    void BeginRefill();
    // Reads the main file of the import, sets the box's maximum to its line
    // count and begins the refill; false when the file is refused.
    bool BeginRefillFrom(const WideString& path, std::vector<WideString>& lines);
    // The same in Windows-1252, the lines of the files joined in their order.
    bool BeginRefillFromAnsi(const std::vector<WideString>& paths, std::vector<AnsiString>& lines);
    // The whole start of an import of one file: the missing-file check, the
    // box, then BeginRefillFrom. False when the file is missing or refused.
    bool BeginFromFile(const WideString& path, std::vector<WideString>& lines, int step = 51);
    bool BeginFromAnsiFile(const WideString& path, std::vector<AnsiString>& lines, int step = 51);
    void Add(const TQXFieldTextMap& record);
    // A date of the file that is no date: its field was left empty. Finish
    // tells the user how many there were.
    void CountUnreadDate() { ++unreadDates_; }
    int UnreadDates() const { return unreadDates_; }
    // Moves the box to its maximum and commits.
    void Commit();
    // Commit when not done yet, close the box, then the warning box
    // "ImportUnreadDates" with the count of dates left empty, if any;
    // answer 1.
    int Finish();

private:
    TDbCompetitorsImport& table_;
    int listNumber_;
    int edition_;
    WideString folder_;
    int maxPoints_;
    std::unique_ptr<TImportProgress> progress_;
    bool progressOpen_ = false;
    int step_ = 51;
    int max_ = 0;
    TQXDbTransactionGuard refill_;
    bool refilling_ = false;
    int unreadDates_ = 0;
};
