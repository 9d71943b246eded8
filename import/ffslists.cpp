// The lists of the FFS: the national lists of five disciplines (a ranking
// file joined with the shared competitor, club, team and ESF club files),
// the homologated slopes, the Ski Open members and the ESF instructors.

#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dbcompetitorsimport.h"
#include "event/parameters.h"
#include "import/importframe.h"
#include "import/listimporters.h"

#include <algorithm>
#include <array>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace {

// ---- National lists ----

// The points maps 1 to 7 and the fields they fill; map 5 keeps the best
// (smallest) points of the codes that feed it.
constexpr std::array<int, 7> kMapFields = {21, 22, 23, 24, 25, 27, 28};
// Map 5 keeps the smallest points of all the codes that feed it; every other map keeps the last
// value read. For example, with FBU at 4500 and FPU at 3200 for one competitor in the nordic list,
// map 5 ends at 3200 whatever order the lines come in.
constexpr int kBestMap = 5;

// Links a ranking code, read from field 2 of the ranking file, to the 1-based number of the map it
// fills. A code may appear in several entries, and every matching entry is applied, so one ranking
// line can feed two maps.
struct RankingCode {
    const char16_t* code;
    int map;
};

// Holds one row per TFfsVariant: the ranking file pattern handed to frame.ListFile, the rule for
// competitors without points, the ranking codes, and the team words.
struct FfsVariantRow {
    TFfsVariant variant;
    const char16_t* rankingFile;
    // Competitors without points get 0 instead of the maximum points, and
    // points above the maximum are kept.
    bool noMaxPoints;
    std::span<const RankingCode> codes;
    // The team-file words that count; none listed: every line counts.
    std::span<const char16_t* const> teamWords;
};

const RankingCode kAlpineCodes[] = {{u"AAU", 1}, {u"FAU", 1}};
// FFU, FBU, FPU and FOU each fill their own map (1 to 4) and also map 5, so map 5 becomes the best
// of the four; FTU and FKU fill maps 6 and 7.
const RankingCode kNordicCodes[] = {{u"FFU", 1}, {u"FBU", 2}, {u"FPU", 3}, {u"FOU", 4},
                                    {u"FFU", 5}, {u"FBU", 5}, {u"FPU", 5}, {u"FOU", 5},
                                    {u"FTU", 6}, {u"FKU", 7}};
const RankingCode kSnowboardCodes[] = {{u"FNPAR", 1}, {u"FNBR", 2}, {u"FNHP", 3}};
const RankingCode kFreestyleCodes[] = {{u"FRBO", 1}, {u"FRHP", 2}, {u"FRSLS", 3}, {u"FRSX", 4}};
const RankingCode kTelemarkCodes[] = {{u"FMU", 1}};
const char16_t* const kAlpineWords[] = {u"ALP"};
const char16_t* const kNordicWords[] = {u"FOND", u"BIATH", u"CN", u"SAUT"};
const char16_t* const kSnowboardWords[] = {u"SB"};

// Telemark and Freestyle list no team words, so every team line counts for them. Snowboard and
// Freestyle set noMaxPoints.
const FfsVariantRow kFfsVariants[] = {
    {TFfsVariant::Alpine, u"classementFFSALP%03d.txt", false, kAlpineCodes, kAlpineWords},
    {TFfsVariant::Nordic, u"classementFFSNORD%03d.txt", false, kNordicCodes, kNordicWords},
    {TFfsVariant::Snowboard, u"classementFFSSB%03d.txt", true, kSnowboardCodes, kSnowboardWords},
    {TFfsVariant::Telemark, u"classementFFSTM%03d.txt", false, kTelemarkCodes, {}},
    {TFfsVariant::Freestyle, u"classementFFSFS%03d.txt", true, kFreestyleCodes, {}},
};

// Searches the table in order; a variant that is not in it gets the alpine row rather than an
// error.
const FfsVariantRow& FfsVariantOf(TFfsVariant variant) {
    for (const FfsVariantRow& row : kFfsVariants)
        if (row.variant == variant)
            return row;
    return kFfsVariants[0];
}

