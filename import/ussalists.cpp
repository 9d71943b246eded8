// The lists of the USSA: the FIS alpine list in the USSA's form, the USSA's
// own lists (alpine, nordic, masters, officials, snowboard), and the update
// that copies the USSA alpine points into the FIS list for USSA.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dbcompetitorsimport.h"
#include "event/parameters.h"
#include "import/importframe.h"
#include "import/listimporters.h"

#include <memory>
#include <span>
#include <unordered_map>

namespace {

constexpr int kFisListForUssa = 5;
constexpr int kUssaAlpineList = 36;
// The USSA points fields of the FIS list for USSA, and the fixed points of
// the lists that carry none there.
constexpr int kUssaPointsFields[] = {27, 28, 29, 30, 31};
constexpr const char16_t* kNoUssaPoints = u"99000";

void PutFixedPoints(TQXFieldTextMap& record, const char16_t* text) {
    for (int field : kUssaPointsFields)
        record[field] = text;
}

// A points column: its text when not empty, in hundredths; the fixed text of
// the list when empty.
WideString PointsOrFixed(std::string_view column, const char16_t* none) {
    return column.empty() ? WideString(none) : DecimalWide(PointsHundredths(column));
}

// The side of the points update that the caller did not give: the list as
// last imported, or none when it never was.
TDbCompetitorsImport* OpenImportedSide(TParameters& context, int listNumber, int& edition,
                                       std::unique_ptr<TDbCompetitorsImport>& holder) {
    edition = context.GetImportedListNumber(listNumber);
    if (edition == 0)
        return nullptr;
    holder.reset(context.OpenImportList(listNumber, false));
    return holder.get();
}

} // namespace

int ImportFisAlpineListForUssa(TDbCompetitorsImport& table, int listNumber, int edition,
                               const WideString& folder) {
    TListImportFrame frame(table, listNumber, edition, folder);
    const WideString men = frame.ListFile(u"FLM%03d");
    const WideString women = frame.ListFile(u"FLW%03d");
    if (!frame.CheckFilesExist({men, women}))
        return 0;
    frame.OpenProgress();
    // The women follow the men.
    std::vector<AnsiString> lines;
    if (!frame.BeginRefillFromAnsi({men, women}, lines))
        return 0;
    for (size_t j = 1; j <= lines.size(); ++j) {
        const std::string_view line = lines[j - 1];
        // A name column of 28 characters, "LAST, First" split at its last
        // comma, then the values separated by commas.
        const std::string_view name = line.substr(0, 28);
        const size_t comma = name.rfind(',');
        if (comma != name.npos) {
            const std::string_view tail = line.size() > 28 ? line.substr(28, 99) : "";
            auto column = [&](int n) { return ListFieldAnsi(tail, n, ","); };
            auto text = [](std::string_view t) { return platform::AnsiToWide(t); };
            auto trimmed = [&](std::string_view t) {
                return text(TrimLeftBlanksAnsi(TrimRightBlanksAnsi(t)));
            };
            TQXFieldTextMap record{
                {4, trimmed(name.substr(0, comma))},
                {5, trimmed(name.substr(comma + 1))},
                {12, text(column(2))},
                {6, DecimalWide(StrToIntDef(column(3), 0))},
                {8, SexCode(text(column(4)))},
                {9, BirthYearText(text(column(5)))},
                {21, DecimalWide(PointsHundredths(column(6)))},
                {24, DecimalWide(PointsHundredths(column(7)))},
                {23, DecimalWide(PointsHundredths(column(8)))},
                {22, DecimalWide(PointsHundredths(column(9)))},
                {25, DecimalWide(PointsHundredths(column(10)))},
                {13, text(column(12))},
                {7, text(column(12) + TrimLeftBlanksAnsi(column(11)))},
                {16, frame.EditionText()},
            };
            PutFixedPoints(record, kNoUssaPoints);
            frame.Add(record);
        }
        frame.Step(static_cast<int>(j));
    }
    frame.Commit();
    UpdatePointsFromFederationLists(frame.Progress(), &table, edition, nullptr, 0);
    return frame.Finish();
}

void UpdatePointsFromFederationLists(TImportProgress& progress, TDbCompetitorsImport* fisTable,
                                     int fisEdition, TDbCompetitorsImport* ussaTable,
                                     int ussaEdition) {
    TParameters& context = fisTable    ? *fisTable->Context()
                           : ussaTable ? *ussaTable->Context()
                                       : *GetParameters();
    std::unique_ptr<TDbCompetitorsImport> openedFis, openedUssa;
    if (!fisTable &&
        !(fisTable = OpenImportedSide(context, kFisListForUssa, fisEdition, openedFis)))
        return;
    if (!ussaTable &&
        !(ussaTable = OpenImportedSide(context, kUssaAlpineList, ussaEdition, openedUssa)))
        return;

    progress.SetCaption(u"Update - " +
                        GetMessageText("CommonSki", "ImportList01", u"Liste FIS Alpin") +
                        u" (USSA points)...");
    progress.SetPosition(0);

    // The USSA records by code; the first record of a code wins.
    ussaTable->SetCacheMode(true, true);
    TQXList2<int> ussaKeys;
    ussaTable->QuerySelect(ussaKeys, TQXList2<int>(), nullptr);
    std::unordered_map<WideString, int> ussaKeyOf;
    for (int i = 1; i <= ussaKeys.Count(); ++i)
        ussaKeyOf.emplace(ussaTable->QueryFieldText(ussaKeys.Get(i), 6), ussaKeys.Get(i));

    std::unique_ptr<TQXCompetitorsFilter> withUssaId(fisTable->NewFilter());
    withUssaId->AddCondition(7, cfoNotEqual, WideString());
    TQXList2<int> fisKeys;
    fisTable->QuerySelect(fisKeys, TQXList2<int>(), withUssaId.get());

    const WideString editions =
        DecimalWide(fisEdition) + u" (USSA:" + DecimalWide(ussaEdition) + u")";
    TQXDbTransactionGuard guard;
    guard.Begin(fisTable);
    progress.SetMax(fisKeys.Count());
    for (int j = 1; j <= fisKeys.Count(); ++j) {
        const int key = fisKeys.Get(j);
        auto ussa = ussaKeyOf.find(fisTable->QueryFieldText(key, 7));
        if (ussa != ussaKeyOf.end()) {
            TQXFieldTextMap values{{16, editions}};
            for (int i = 0; i < 5; ++i)
                values[kUssaPointsFields[i]] = ussaTable->QueryFieldText(ussa->second, 21 + i);
            fisTable->UpdateRecordChecked(key, values);
        }
        if (j % 51 == 0)
            progress.SetPosition(j);
    }
    progress.SetPosition(fisKeys.Count());
    guard.Commit();
}

