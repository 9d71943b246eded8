// The FIS lists: the points lists of every discipline (a competitors file and
// a points file joined by the competitor key), the telemark lists (four
// files merged per competitor) and the FIS alpine and nordic lists in the
// file set of the FFS (points, competitors, clubs and team members).

#include "event/dbcompetitorsimport.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/parameters.h"
#include "import/importframe.h"
#include "import/listimporters.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace {

// ---- FIS points lists ----

struct FisPointsRow {
    TFisPointsVariant variant;
    // Joined with "%03dcom.csv" and "%03dpts.csv" to form the two file names.
    const char16_t* prefix;
    // The discipline codes of points fields 21 to 25; null for none.
    std::array<const char16_t*, 5> codes;
    // Freestyle and snowboard lists give competitors without points 0.
    bool noMaxPoints;
};

// Cross-country and speed skiing leave some slots null, so no points line ever fills them and
// their fields always get the fallback points.
const FisPointsRow kFisPointsRows[] = {
    {TFisPointsVariant::Alpine, u"AL", {u"DH", u"SG", u"GS", u"SL", u"SC"}, false},
    {TFisPointsVariant::CrossCountry, u"CC", {u"DI", u"SP", nullptr, nullptr, nullptr}, false},
    {TFisPointsVariant::Masters, u"MA", {u"DH", u"SG", u"GS", u"SL", u"SC"}, false},
    {TFisPointsVariant::Freestyle, u"FS", {u"AE", u"MO", u"SX", u"HP", u"SS"}, true},
    {TFisPointsVariant::Snowboard, u"SB", {u"PAR", u"SBX", u"HP", u"BA", u"SBS"}, true},
    {TFisPointsVariant::SpeedSkiing, u"SS", {u"0", u"1", u"2", nullptr, nullptr}, false},
};

// A variant that is not in the table falls back to the alpine row.
const FisPointsRow& FisPointsRowOf(TFisPointsVariant variant) {
    for (const FisPointsRow& row : kFisPointsRows)
        if (row.variant == variant)
            return row;
    return kFisPointsRows[0];
}

// The slot (0 to 4) of a discipline code; -1 when the variant has none.
int SlotOf(const FisPointsRow& row, std::u16string_view code) {
    // Returns the first slot whose code matches exactly; null slots never match.
    for (size_t slot = 0; slot < row.codes.size(); ++slot)
        if (row.codes[slot] && code == row.codes[slot])
            return static_cast<int>(slot);
    return -1;
}

template <typename Key>
WideString PointsOr(const std::unordered_map<Key, int>& points, const Key& key, int none) {
    auto it = points.find(key);
    return DecimalWide(it != points.end() ? it->second : none);
}

// ---- FIS lists for the FFS ----

struct FfsFisDiscipline {
    // Maps a discipline code from field 2 of the points file to the record field that receives its
    // points.
    const char16_t* code;
    int field;
};
const FfsFisDiscipline kFfsAlpineDisciplines[] = {
    {u"IADH", 21}, {u"IASG", 22}, {u"IAGS", 23}, {u"IASL", 24}, {u"IASC", 25}};
const FfsFisDiscipline kFfsNordicDisciplines[] = {{u"IFDI", 21}, {u"IFSP", 22}};

// What the alpine list joins to its competitors besides the points.
struct FfsAlpineLookups {
    // Maps field 1 to field 2 of the correspondence file; a repeated FIS code keeps its last line.
    std::unordered_map<AnsiString, AnsiString> ffsCodeOfFisCode;
    // Keyed by "FFS" plus the member number, so it is compared with the FFS code taken from
    // ffsCodeOfFisCode.
    std::unordered_set<AnsiString> teamMembers; // "FFS" + the member's number
    std::unordered_map<int, WideString> teamNames;
    std::unordered_map<int, WideString> clubNames;
};

