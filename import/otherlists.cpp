// The one-file lists of the Andorran (FAE) and Canadian (ACA) federations.

#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dbcompetitorsimport.h"
#include "import/importframe.h"
#include "import/listimporters.h"

// Reads one pipe-separated file, FAEN for the nordic list and FAEA otherwise, adding a record per
// line that has a code; returns what frame.Finish() gives, or 0 when the file cannot be begun.
int ImportFaeList(TDbCompetitorsImport& table, int listNumber, int edition,
                  const WideString& folder, bool nordic) {
    TListImportFrame frame(table, listNumber, edition, folder);
    std::vector<AnsiString> lines;
    if (!frame.BeginFromAnsiFile(frame.ListFile(nordic ? u"FAEN%03d.TXT" : u"FAEA%03d.TXT"), lines))
        return 0;
    // The line number j starts at 1 so that Step receives the line's own position.
    for (size_t j = 1; j <= lines.size(); ++j) {
        const AnsiString& line = lines[j - 1];
        auto column = [&](int n) { return ListFieldAnsi(line, n, "|"); };
        auto text = [&](int n) { return platform::AnsiToWide(column(n)); };
        auto points = [&](int n) { return DecimalWide(PointsHundredths(column(n))); };
        // Blanks are removed from the code; a line left with an empty code adds nothing and does
        // not move the progress.
        const AnsiString code = RemoveBlanksAnsi(column(1));
        if (code.empty())
            continue;
        const WideString name = text(2);
        // A column that is not a number gives 0, which stays 0; 85 becomes 1985, and 1992 is kept
        // as it is.
        int year = StrToIntDef(column(5), 0);
        // Two-digit years are of the 1900s.
        if (year > 0 && year < 1900)
            year += 1900;
        // The name is split at its last blank: the text before it goes to field 4 and the word
        // after it to field 5.
        TQXFieldTextMap record{
            {6, platform::AnsiToWide(code)},
            {4, TextBeforeLastBlank(name)},
            {5, TextAfterLastBlank(name)},
            {9, DecimalWide(year)},
            {10, text(6)},
            {13, text(7)},
            {14, text(8)},
            {21, points(9)},
            {22, points(15)},
            {23, points(18)},
            {16, frame.EditionText()},
        };
        // Only "H" (giving 1) and "D" (giving 2) set field 8; any other value leaves the field out
        // of the record.
        const AnsiString sex = column(4);
        if (sex == "H" || sex == "D")
            record[8] = sex == "H" ? u"1" : u"2";
        frame.Add(record);
        frame.Step(static_cast<int>(j));
    }
    return frame.Finish();
}

int ImportAcaList(TDbCompetitorsImport& table, int listNumber, int edition,
                  const WideString& folder) {
    TListImportFrame frame(table, listNumber, edition, folder);
    // The position moves on every line.
    std::vector<AnsiString> lines;
    if (!frame.BeginFromAnsiFile(frame.ListFile(u"NAT%04d.txt"), lines, 1))
        return 0;
    // Line 1 is the heading; every other line is a record, an empty one too.
    // The record carries no edition.
    for (size_t j = 2; j <= lines.size(); ++j) {
        const AnsiString& line = lines[j - 1];
        auto text = [&](int n) { return platform::AnsiToWide(ListFieldAnsi(line, n, ",")); };
        auto points = [&](int n) {
            return DecimalWide(PointsHundredths(ListFieldAnsi(line, n, ",")));
        };
        frame.Step(static_cast<int>(j));
        // The quotes are removed from the last name in field 4, and field 8 is normalised by the
        // table; columns 6, 14 and 15 are not read.
        frame.Add({
            {10, text(1)},
            {4, RemoveTextWide(text(2), u"\"")},
            {5, text(3)},
            {14, text(4)},
            {6, text(5)},
            {8, table.NormaliseValue(8, text(7))},
            {9, text(8)},
            {21, points(9)},
            {24, points(10)},
            {23, points(11)},
            {22, points(12)},
            {25, points(13)},
            {26, points(16)},
        });
    }
    return frame.Finish();
}