// The team file's field 1 must equal one of the words exactly, with case and spaces counting. An
// empty word list accepts every line.
bool TeamLineCounts(const FfsVariantRow& row, const WideString& word) {
    return row.teamWords.empty() || std::any_of(row.teamWords.begin(), row.teamWords.end(),
                                                [&](const char16_t* w) { return word == w; });
}

using NumberedTexts = std::unordered_map<int, WideString>;

// Club or ESF club file: a number (0 or none: skipped) and its texts.
void ReadNumberedTexts(const std::vector<WideString>& lines, int textColumn, NumberedTexts& texts,
                       int secondColumn = 0, NumberedTexts* seconds = nullptr) {
    // When several lines share a number, the last one wins in both maps. The second map is filled
    // only when the caller passes one.
    for (const WideString& line : lines) {
        const int number = ListInt(ListField(line, 1, u";"));
        if (number == 0)
            continue;
        texts[number] = ListField(line, textColumn, u";");
        if (seconds)
            (*seconds)[number] = ListField(line, secondColumn, u";");
    }
}

// Returns a pointer into the map, or null when the number is absent; the pointer stays usable only
// while the map is not changed.
const WideString* Find(const NumberedTexts& texts, int number) {
    auto it = texts.find(number);
    return it != texts.end() ? &it->second : nullptr;
}

// ---- Ski Open ----

// Column 6, else column 5, with the prefix "ESF" (ten characters) or "FFS"
// (any other length) unless it has one.
WideString SkiOpenCode(const WideString& line) {
    // For example, "1234567890" (ten characters) gives "ESF1234567890", "123456" gives
    // "FFS123456", and "FFS123" is kept as it is.
    WideString code = ListField(line, 6, u"\t");
    if (code.empty())
        code = ListField(line, 5, u"\t");
    // substr on a code shorter than three characters yields the whole code, so the prefix test
    // fails and a prefix is added; a line with both columns empty returns "FFS".
    const std::u16string_view prefix = std::u16string_view(code).substr(0, 3);
    if (prefix == u"FFS" || prefix == u"ESF")
        return code;
    return (code.size() == 10 ? u"ESF" : u"FFS") + code;
}

// StrToIntDef returns its default only when the text does not convert, so the two calls agree only
// for integer text: "12" gives 12 and 12 (true), "NC" gives 0 and 1 (false).
bool IsInteger(const WideString& text) { return StrToIntDef(text, 0) == StrToIntDef(text, 1); }

} // namespace