// Reads the correspondence, team and club files in that order. It returns false at the first read
// that fails, with the lookups only partly filled; the caller then stops the import.
bool ReadFfsAlpineLookups(TListImportFrame& frame, const WideString& correspondence,
                          const WideString& teams, const WideString& clubs,
                          FfsAlpineLookups& lookups) {
    std::vector<AnsiString> narrow;
    if (!frame.ReadAnsiLines(correspondence, narrow))
        return false;
    for (const AnsiString& line : narrow)
        lookups.ffsCodeOfFisCode[ListFieldAnsi(line, 1, ";")] = ListFieldAnsi(line, 2, ";");

    std::vector<WideString> lines;
    if (!frame.ReadLines(teams, lines))
        return false;
    const int season = frame.Context().GetSeason();
    for (const WideString& line : lines) {
        // Only "ALP" team lines count here, for the nordic list as well as the alpine one.
        if (ListField(line, 1, u";") != u"ALP")
            continue;
        const WideString member = ListField(line, 5, u";");
        lookups.teamMembers.insert("FFS" + platform::WideToAnsi(member));
        if (ListInt(ListField(line, 3, u";")) == season)
            lookups.teamNames[DigitsInt(member)] = ListField(line, 8, u";");
    }

    if (!frame.ReadLines(clubs, lines))
        return false;
    for (const WideString& line : lines)
        if (const int club = ListInt(ListField(line, 1, u";")))
            lookups.clubNames[club] = ListField(line, 5, u";");
    return true;
}

// The alpine list needs five files and the lookups; the nordic list needs only the points and
// competitor files and never reads the lookups.
int ImportFisListForFfs(TDbCompetitorsImport& table, int listNumber, int edition,
                        const WideString& folder, bool alpine) {
    TListImportFrame frame(table, listNumber, edition, folder);
    const int maxPoints = frame.MaxPoints();
    const WideString pointsFile =
        frame.ListFile(alpine ? u"ClassementFISALP%03d.txt" : u"ClassementFISFOND%03d.txt");
    const WideString competitorsFile =
        frame.ListFile(alpine ? u"CoureurFISALP.txt" : u"CoureurFISFOND.txt");
    const WideString correspondenceFile = frame.ListFile(u"correspondancealp.txt");
    const WideString teamsFile = frame.ListFile(u"coureurequipe.txt");
    const WideString clubsFile = frame.ListFile(u"club.txt");
    if (alpine ? !frame.CheckFilesExist(
                     {pointsFile, competitorsFile, correspondenceFile, teamsFile, clubsFile})
               : !frame.CheckFilesExist({pointsFile, competitorsFile}))
        return 0;
    frame.OpenProgress();

    const auto disciplines = alpine ? std::span<const FfsFisDiscipline>(kFfsAlpineDisciplines)
                                    : std::span<const FfsFisDiscipline>(kFfsNordicDisciplines);
    // operator[] in the record loop inserts an empty map for a discipline without lines, so
    // PointsOr then gives maxPoints for it.
    std::map<int, std::unordered_map<WideString, int>> points; // field -> code -> points
    std::vector<WideString> lines;
    if (!frame.ReadLines(pointsFile, lines))
        return 0;
    for (const WideString& line : lines) {
        const WideString code = ListField(line, 1, u";");
        if (code.empty())
            continue;
        const WideString discipline = ListField(line, 2, u";");
        // Points are always capped at maxPoints here, whatever the discipline.
        const int value = std::min(PointsHundredths(ListField(line, 4, u";")), maxPoints);
        for (const FfsFisDiscipline& d : disciplines)
            if (discipline == d.code)
                points[d.field][code] = value;
    }

    FfsAlpineLookups lookups;
    if (alpine && !ReadFfsAlpineLookups(frame, correspondenceFile, teamsFile, clubsFile, lookups))
        return 0;

    if (!frame.BeginRefillFrom(competitorsFile, lines))
        return 0;
    for (size_t j = 1; j <= lines.size(); ++j) {
        const WideString& line = lines[j - 1];
        const WideString code = ListField(line, 1, u";");
        if (!code.empty()) {
            const WideString birth = ListField(line, 5, u";");
            TQXFieldTextMap record{
                {6, code},
                {4, ListField(line, 2, u";")},
                {5, ListField(line, 3, u";")},
                {8, SexCode(ListField(line, 4, u";"))},
                {9, DecimalWide(birth.empty() ? 0 : ListInt(BirthYearText(birth)))},
                {12, ListField(line, 6, u";")},
                {16, frame.EditionText()},
            };
            for (const FfsFisDiscipline& d : disciplines)
                record[d.field] = PointsOr(points[d.field], code, maxPoints);
            if (alpine) {
                // Field 13 starts from column 7 and becomes "EQ" only when the FIS code maps to an
                // FFS code listed as a team member.
                record[13] = ListField(line, 7, u";");
                auto club = lookups.clubNames.find(ListInt(ListField(line, 8, u";")));
                if (club != lookups.clubNames.end())
                    record[14] = club->second;
                auto ffsCode = lookups.ffsCodeOfFisCode.find(platform::WideToAnsi(code));
                if (ffsCode != lookups.ffsCodeOfFisCode.end() &&
                    lookups.teamMembers.count(ffsCode->second))
                    record[13] = u"EQ";
                // The team name is looked up by the digits of field 16, not by the FFS code used
                // for membership.
                auto team = lookups.teamNames.find(DigitsInt(ListField(line, 16, u";")));
                if (team != lookups.teamNames.end() && !team->second.empty())
                    record[14] = team->second;
            }
            frame.Add(record);
        }
        // Step is called for lines without a code too, so the progress reaches the line count.
        frame.Step(static_cast<int>(j));
    }
    return frame.Finish();
}

} // namespace

