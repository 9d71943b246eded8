// The lists that Swiss-Ski and the OESV publish as dBase files: one
// competitor per record, every value at a fixed position, texts in a DOS code
// page (dbfreader.h, oemletters.h).
//
// A dBase file the reader refuses (a header that does not fit the file, a
// file holding fewer records than its header counts, one that cannot be
// opened) is reported as "ImportError05" with its path and leaves the table
// as it was: a truncated list never replaces a full one. That holds also for
// a file that shrinks while it is read: the refill is rolled back.

#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dbcompetitorsimport.h"
#include "import/dbfreader.h"
#include "import/importframe.h"
#include "import/listcatalogue.h"
#include "import/listimporters.h"
#include "import/oemletters.h"

#include <algorithm>
#include <map>

namespace {

// Opens a dBase file of the import; false, the file refused, when the reader
// cannot use it.
bool OpenDbfList(TListImportFrame& frame, TDbfReader& reader, const WideString& path) {
    return reader.Open(path) == TDbfStatus::Ok || frame.Refuse(path);
}

// The records of an open file, each handed to `take` with its record number;
// false, the file refused and the refill rolled back, when the file ended
// before its last counted record.
template <typename Take>
bool ReadDbfRecords(TListImportFrame& frame, TDbfReader& reader, const WideString& path,
                    Take&& take) {
    AnsiString text;
    while (reader.NextRecord(text))
        take(std::string_view(text), static_cast<int>(reader.RecordNumber()));
    return reader.Status() == TDbfStatus::Ok || frame.Refuse(path);
}

WideString Text(std::string_view bytes) { return platform::AnsiToWide(bytes); }

WideString Points(std::string_view column) { return DecimalWide(PointsHundredths(column)); }

// A code of the record, every space removed; empty for a record to skip
// (blank, or the code that marks no competitor).
AnsiString CompetitorCode(std::string_view record, int position, int length,
                          std::string_view none) {
    AnsiString code = RemoveBlanksAnsi(DbfField(record, position, length));
    return code == none ? AnsiString() : code;
}

// The names as the lists want them once their DOS letters are converted:
// the last name in upper case, the first name capitalised.
void CaseNames(TQXFieldTextMap& record) {
    record[4] = ConvertCaseWide(record[4], 2);
    record[5] = ConvertCaseWide(record[5], 1);
}

// ---- Swiss-Ski ----

// Where a Swiss-Ski list keeps its values. The nordic list has a longer
// code, which moves every later column one place right, and three points
// columns: the distance and sprint points are each the lower of two.
struct SwissSkiLayout {
    int list;
    const char16_t* file;
    int codeLength;
    int shift; // added to every position after the code
    int categoryLength;
    int pointsAt; // 0: the nordic columns below
};
constexpr SwissSkiLayout kSwissSkiLayouts[] = {
    {21, u"AL%03d.dbf", 6, 0, 6, 116},
    {22, u"CC%03d.dbf", 7, 1, 6, 0},
    {23, u"SB%03d.dbf", 6, 0, 3, 113},
};
constexpr int kNordicColumnA = 117, kNordicColumnB = 159, kNordicColumnC = 166;
constexpr int kSwissSkiPointsLength = 7;

const SwissSkiLayout* FindSwissSkiLayout(int list) {
    for (const SwissSkiLayout& layout : kSwissSkiLayouts)
        if (layout.list == list)
            return &layout;
    return nullptr;
}

TQXFieldTextMap SwissSkiRecord(std::string_view record, const AnsiString& code,
                               const SwissSkiLayout& layout) {
    auto at = [&](int position, int length) {
        return Text(DbfField(record, position + layout.shift, length));
    };
    TQXFieldTextMap values{
        {6, Text(code)},
        {4, at(8, 30)},
        {5, at(38, 20)},
        {9, at(58, 4)},
        // Only the upper-case "D" (Dame) is a woman.
        {8, DbfField(record, 62 + layout.shift, 1) == "D" ? u"2" : u"1"},
        {14, at(67, 30)},
        {13, at(97, 8)},
        {32, at(105, 5)},
        {10, at(110, layout.categoryLength)},
    };
    OemToAnsiRecordValues(values);
    CaseNames(values);
    auto points = [&](int position) {
        return PointsHundredths(DbfField(record, position, kSwissSkiPointsLength));
    };
    if (layout.pointsAt != 0) {
        values[21] = Points(DbfField(record, layout.pointsAt, kSwissSkiPointsLength));
    } else {
        const int a = points(kNordicColumnA);
        values[21] = DecimalWide(std::min(a, points(kNordicColumnB)));
        values[22] = DecimalWide(std::min(a, points(kNordicColumnC)));
    }
    return values;
}

// ---- OESV ----

constexpr int kOesvCodeLength = 9;
constexpr int kOesvClubDigits = 4;

// The club file: club number to name, upper case.
std::map<int, WideString> ReadOesvClubs(TListImportFrame& frame, const WideString& path,
                                        bool& read) {
    std::map<int, WideString> clubs;
    TDbfReader reader;
    read = OpenDbfList(frame, reader, path) &&
           ReadDbfRecords(frame, reader, path, [&](std::string_view record, int) {
               // A number padded in its column is still that number.
               const int number =
                   StrToIntDef(TrimLeftBlanksAnsi(TrimRightBlanksAnsi(DbfField(record, 2, 4))), 0);
               if (number != 0)
                   clubs[number] = Text(ConvertCaseAnsi(
                       platform::WideToAnsi(OemToAnsiLetters(Text(DbfField(record, 6, 40)))), 2));
           });
    return clubs;
}

// The five points columns in file order, and the fields they fill: downhill,
// slalom, giant slalom, super-G, combined in the alpine lists; parallel, big
// air, halfpipe, snowboard cross, slope style in the snowboard list.
constexpr int kOesvPointsColumns[] = {83, 91, 98, 105, 112};
constexpr int kOesvPointsFields[] = {21, 24, 23, 22, 25};
constexpr int kOesvPointsLength = 6;
constexpr int kOesvSnowboardList = 28;

TQXFieldTextMap OesvRecord(std::string_view record, const AnsiString& code,
                           const std::map<int, WideString>& clubs, int list, int maxPoints) {
    TQXFieldTextMap values{
        {6, Text(code)},
        {4, Text(DbfField(record, 20, 20))},
        {5, Text(DbfField(record, 40, 20))},
        {8, DbfField(record, 19, 1) == "W" ? u"2" : u"1"},
        {9, Text(KeepCharsAnsi(DbfField(record, 60, 4), "0123456789"))},
    };
    const WideString date = Text(DbfField(record, 64, 8));
    values[19] = DecimalWide(DateDaysAt(date, 1, 5, 7));
    if (values[9].empty())
        values[9] = date.substr(0, 4);
    if (auto club = clubs.find(StrToIntDef(code.substr(0, kOesvClubDigits), 0));
        club != clubs.end())
        values[14] = club->second;
    OemToAnsiRecordValues(values);
    CaseNames(values);

    for (size_t i = 0; i < std::size(kOesvPointsColumns); ++i) {
        // The snowboard list's first column stands one place further right.
        const int position = kOesvPointsColumns[i] + (i == 0 && list == kOesvSnowboardList ? 1 : 0);
        const AnsiString column = DbfField(record, position, kOesvPointsLength);
        const int field = kOesvPointsFields[i];
        // A blank combined column is no points at all, where a blank other
        // column reads as 0.
        values[field] = field == 25 && TrimRightBlanksAnsi(column).empty() ? DecimalWide(maxPoints)
                                                                           : Points(column);
    }
    return values;
}

} // namespace