// Checks the files, then reads the optional team file. It builds the points maps, the team sets
// and the club tables, and only then refills the table from the competitor file, so every lookup
// is complete before the first record is added.
int ImportFfsNationalList(TDbCompetitorsImport& table, int listNumber, int edition,
                          const WideString& folder, TFfsVariant variant) {
    const FfsVariantRow& row = FfsVariantOf(variant);
    TListImportFrame frame(table, listNumber, edition, folder);
    const int maxPoints = frame.MaxPoints();
    // The value written into a points field when the competitor's code is missing from that map.
    const int noPoints = row.noMaxPoints ? 0 : maxPoints;
    const WideString rankingFile = frame.ListFile(row.rankingFile);
    const WideString competitorsFile = frame.ListFile(u"CoureurFFS.txt");
    const WideString clubsFile = frame.ListFile(u"club.txt");
    const WideString teamsFile = frame.ListFile(u"coureurequipe.txt");
    const WideString esfClubsFile = frame.ListFile(u"Clubesf.txt");
    // The ranking, competitor and club files are checked first; the ESF club file is checked only
    // after the team file has been read, so the team file's message comes before that check can
    // stop the import.
    if (!frame.CheckFilesExist({rankingFile, competitorsFile, clubsFile}))
        return 0;
    // The team file may be missing, or unreadable: the import goes on
    // without team members.
    std::vector<WideString> teamLines;
    if (!ReadListFileLines(teamsFile, teamLines))
        ShowMissingListFile(teamsFile, false);
    if (!frame.CheckFilesExist({esfClubsFile}))
        return 0;
    frame.OpenProgress(91);

    // Index k holds map number k + 1 and fills field kMapFields[k].
    std::array<std::unordered_map<WideString, int>, 7> maps; // code -> points
    std::vector<WideString> lines;
    if (!frame.ReadLines(rankingFile, lines))
        return 0;
    for (const WideString& line : lines) {
        const WideString code = ListField(line, 1, u";");
        if (code.empty())
            continue;
        int points = PointsHundredths(ListField(line, 4, u";"));
        // With noMaxPoints the points stay uncapped; otherwise, with maxPoints at 50000, a line
        // giving 62000 is stored as 50000.
        if (!row.noMaxPoints)
            points = std::min(points, maxPoints);
        const WideString rankingCode = ListField(line, 2, u";");
        for (const RankingCode& c : row.codes) {
            if (rankingCode != c.code)
                continue;
            auto& map = maps[static_cast<size_t>(c.map - 1)];
            // emplace keeps the first value for a repeated code, so the next line decides what a
            // later line does to it: map 5 keeps the minimum, the others are overwritten.
            auto [it, added] = map.emplace(code, points);
            if (!added)
                it->second = c.map == kBestMap ? std::min(it->second, points) : points;
        }
    }

    // The "FFS" prefix lets a lookup with the competitor file's field 1 code find the member.
    std::unordered_set<WideString> teamMembers; // "FFS" + the member's number
    NumberedTexts teamNames;
    const int season = frame.Context().GetSeason();
    for (const WideString& line : teamLines) {
        if (!TeamLineCounts(row, ListField(line, 1, u";")))
            continue;
        const WideString member = ListField(line, 5, u";");
        teamMembers.insert(u"FFS" + member);
        // A team name is kept only for lines of the current season, keyed by the member's digits;
        // a later line for the same member replaces it.
        if (ListInt(ListField(line, 3, u";")) == season)
            teamNames[DigitsInt(member)] = ListField(line, 8, u";");
    }

    NumberedTexts clubNames, clubTexts, esfClubNames;
    if (!frame.ReadLines(clubsFile, lines))
        return 0;
    // `lines` is reused for each file read. Field 5 of a club line gives the name for field 14 and
    // field 6 the text for field 32.
    ReadNumberedTexts(lines, 5, clubNames, 6, &clubTexts);
    if (!frame.ReadLines(esfClubsFile, lines))
        return 0;
    ReadNumberedTexts(lines, 2, esfClubNames);

    if (!frame.BeginRefillFrom(competitorsFile, lines))
        return 0;
    // The snowboard list of edition 212 keeps the FFS clubs.
    const bool esfClubs = !(variant == TFfsVariant::Snowboard && edition == 212);
    for (size_t j = 1; j <= lines.size(); ++j) {
        const WideString& line = lines[j - 1];
        auto column = [&](int n) { return ListField(line, n, u";"); };
        const WideString code = column(1);
        if (code.empty())
            continue;
        TQXFieldTextMap record{
            {6, code},
            {4, column(2)},
            {5, column(3)},
            {8, SexCode(column(4))},
            {9, BirthYearText(column(5))},
            {12, column(6)},
            {13, column(7)},
            {20, DecimalWide(DateDaysAt(column(9), 1, 6, 9))},
        };
        // A code absent from a map gets noPoints, so all seven points fields are always written.
        for (size_t k = 0; k < maps.size(); ++k) {
            auto it = maps[k].find(code);
            record[kMapFields[k]] = DecimalWide(it != maps[k].end() ? it->second : noPoints);
        }
        // Field 14 is set in rising precedence: the club name, then a known ESF club name, then a
        // non-empty team name of the current season. Each later source overwrites the earlier
        // ones.
        const int club = ListInt(column(8));
        if (const WideString* name = Find(clubNames, club))
            record[14] = *name;
        if (const WideString* text = Find(clubTexts, club))
            record[32] = *text;
        if (esfClubs) {
            // The ESF club number is field 19 of the raw line, read after conversion to ANSI; 0 or
            // an unknown number leaves the club name in place.
            const int esfClub = StrToIntDef(ListFieldAnsi(platform::WideToAnsi(line), 19, ";"), 0);
            const WideString* name = esfClub != 0 ? Find(esfClubNames, esfClub) : nullptr;
            if (name)
                record[14] = *name;
        }
        // Being in the team file (any season) replaces field 13 with "EQ"; a team name is added
        // only for the current season.
        if (teamMembers.count(code))
            record[13] = u"EQ";
        // DigitsInt(code) matches the key built from the member number when the team file was
        // read.
        if (const WideString* team = Find(teamNames, DigitsInt(code)); team && !team->empty())
            record[14] = *team;
        record[16] = frame.EditionText();
        frame.Add(record);
        frame.Step(static_cast<int>(j));
    }
    return frame.Finish();
}