// For freestyle and snowboard, maxPoints is 0, so missing points are written as 0; points read
// from the file are never capped here.
int ImportFisPointsList(TDbCompetitorsImport& table, int listNumber, int edition,
                        const WideString& folder, TFisPointsVariant variant) {
    const FisPointsRow& row = FisPointsRowOf(variant);
    TListImportFrame frame(table, listNumber, edition, folder);
    const int maxPoints = row.noMaxPoints ? 0 : frame.MaxPoints();
    const WideString prefix = row.prefix;
    const WideString competitorsFile = frame.ListFile(prefix + u"%03dcom.csv");
    const WideString pointsFile = frame.ListFile(prefix + u"%03dpts.csv");
    if (!frame.CheckFilesExist({competitorsFile, pointsFile}))
        return 0;
    frame.OpenProgress();

    std::array<std::unordered_map<int, int>, 5> slots; // competitor key -> points
    std::vector<WideString> lines;
    if (!frame.ReadLines(pointsFile, lines))
        return 0;
    for (const WideString& line : lines) {
        const WideString value = ListField(line, 5, u"\t");
        if (value.empty())
            continue;
        // The key (field 3 here) is matched with field 1 of the competitor file. Lines without a
        // value or with key 0 are skipped.
        const int key = ListInt(ListField(line, 3, u"\t"));
        if (key == 0)
            continue;
        const int slot = SlotOf(row, ListField(line, 4, u"\t"));
        if (slot >= 0)
            slots[static_cast<size_t>(slot)][key] = PointsHundredths(value);
    }

    if (!frame.BeginRefillFrom(competitorsFile, lines))
        return 0;
    for (size_t j = 1; j <= lines.size(); ++j) {
        const WideString& line = lines[j - 1];
        const int key = ListInt(ListField(line, 1, u"\t"));
        // A key of 0 adds no record but still steps the progress.
        if (key != 0) {
            TQXFieldTextMap record{
                {6, ListField(line, 3, u"\t")},
                {4, ListField(line, 4, u"\t")},
                {5, ListField(line, 5, u"\t")},
                {8, SexCode(ListField(line, 6, u"\t"))},
                {9, BirthYearText(ListField(line, 7, u"\t"))},
                {12, ListField(line, 8, u"\t")},
                {14, ListField(line, 10, u"\t")},
                {32, ListField(line, 11, u"\t")},
                {16, frame.EditionText()},
            };
            for (size_t slot = 0; slot < slots.size(); ++slot)
                record[21 + static_cast<int>(slot)] = PointsOr(slots[slot], key, maxPoints);
            frame.Add(record);
        }
        frame.Step(static_cast<int>(j));
    }
    return frame.Finish();
}

