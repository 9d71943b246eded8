// The lists published as workbooks: NSKIV (40), RFEDI (44) and the FIS
// cross-country list for USSA (35).

#include "import/spreadsheetlists.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_spreadsheet.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dbcompetitorsimport.h"
#include "event/parameters.h"
#include "import/importframe.h"
#include "import/listimporters.h"
#include "platform/core/files.h"

#include <iterator>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

TListSheetConverter& Converter() {
    static TListSheetConverter converter;
    return converter;
}

WideString ImportRefusedText() {
    return GetMessageText("CommonSki", "ImportError05", u"Importation impossible");
}

// A narrow cell of a tab-separated line, as wide text.
WideString Cell(std::string_view line, int n) {
    return platform::AnsiToWide(ListFieldAnsi(line, n, "\t"));
}

WideString Trimmed(std::u16string_view text) {
    return TrimLeftBlanksWide(TrimRightBlanksWide(text));
}

WideString PointsText(std::string_view text) { return DecimalWide(PointsHundredths(text)); }

// Converts the workbook into the text; when it cannot, the box goes and
// "ImportError05" follows the converter's own message.
bool ConvertOrRefuse(TListImportFrame& frame, const WideString& workbook, const WideString& text) {
    if (ConvertListSheet(workbook, text))
        return true;
    frame.CloseProgress();
    MsgError(ImportRefusedText());
    return false;
}

// ---- RFEDI ----

// One of the six rankings of an edition: its name as downloaded (with the
// percent escapes written literally in the file name), the plain name it is
// given before its conversion, the sex of its competitors and the suffix
// that names it in a message.
struct TRfediFile {
    const char16_t* download;
    const char16_t* plain;
    const char16_t* sex;
    const char16_t* suffix;
};

// clang-format off
constexpr TRfediFile kRfediFiles[] = {
    {u"%d1%C2%AA%2020%d2%20ABS%20DAMAS_1.xlsx",                        u"%d1_20%d2_ABS_DAMAS_1.xlsx",        u"2", u" ABS Damas"},
    {u"%d1%C2%AA%2020%d2%20ABS%20HOMBRES.xlsx",                        u"%d1_20%d2_ABS_HOMBRES.xlsx",        u"1", u" ABS Hombres"},
    {u"%d1%C2%AA%2020%d2%20U-14%20%28%20INF.I%20%29%20DAMAS.xlsx",     u"%d1_20%d2_U-14_INF.I_DAMAS.xlsx",   u"2", u" U-14 Damas"},
    {u"%d1%C2%AA%2020%d2%20U-14%20%28%20INF.I%20%29%20HOMBRES.xlsx",   u"%d1_20%d2_U-14_INF.I_HOMBRES.xlsx", u"1", u" U-14 Hombres"},
    {u"%d1%C2%AA%2020%d2%20U-16%20%28%20INF.II%20%29%20DAMAS.xlsx",    u"%d1_20%d2_U-16_INF.II_DAMAS.xlsx",  u"2", u" U-16 Damas"},
    {u"%d1%C2%AA%2020%d2%20U-16%20%28%20INF.II%20%29%20HOMBRES.xlsx",  u"%d1_20%d2_U-16_INF.II_HOMBRES.xlsx", u"1", u" U-16 Hombres"},
};
// clang-format on

// The lines before the first competitor of a ranking.
constexpr size_t kRfediHeadingLines = 8;
constexpr int kRfediProgressStep = 11;

// A template filled with the two parts of the edition: "%d1" first, then
// "%d2"; every other "%" sequence stays as it is.
WideString RfediName(std::u16string_view pattern, int d1, int d2) {
    return StringReplaceAllWide(StringReplaceAllWide(pattern, u"%d1", DecimalWide(d1)), u"%d2",
                                DecimalWide(d2));
}

// The text a plain name is converted into: the name's ".xlsx" becomes ".txt"
// (the folder keeps its name whatever it holds).
WideString RfediTextName(const WideString& plainName) {
    return StringReplaceAllWide(plainName, u".xlsx", u".txt");
}

// A competitor as the first line that names its code gives it.
struct TRfediCompetitor {
    int code = 0;
    WideString team, lastName, firstName, committee, club, category;
    const char16_t* sex = u"0";
    int points = 0;
    int year = 0;
};

void ShowRfediFileRefused(const TRfediFile& file) {
    MsgError(ImportRefusedText() + GetLabelSuffix() + file.suffix);
}

// Gives the downloaded workbook its plain name. A plain file already there is
// an older edition's: it is replaced, never converted in the new one's place.
bool GivePlainName(const WideString& download, const WideString& plain) {
    return platform::ReplaceFile(download, plain);
}