int ImportFfsSlopeList(TDbCompetitorsImport& table, int listNumber, int edition,
                       const WideString& folder) {
    // List 52 reads the nordic slope file; every other list number reads the alpine one.
    const bool nordic = listNumber == 52;
    TListImportFrame frame(table, listNumber, edition, folder);
    std::vector<WideString> lines;
    if (!frame.BeginFromFile(frame.ListFile(nordic ? u"Pistenord.txt" : u"pistesalp.txt"), lines))
        return 0;
    // Line 1 is the heading; every other line is a slope, an empty one too.
    for (size_t j = 2; j <= lines.size(); ++j) {
        const WideString& line = lines[j - 1];
        auto column = [&](int n) { return ListField(line, n, u";"); };
        // Altitudes go through the same hundredths conversion as points.
        auto height = [&](int n) { return PointsHundredths(column(n)); };
        TQXFieldTextMap record{
            {1, column(2)}, {4, column(7)}, {5, column(10)}, {16, frame.EditionText()}};
        if (nordic) {
            // Fields 23 and 24 take columns 22 and 21, in that crossed order.
            record[21] = DecimalWide(height(18));
            record[22] = DecimalWide(height(19));
            record[23] = DecimalWide(height(22));
            record[24] = DecimalWide(height(21));
            record[33] = TrimLeftBlanksWide(column(20));
            record[34] = TrimLeftBlanksWide(column(16));
        } else {
            record[10] = column(11);
            record[11] = column(12);
            // The start is the finish altitude plus the vertical drop.
            record[21] = DecimalWide(int64_t(height(19)) + height(21));
            record[22] = DecimalWide(height(19));
            record[33] = TrimLeftBlanksWide(column(16));
            record[34] = TrimLeftBlanksWide(column(14));
        }
        frame.Add(record);
        frame.Step(static_cast<int>(j));
    }
    return frame.Finish();
}