int ImportFisTelemarkLists(TDbCompetitorsImport& table, int listNumber, int edition,
                           const WideString& folder) {
    struct TelemarkFile {
        const char16_t* pattern;
        int sex;
        bool sprint;
    };
    // The files are men's classic, ladies' classic, men's sprint and ladies' sprint, in that
    // order. The order matters: the first file decides each competitor's sex and the position
    // later files attach to.
    static const TelemarkFile kFiles[] = {{u"M-CL-%04d-B.csv", 1, false},
                                          {u"L-CL-%04d-B.csv", 2, false},
                                          {u"M-SP-%04d-B.csv", 1, true},
                                          {u"L-SP-%04d-B.csv", 2, true}};
    TListImportFrame frame(table, listNumber, edition, folder);
    const int maxPoints = frame.MaxPoints();

    // A file that cannot be read counts as missing: the import goes on with
    // the others, as it does without the file.
    std::array<std::vector<WideString>, 4> contents;
    std::array<bool, 4> present{};
    WideString missing;
    for (size_t f = 0; f < 4; ++f) {
        const WideString path = frame.ListFile(kFiles[f].pattern);
        present[f] = ReadListFileLines(path, contents[f]);
        if (!present[f])
            missing += (missing.empty() ? u"" : u", ") + path;
    }
    const bool none = std::none_of(present.begin(), present.end(), [](bool p) { return p; });
    // The second argument is true when at least one file could be read.
    if (!missing.empty())
        ShowMissingListFile(missing, !none);
    if (none)
        return 0;
    frame.OpenProgress(11);

    // Competitors in the order they first came; a position identifies one.
    struct Competitor {
        int code;
        int sex;
        WideString lastName, firstName, nation;
    };
    std::vector<Competitor> competitors;
    // The map keeps the last position of each code: code 500 twice in the men's classic file makes
    // positions 1 and 2, and a later sprint line for 500 goes to position 2.
    std::unordered_map<int, size_t> lastPositionOf;  // code -> its last position
    std::unordered_map<size_t, int> classic, sprint; // position -> points
    for (size_t f = 0; f < 4; ++f) {
        for (const WideString& line : contents[f]) {
            const int code = ListInt(ListField(line, 1, u";"));
            if (code == 0)
                continue;
            size_t position = 0;
            auto known = lastPositionOf.find(code);
            // The men's classic file appends every line, a repeated code too.
            if (f == 0 || known == lastPositionOf.end()) {
                competitors.push_back({code, kFiles[f].sex, ListField(line, 2, u";"),
                                       ListField(line, 3, u";"), ListField(line, 4, u";")});
                position = competitors.size();
                lastPositionOf[code] = position;
            } else {
                position = known->second;
            }
            (kFiles[f].sprint ? sprint : classic)[position] =
                PointsHundredths(ListField(line, 5, u";"));
        }
    }

    // The competitors are already merged in memory, so the refill reads no file and its progress
    // counts competitors, not lines.
    const int count = static_cast<int>(competitors.size());
    frame.SetMax(count);
    frame.BeginRefill();
    for (size_t p = 1; p <= competitors.size(); ++p) {
        const Competitor& c = competitors[p - 1];
        // The code is written back from its integer value, and the 1-based position p selects that
        // competitor's classic and sprint points.
        frame.Add({{6, DecimalWide(c.code)},
                   {4, c.lastName},
                   {5, c.firstName},
                   {8, DecimalWide(c.sex)},
                   {12, c.nation},
                   {21, PointsOr(classic, p, maxPoints)},
                   {22, PointsOr(sprint, p, maxPoints)},
                   {16, frame.EditionText()}});
        frame.Step(static_cast<int>(p));
    }
    return frame.Finish();
}

int ImportFisAlpineListForFfs(TDbCompetitorsImport& table, int listNumber, int edition,
                              const WideString& folder) {
    // Reads the alpine file set with its correspondence, team and club lookups.
    return ImportFisListForFfs(table, listNumber, edition, folder, true);
}

int ImportFisNordicListForFfs(TDbCompetitorsImport& table, int listNumber, int edition,
                              const WideString& folder) {
    // Reads only the nordic points and competitor files.
    return ImportFisListForFfs(table, listNumber, edition, folder, false);
}