// Reads one ranking's text into the staging set: from line 9 on, a line
// whose code is not staged yet. False when the text cannot be read.
bool StageRfediRanking(const WideString& text, const TRfediFile& file,
                       std::vector<TRfediCompetitor>& staged, std::unordered_set<int>& codes,
                       int season) {
    std::vector<WideString> lines;
    if (!ReadListFileLines(text, lines))
        return false;
    for (size_t i = kRfediHeadingLines + 1; i <= lines.size(); ++i) {
        const WideString& line = lines[i - 1];
        auto column = [&](int n) { return ListField(line, n, u"\t"); };
        const int code = ListInt(column(4));
        if (code == 0 || !codes.insert(code).second)
            continue;
        TRfediCompetitor competitor;
        competitor.code = code;
        competitor.team = column(1);
        competitor.points = PointsHundredths(platform::WideToAnsi(column(3)));
        competitor.lastName = column(5) + u" " + column(6);
        competitor.firstName = column(7);
        competitor.year = ExpandRfediBirthYear(ListInt(column(8)), season);
        competitor.committee = column(9);
        competitor.club = column(10);
        competitor.category = column(11);
        competitor.sex = file.sex;
        staged.push_back(std::move(competitor));
    }
    return true;
}

} // namespace

TListSheetConverter SetListSheetConverter(TListSheetConverter converter) {
    return std::exchange(Converter(), std::move(converter));
}

bool ConvertListSheet(const WideString& workbook, const WideString& text) {
    return Converter() ? Converter()(workbook, text) : ConvertSpreadsheetToText(workbook, text);
}

void ApplySpreadsheetConverterSetting(TQXDbParameters& settings) {
    platform::TSheetConverter converter = GetSpreadsheetConverter();
    converter.Program = Trimmed(settings.ReadWideString(kSpreadsheetConverterKey));
    if (converter.Program.empty())
        converter.Program = kDefaultSpreadsheetConverter;
    SetSpreadsheetConverter(converter);
}

int ExpandRfediBirthYear(int year, int season) {
    if (year >= 100)
        return year;
    return year < season % 100 ? 2000 + year : 1900 + year;
}

// ---------------------------------------------------------------------------
// NSKIV

int ImportNskivList(TDbCompetitorsImport& table, int listNumber, int edition,
                    const WideString& folder) {
    TListImportFrame frame(table, listNumber, edition, folder);
    const WideString workbook = frame.ListFile(u"nskiv-skierlijst.xls");
    if (!frame.CheckFilesExist({workbook}))
        return 0;
    frame.OpenProgress(1);
    const WideString text = folder + u"NSKIV_alpin.txt";
    if (!ConvertOrRefuse(frame, workbook, text))
        return 0;
    std::vector<AnsiString> lines;
    if (!frame.BeginRefillFromAnsi({text}, lines))
        return 0;
    // Every line is looked at: the heading and any row without a skier
    // identifier add nothing.
    const int fullNameField = table.FieldCount() + 1;
    for (size_t i = 1; i <= lines.size(); ++i) {
        frame.Step(static_cast<int>(i));
        const AnsiString& line = lines[i - 1];
        const int id = StrToIntDef(ListFieldAnsi(line, 1, "\t"), 0);
        if (id == 0)
            continue;
        // "Last, First": the last name before the first comma, the first name
        // up to the next one. Without a comma the whole text is the last name
        // and the table takes the first name from the full name.
        const WideString name = Cell(line, 3);
        const size_t comma = name.find(u',');
        WideString lastName = name, firstName;
        if (comma != WideString::npos) {
            lastName = Trimmed(std::u16string_view(name).substr(0, comma));
            const size_t next = name.find(u',', comma + 1);
            firstName = Trimmed(std::u16string_view(name).substr(
                comma + 1, next == WideString::npos ? WideString::npos : next - comma - 1));
        }
        frame.Add({
            {6, DecimalWide(id)},
            {26, Cell(line, 2)},
            {4, lastName},
            {5, firstName},
            {fullNameField, name},
            {8, SexCode(Cell(line, 4))},
            {9, Cell(line, 5)},
            {13, Cell(line, 6)},
            {14, Cell(line, 7)},
            {15, Cell(line, 8)},
            {21, PointsText(ListFieldAnsi(line, 10, "\t"))},
            {23, PointsText(ListFieldAnsi(line, 11, "\t"))},
            {22, PointsText(ListFieldAnsi(line, 12, "\t"))},
        });
    }
    return frame.Finish();
}

// ---------------------------------------------------------------------------
// RFEDI