int ImportSwissSkiDbfList(TDbCompetitorsImport& table, int listNumber, int edition,
                          const WideString& folder) {
    const SwissSkiLayout* layout = FindSwissSkiLayout(listNumber);
    if (!layout)
        return 0;
    TListImportFrame frame(table, listNumber, edition, folder);
    const WideString path = frame.ListFile(layout->file);
    if (!frame.CheckFilesExist({path}))
        return 0;
    frame.OpenProgress();
    TDbfReader reader;
    if (!OpenDbfList(frame, reader, path))
        return 0;
    frame.BeginRefill();
    frame.SetMax(static_cast<int>(std::min<int64_t>(reader.RecordCount(), INT32_MAX)));
    const bool read = ReadDbfRecords(frame, reader, path, [&](std::string_view record, int j) {
        const AnsiString code = CompetitorCode(record, 2, layout->codeLength, "999999");
        if (code.empty())
            return;
        TQXFieldTextMap values = SwissSkiRecord(record, code, *layout);
        values[16] = frame.EditionText();
        frame.Add(values);
        frame.Step(j);
    });
    return read ? frame.Finish() : 0;
}

int ImportOesvDbfList(TDbCompetitorsImport& table, int listNumber, int edition,
                      const WideString& folder) {
    TListImportFrame frame(table, listNumber, edition, folder);
    const WideString competitorsFile =
        listNumber == 27 ? frame.ListFile(u"OEAL%04d.DBF")
        : listNumber == 28
            ? frame.ListFile(u"OESN%04d.DBF")
            : frame.ListFile(u"OENE%s.DBF", {}, platform::AnsiToWide(FormatOesvEdition(edition)));
    const WideString clubsFile = frame.ListFile(u"VEREIN%02d.DBF", {edition % 100});
    if (!frame.CheckFilesExist({competitorsFile, clubsFile}))
        return 0;
    frame.OpenProgress();
    bool clubsRead = false;
    const std::map<int, WideString> clubs = ReadOesvClubs(frame, clubsFile, clubsRead);
    if (!clubsRead)
        return 0;

    TDbfReader reader;
    if (!OpenDbfList(frame, reader, competitorsFile))
        return 0;
    frame.BeginRefill();
    frame.SetMax(static_cast<int>(std::min<int64_t>(reader.RecordCount(), INT32_MAX)));
    const bool read =
        ReadDbfRecords(frame, reader, competitorsFile, [&](std::string_view record, int j) {
            const AnsiString code = CompetitorCode(record, 2, kOesvCodeLength, "999999999");
            if (code.empty())
                return;
            TQXFieldTextMap values = OesvRecord(record, code, clubs, listNumber, frame.MaxPoints());
            values[16] = frame.EditionText();
            frame.Add(values);
            frame.Step(j);
        });
    return read ? frame.Finish() : 0;
}