// Makes two passes over the same lines, each stepping the progress from 1: the first computes
// every code under its own caption, and the second builds the records under the import caption.
int ImportSkiOpenMembers(TDbCompetitorsImport& table, int listNumber, int edition,
                         const WideString& folder) {
    TListImportFrame frame(table, listNumber, edition, folder);
    // Missing, the list is simply not offered: no message.
    const WideString file = frame.ListFile(u"AdherentSkiOpen.txt");
    std::vector<WideString> lines;
    // FileExistsWide is tested first, so a missing file never reaches BeginFromFile.
    if (!FileExistsWide(file) || !frame.BeginFromFile(file, lines))
        return 0;

    frame.Progress().SetCaption(u"R\u00E9cup\u00E9ration des codes coureurs - " +
                                frame.ListTitle());
    std::vector<WideString> codes;
    codes.reserve(lines.size());
    for (size_t j = 1; j <= lines.size(); ++j) {
        codes.push_back(SkiOpenCode(lines[j - 1]));
        frame.Step(static_cast<int>(j));
    }
    frame.Progress().SetCaption(frame.ImportCaption());

    for (size_t j = 1; j <= lines.size(); ++j) {
        const WideString& line = lines[j - 1];
        auto column = [&](int n) { return ListField(line, n, u"\t"); };
        const WideString birth = column(4);
        TQXFieldTextMap record{
            {6, codes[j - 1]},
            {4, column(2)},
            {5, column(3)},
            {9, DecimalWide(birth.empty() ? ListInt(column(5)) : ListInt(BirthYearText(birth)))},
            {33, column(8)},
            {34, column(9)},
            {17, column(10)},
            {35, column(11)},
            {36, column(12)},
            {37, column(13)},
            {21, DecimalWide(PointsHundredths(column(17)))},
            {16, frame.EditionText()},
        };
        // The birth date field is set only when a date is present, so an empty date leaves it
        // unset instead of writing a converted empty text.
        if (!birth.empty())
            record[19] = DecimalWide(DateDaysAt(birth, 1, 6, 9));
        const WideString sex = column(7);
        // Only exactly "M" or "F" sets the sex; any other value leaves field 8 unset.
        if (sex == u"M" || sex == u"F")
            record[8] = sex == u"M" ? u"1" : u"2";
        const WideString ranking = column(18);
        // An integer ranking is stored unscaled; other text, such as "NC", gets MaxPoints; an
        // empty ranking leaves field 22 unset.
        if (!ranking.empty())
            record[22] = DecimalWide(IsInteger(ranking) ? ListInt(ranking) : frame.MaxPoints());
        frame.Add(record);
        frame.Step(static_cast<int>(j));
    }
    return frame.Finish();
}

int ImportEsfInstructors(TDbCompetitorsImport& table, int listNumber, int edition,
                         const WideString& folder) {
    TListImportFrame frame(table, listNumber, edition, folder);
    // Missing, the list is simply not offered: no message.
    const WideString file = frame.ListFile(u"Moniteur.txt");
    std::vector<WideString> lines;
    if (!FileExistsWide(file) || !frame.BeginFromFile(file, lines))
        return 0;
    // Lines 1 and 2 are headings.
    for (size_t j = 3; j <= lines.size(); ++j) {
        const WideString& line = lines[j - 1];
        auto column = [&](int n) { return ListField(line, n, u"\t"); };
        // A retired instructor is no longer listed.
        if (column(8) == u"RETRAI")
            continue;
        // Only the digits of column 2 are kept: "A-12 34" gives "FFS1234", and a column without
        // digits gives an empty code.
        const AnsiString digits = KeepDigitsAnsi(platform::WideToAnsi(column(2)));
        // "NULL" is removed from both school columns; the second school is appended after "|" only
        // when something remains of it.
        const WideString school = RemoveTextWide(column(6), u"NULL");
        const WideString secondSchool = RemoveTextWide(column(7), u"NULL");
        const WideString birth = column(9);
        TQXFieldTextMap record{
            {6, digits.empty() ? WideString() : u"FFS" + platform::AnsiToWide(digits)},
            {4, column(3)},
            {5, column(4)},
            {15, secondSchool.empty() ? school : school + u"|" + secondSchool},
            {19, DecimalWide(DateDaysAt(birth, 7, 4, 1))},
            {9, DecimalWide(ListInt(
                    std::u16string_view(birth).substr(std::min<size_t>(6, birth.size()), 4)))},
            {16, frame.EditionText()},
        };
        const WideString title = column(5);
        // "M" gives sex 1, "ME" and "MLE" give sex 2; any other title leaves field 8 unset.
        if (title == u"M")
            record[8] = u"1";
        else if (title == u"ME" || title == u"MLE")
            record[8] = u"2";
        frame.Add(record);
        frame.Step(static_cast<int>(j));
    }
    return frame.Finish();
}