int ImportRfediLists(TDbCompetitorsImport& table, int listNumber, int edition,
                     const WideString& folder) {
    TListImportFrame frame(table, listNumber, edition, folder);
    const int d1 = edition / 100;
    const int d2 = edition % 100;

    // Any of the six may be missing: the first missing one is named, in a
    // warning while another one is there.
    std::vector<WideString> downloads;
    WideString firstMissing;
    bool anyPresent = false;
    for (const TRfediFile& file : kRfediFiles) {
        downloads.push_back(ResolveListFile(folder + RfediName(file.download, d1, d2)));
        if (FileExistsWide(downloads.back()))
            anyPresent = true;
        else if (firstMissing.empty())
            firstMissing = downloads.back();
    }
    if (!firstMissing.empty())
        ShowMissingListFile(firstMissing, anyPresent);
    if (!anyPresent)
        return 0;

    frame.OpenProgress(kRfediProgressStep);
    const int season = frame.Context().GetSeason();
    std::vector<TRfediCompetitor> staged;
    std::unordered_set<int> codes;
    bool anyRead = false;
    for (size_t k = 0; k < std::size(kRfediFiles); ++k) {
        const TRfediFile& file = kRfediFiles[k];
        if (!FileExistsWide(downloads[k]))
            continue;
        const WideString plainName = RfediName(file.plain, d1, d2);
        const WideString plain = folder + plainName;
        const WideString text = folder + RfediTextName(plainName);
        if (!GivePlainName(downloads[k], plain)) {
            ShowRfediFileRefused(file);
            continue;
        }
        if (!ConvertListSheet(plain, text) ||
            !StageRfediRanking(text, file, staged, codes, season)) {
            ShowRfediFileRefused(file);
            continue;
        }
        anyRead = true;
    }
    // Nothing could be read: the list keeps what it holds.
    if (!anyRead) {
        frame.CloseProgress();
        MsgError(ImportRefusedText());
        return 0;
    }

    frame.SetMax(static_cast<int>(staged.size()));
    frame.BeginRefill();
    for (size_t j = 1; j <= staged.size(); ++j) {
        const TRfediCompetitor& c = staged[j - 1];
        frame.Add({
            {4, c.lastName},
            {5, c.firstName},
            {6, DecimalWide(c.code)},
            {8, c.sex},
            {9, DecimalWide(c.year)},
            {10, c.category},
            {13, c.committee},
            {14, c.club},
            {15, c.team},
            {16, frame.EditionText()},
            {21, DecimalWide(c.points)},
        });
        frame.Step(static_cast<int>(j));
    }
    return frame.Finish();
}

// ---------------------------------------------------------------------------
// FIS cross-country list for USSA

int ImportFisCrossCountryListForUssa(TDbCompetitorsImport& table, int listNumber, int edition,
                                     const WideString& folder) {
    TListImportFrame frame(table, listNumber, edition, folder);
    const WideString name =
        FormatListFileName(u"CrossCountry_FIS_List%d_%d.xls", {edition / 100, edition % 100});
    // The .xls form, else the .xlsx one.
    WideString workbook = ResolveListFile(folder + name);
    if (!FileExistsWide(workbook))
        workbook = ResolveListFile(folder + name + u"x");
    if (!frame.CheckFilesExist({workbook}))
        return 0;
    frame.OpenProgress();
    // The text copy keeps the name it always had, though it holds text.
    const WideString text = folder + frame.EditionText() + u".xls";
    if (!ConvertOrRefuse(frame, workbook, text))
        return 0;
    std::vector<AnsiString> lines;
    if (!frame.BeginRefillFromAnsi({text}, lines))
        return 0;
    for (size_t i = 1; i <= lines.size(); ++i) {
        const AnsiString& line = lines[i - 1];
        const int code = StrToIntDef(ListFieldAnsi(line, 2, "\t"), 0);
        if (code != 0) {
            frame.Add({
                {6, DecimalWide(code)},
                {8, SexCode(Cell(line, 1))},
                {4, Trimmed(Cell(line, 3))},
                {5, Trimmed(Cell(line, 4))},
                {12, Cell(line, 5)},
                {9, BirthYearText(Cell(line, 6))},
                {7, TrimLeftBlanksWide(Cell(line, 9))},
                {32, Cell(line, 10)},
                {21, PointsText(ListFieldAnsi(line, 7, "\t"))},
                {22, PointsText(ListFieldAnsi(line, 8, "\t"))},
                // Until the points update finds the competitor's USSA points.
                {27, u"99000"},
                {28, u"99000"},
                {16, frame.EditionText()},
            });
        }
        frame.Step(static_cast<int>(i));
    }
    frame.Commit();
    UpdatePointsFromFederationLists(frame.Progress(), &table, edition, nullptr, 0);
    return frame.Finish();
}