int ImportUssaList(TDbCompetitorsImport& table, int listNumber, int edition,
                   const WideString& folder, TUssaVariant variant) {
    TListImportFrame frame(table, listNumber, edition, folder);
    std::vector<WideString> files;
    switch (variant) {
    case TUssaVariant::Masters:
        files = {frame.ListFile(u"MAS%03d")};
        break;
    case TUssaVariant::Officials:
        files = {frame.ListFile(u"NLO%03d")};
        break;
    default:
        // The women follow the men.
        files = {frame.ListFile(u"NLM%03d"), frame.ListFile(u"NLW%03d")};
        break;
    }
    // Points fields and their columns.
    struct PointsColumn {
        int field;
        int column;
    };
    static const PointsColumn kAlpine[] = {{21, 8}, {22, 11}, {23, 10}, {24, 9}, {25, 12}};
    static const PointsColumn kNordic[] = {{21, 9}, {22, 8}, {23, 10}};
    const auto points = variant == TUssaVariant::Nordic ? std::span<const PointsColumn>(kNordic)
                                                        : std::span<const PointsColumn>(kAlpine);

    if (!frame.CheckFilesExist(files))
        return 0;
    frame.OpenProgress();
    std::vector<AnsiString> lines;
    if (!frame.BeginRefillFromAnsi(files, lines))
        return 0;
    for (size_t j = 1; j <= lines.size(); ++j) {
        const AnsiString& narrow = lines[j - 1];
        const WideString line = platform::AnsiToWide(narrow);
        auto column = [&](int n) { return ListField(line, n, u","); };
        const WideString id = column(5);
        // The heading line of each file names its columns.
        if (id.empty() || column(2) == u"LAST_NAME")
            continue;
        TQXFieldTextMap record{
            {6, RemoveBlanksWide(column(4)) + id}, {4, column(2)},
            {5, TrimLeftBlanksWide(column(3))},    {8, SexCode(column(6))},
            {9, BirthYearText(column(7))},         {13, RemoveBlanksWide(column(4))},
            {32, TrimLeftBlanksWide(column(1))},   {16, frame.EditionText()},
        };
        for (const PointsColumn& p : points)
            record[p.field] = PointsOrFixed(ListFieldAnsi(narrow, p.column, ","), kNoUssaPoints);
        PutFixedPoints(record, kNoUssaPoints);
        frame.Add(record);
        frame.Step(static_cast<int>(j));
    }
    frame.Commit();
    // Only the alpine list holds the points that the FIS list for USSA
    // takes: the nordic, masters and officials lists leave it alone.
    if (variant == TUssaVariant::Alpine)
        UpdatePointsFromFederationLists(frame.Progress(), nullptr, 0, &table, edition);
    return frame.Finish();
}

int ImportUssaSnowboardList(TDbCompetitorsImport& table, int listNumber, int edition,
                            const WideString& folder) {
    TListImportFrame frame(table, listNumber, edition, folder);
    std::vector<AnsiString> lines;
    if (!frame.BeginFromAnsiFile(frame.ListFile(u"bfx%03d.csv"), lines))
        return 0;
    // Line 1 is the heading.
    for (size_t j = 2; j <= lines.size(); ++j) {
        AnsiString narrow = lines[j - 1];
        TQXFieldTextMap record;
        // A name in quotes holds a comma ("SMITH, JR."): the two first
        // columns form the name, and the line loses its first comma.
        if (narrow.find('"') != narrow.npos) {
            record[4] = RemoveTextWide(platform::AnsiToWide(ListFieldAnsi(narrow, 1, ",") + ", " +
                                                            ListFieldAnsi(narrow, 2, ",")),
                                       u"\"");
            if (const size_t comma = narrow.find(','); comma != narrow.npos)
                narrow.erase(comma, 1);
        } else {
            record[4] = platform::AnsiToWide(ListFieldAnsi(narrow, 1, ","));
        }
        const WideString line = platform::AnsiToWide(narrow);
        auto column = [&](int n) { return ListField(line, n, u","); };
        const WideString id = column(12);
        if (id.empty())
            continue;
        record[6] = RemoveBlanksWide(id);
        record[5] = TrimLeftBlanksWide(column(2));
        record[8] = SexCode(column(5));
        record[12] = column(3);
        record[9] = BirthYearText(column(6));
        record[13] = RemoveBlanksWide(column(4));
        record[32] = TrimLeftBlanksWide(column(13));
        for (int i = 0; i < 5; ++i)
            record[21 + i] = PointsOrFixed(ListFieldAnsi(narrow, 7 + i, ","), u"0");
        PutFixedPoints(record, u"0");
        record[16] = frame.EditionText();
        frame.Add(record);
        frame.Step(static_cast<int>(j));
    }
    return frame.Finish();
}
