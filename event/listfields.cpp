/*
 * Answers, for a numbered list and an information field, whether the list carries the field and
 * what the field's caption is. Both answers come from static tables searched in order. The first
 * row whose list numbers include the list decides; a row with no lists matches the lists that
 * IsCourseListNumber recognises. Field use is a 64-bit mask per row plus a flag that lets field 26
 * in under the handicap rule. Captions are sets searched in order, falling back to the generic set
 * and, for field 26, to a caption that depends on the open event. Each caption joins pieces that
 * are a common message, a named message or a fixed text.
 */
#include "event/listfields.h"

#include "Common/Qxlib/db/qxlibmessages.h"
#include "event/parameters.h"
#include "event/regulations.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

// Field 26 is the only field whose use and caption can depend on the open event; field 38 is the
// joined name, captioned but never counted as used.
constexpr int kHandicapField = 26;
constexpr int kJoinedNameField = 38;

// The rows below name their lists; a row without lists stands for the
// national FIS course lists, which IsCourseListNumber recognises.
bool RowHolds(const std::vector<int>& lists, int listNumber) {
    // The row without lists sits last in each table, so it catches the course lists that no
    // earlier row names.
    if (lists.empty())
        return IsCourseListNumber(listNumber);
    return std::find(lists.begin(), lists.end(), listNumber) != lists.end();
}

// Field 26 is the handicap in a level-0 handicap race whose FIS category
// holds "DAR"; the questions stop at the first that fails.
bool HandicapRuleHolds(TParameters* context) {
    // Without a given context, the one GetParameters returns is asked.
    if (!context)
        context = GetParameters();
    return context->IsHandicapRace() && context->HasFisCategory("DAR") && context->GetLevel() == 0;
}

// ---------------------------------------------------------------------------
// The fields each list carries

constexpr uint64_t Fields(std::initializer_list<int> fields) {
    // One bit per field number: Fields({4, 5}) is 0x30. Field numbers up to 63 fit; the tables use
    // 1 to 37.
    uint64_t mask = 0;
    for (int field : fields)
        mask |= uint64_t{1} << field;
    return mask;
}

struct UsedFields {
    std::vector<int> lists;
    uint64_t fields;
    // Field 26 is carried when the handicap rule holds.
    bool handicapField;
};

const std::vector<UsedFields>& UsedFieldsRows() {
    // Each list number appears in at most one named row; a list no row names (such as 4, 13 or 17)
    // carries no field unless it is a course list. Lists 1, 3, 5 to 10 and 46 carry field 26 only
    // under the handicap rule, while 21, 22, 40 and 43 carry it always.
    static const std::vector<UsedFields> rows = {
        {{1, 8, 9, 10}, Fields({4, 5, 6, 8, 9, 12, 14, 21, 22, 23, 24, 25, 32}), true},
        {{2}, Fields({4, 5, 6, 8, 9, 12, 14, 21, 22, 32}), false},
        {{3}, Fields({4, 5, 6, 8, 9, 12, 13, 14, 21, 22, 23, 24, 25}), true},
        {{5}, Fields({4, 5, 6, 7, 8, 9, 12, 13, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31}), true},
        {{6}, Fields({4, 5, 6, 8, 9, 12, 14, 21, 22, 23, 32}), true},
        {{7}, Fields({4, 5, 6, 8, 9, 12, 14, 21, 22, 32}), true},
        {{11, 16}, Fields({4, 5, 6, 8, 9, 13, 14, 21}), false},
        {{12}, Fields({4, 5, 6, 8, 9, 13, 14, 21, 22, 23, 24, 25, 27, 28}), false},
        {{14}, Fields({4, 5, 6, 8, 9, 13, 14, 21, 22, 23, 24}), false},
        {{15}, Fields({4, 5, 6, 8, 9, 13, 14, 21, 22, 23}), false},
        {{19}, Fields({4, 5, 6, 8, 9, 12, 14, 21, 32}), false},
        {{21}, Fields({4, 5, 6, 8, 9, 10, 13, 14, 21, 26, 32}), false},
        {{22}, Fields({4, 5, 6, 8, 9, 10, 13, 14, 21, 22, 26, 32}), false},
        {{23}, Fields({4, 5, 6, 8, 9, 10, 13, 14, 21, 32}), false},
        {{27, 29}, Fields({4, 5, 6, 8, 9, 14, 19, 21, 22}), false},
        {{28}, Fields({4, 5, 6, 8, 9, 14, 19, 21, 22, 23, 24, 25}), false},
        {{31}, Fields({4, 5, 6, 8, 9, 10, 13, 14, 21}), false},
        {{32}, Fields({4, 5, 6, 8, 9, 10, 13, 14, 21, 22, 23}), false},
        {{34}, Fields({4, 5, 6, 8, 9, 12, 21, 22, 23, 24, 25, 32}), false},
        {{35}, Fields({4, 5, 6, 7, 8, 9, 21, 22, 27, 28, 32}), false},
        {{36, 38}, Fields({4, 5, 6, 8, 9, 13, 21, 22, 23, 24, 25, 32}), false},
        {{37}, Fields({4, 5, 6, 8, 9, 13, 21, 22, 23, 32}), false},
        {{39}, Fields({4, 5, 6, 8, 9, 19, 20, 21, 22, 33, 34, 35, 36, 37}), false},
        {{40}, Fields({4, 5, 6, 8, 9, 13, 14, 15, 21, 22, 23, 26}), false},
        {{42}, Fields({4, 5, 6, 8, 9, 15, 19}), false},
        {{43}, Fields({4, 5, 6, 8, 9, 10, 14, 21, 22, 23, 24, 25, 26}), false},
        {{44}, Fields({4, 5, 6, 8, 9, 10, 13, 14, 15, 21}), false},
        {{46}, Fields({4, 5, 6, 8, 9, 12, 13, 14, 21, 22}), true},
        {{51}, Fields({1, 4, 5, 10, 11, 21, 22, 33, 34}), false},
        {{52}, Fields({4, 5, 21, 22, 23, 24, 33, 34}), false},
        {{54}, Fields({4, 5, 6, 8, 9, 13, 32}), false},
        {{55}, Fields({4, 5, 8, 10, 11, 14, 16, 17, 19, 32}), false},
        {{}, Fields({4, 5, 10, 11, 21, 22, 34}), false},
    };
    return rows;
}

// ---------------------------------------------------------------------------
// Captions: each a row of pieces joined without anything between them

struct Piece {
    // A piece is a common message by number, a message named within a section, or a fixed text;
    // text is the default for the first two kinds.
    enum Kind { Common, Named, Fixed } kind;
    int number;           // Common: the text's number in section "Common"
    const char* section;  // Named
    const char* name;     // Named
    const char16_t* text; // the French default, or the fixed text

    WideString Text() const {
        switch (kind) {
        case Common:
            return GetCommonMessageText(number, text);
        case Named:
            return GetMessageText(section, name, text);
        case Fixed:
            break;
        }
        // Fixed pieces give their text as it stands.
        return text;
    }
};

// Helpers for the three kinds; CS looks in section "CommonSki", Snowboard in "CommonSnowboard".
Piece Common(int number, const char16_t* text) {
    return {Piece::Common, number, nullptr, nullptr, text};
}
Piece CS(const char* name, const char16_t* text) {
    return {Piece::Named, 0, "CommonSki", name, text};
}
Piece Snowboard(const char* name, const char16_t* text) {
    return {Piece::Named, 0, "CommonSnowboard", name, text};
}
Piece Fixed(const char16_t* text) { return {Piece::Fixed, 0, nullptr, nullptr, text}; }

using Caption = std::vector<Piece>;

// With the default texts, {Common(658, u"Points"), Fixed(u" 1")} joins to "Points 1"; any space
// must be part of a fixed piece.
WideString Join(const Caption& caption) {
    WideString text;
    for (const Piece& piece : caption)
        text += piece.Text();
    return text;
}

struct FieldCaption {
    int field;
    Caption caption;
};
using CaptionSet = std::vector<FieldCaption>;

// The generic caption of a points field: "Points" and its suffix, such as " 3" for field 23.
Caption Points(const char16_t* suffix) { return {Common(658, u"Points"), Fixed(suffix)}; }

// Field 26 outside the lists that name it.
Caption GenericHandicapField(TParameters* context) {
    // Under the handicap rule field 26 is "Handicap"; otherwise, with the default texts, "Points
    // (Divers)".
    if (HandicapRuleHolds(context))
        return {CS("Handicap", u"Handicap")};
    return {Common(658, u"Points"), Fixed(u" ("), Common(303, u"Divers"), Fixed(u")")};
}

const CaptionSet& GenericCaptions() {
    // Every field from 1 to 38 except 26 has an entry here, which GetInfoFieldCaption relies on
    // when it dereferences the search result.
    static const CaptionSet set = {
        {1, {Common(623, u"Dos.")}},
        {2, {Common(620, u"Transpondeur")}},
        {3, {Common(620, u"Transpondeur"), Fixed(u" 2")}},
        {4, {Common(301, u"Nom")}},
        {5, {Common(302, u"Pr\u00E9nom")}},
        {6, {CS("Code", u"Code")}},
        {7, {CS("Code", u"Code"), Fixed(u" 2")}},
        {8, {Common(312, u"Sexe")}},
        {9, {Common(313, u"Ann\u00E9e")}},
        {10, {Common(314, u"Cat\u00E9gorie")}},
        {11, {Common(315, u"S\u00E9rie")}},
        {12, {Common(316, u"Nation")}},
        {13, {Common(317, u"Comit\u00E9")}},
        {14, {Common(318, u"Club")}},
        {15, {Common(319, u"Equipe")}},
        {16, {CS("FromList", u"Inscription Liste")}},
        {17, {Fixed(u"Ticket course")}},
        {18, {Common(304, u"Email")}},
        {19, {Common(46, u"Date")}},
        {20, {Common(46, u"Date")}},
        {21, Points(u" 1")},
        {22, Points(u" 2")},
        {23, Points(u" 3")},
        {24, Points(u" 4")},
        {25, Points(u" 5")},
        // 26 depends on the open event: GenericHandicapField.
        {27, Points(u" 7")},
        {28, Points(u" 8")},
        {29, Points(u" 9")},
        {30, Points(u" 10")},
        {31, Points(u" 11")},
        {32, {Common(303, u"Divers")}},
        {33, {Common(305, u"Adresse 1")}},
        {34, {Common(306, u"Adresse 2")}},
        {35, {Common(307, u"Code Postal")}},
        {36, {Common(308, u"Ville")}},
        {37, {Common(309, u"Pays")}},
        {38, {Common(310, u"Nom et pr\u00E9nom")}},
    };
    return set;
}

// Caption sets that several lists share.
const CaptionSet& AlpinePoints() {
    // Fields 21 to 25 by alpine discipline, shared by the rows of lists 1, 3, 5, 8, 36, 38, 43 and
    // 54.
    static const CaptionSet set = {
        {21, {CS("AlpinDis1", u"Descente")}},           {22, {CS("AlpinDis2", u"Super-G")}},
        {23, {CS("AlpinDis3", u"G\u00E9ant")}},         {24, {CS("AlpinDis4", u"Slalom")}},
        {25, {CS("AlpinDis7", u"Super combin\u00E9")}},
    };
    return set;
}

// The alpine captions again on fields 27 to 31, marked as the USSA points.
const CaptionSet& AlpineUssaPoints() {
    // Built once from AlpinePoints: each entry moves six fields up and gets " - USSA" appended, so
    // field 21 "Descente" becomes field 27 "Descente - USSA" and 25 becomes 31.
    static const CaptionSet set = [] {
        CaptionSet ussa;
        for (const FieldCaption& entry : AlpinePoints()) {
            // The caption is copied so the shared alpine entries stay unchanged.
            Caption caption = entry.caption;
            caption.push_back(Fixed(u" - USSA"));
            ussa.push_back({entry.field + 6, caption});
        }
        return ussa;
    }();
    return set;
}

const CaptionSet& SnowboardPoints() {
    static const CaptionSet set = {
        {21, {CS("SnowboardDis1", u"Parall\u00E8les")}},
        {22, {Snowboard("SnowboardCross", u"Snowboard Cross")}},
        {23, {CS("SnowboardDis3", u"Halfpipe")}},
        {24, {CS("SnowboardDis4", u"Big Air")}},
        {25, {CS("SnowboardDis5", u"Slope Style")}},
    };
    return set;
}

const CaptionSet& FisAssociation() {
    // Field 32 as the association; it follows the discipline sets in the rows of the FIS lists.
    static const CaptionSet set = {{32, {CS("FisAssociation", u"Association")}}};
    return set;
}

const CaptionSet& NordicDistanceSprint() {
    static const CaptionSet set = {
        {21, {CS("NordicDis1", u"Distance")}},
        {22, {CS("NordicDis2", u"Sprint")}},
    };
    return set;
}

const CaptionSet& PlainPoints() {
    // Field 21 as plain points, for lists 11, 21, 23, 31 and 44.
    static const CaptionSet set = {{21, {Common(658, u"Points")}}};
    return set;
}

const CaptionSet& SwissRegion() {
    static const CaptionSet set = {{32, {CS("SwissskiReg", u"R\u00E9gion")}}};
    return set;
}

const CaptionSet& SwissHandicap() {
    static const CaptionSet set = {{26, {CS("Handicap", u"Handicap")}}};
    return set;
}

const CaptionSet& DateOfBirth() {
    static const CaptionSet set = {{19, {CS("DateOfBirth", u"Date de naissance")}}};
    return set;
}

const CaptionSet& UssaMember() {
    static const CaptionSet set = {
        {6, {Fixed(u"USSA ID")}}, {13, {Fixed(u"Region")}}, {32, {Fixed(u"Member Type")}}};
    return set;
}

const CaptionSet& FisAndUssaIds() {
    static const CaptionSet set = {{6, {Fixed(u"FIS ID")}}, {7, {Fixed(u"USSA ID")}}};
    return set;
}

const CaptionSet& CourseLocation() {
    static const CaptionSet set = {
        {4, {CS("Location", u"Station")}},
        {5, {CS("Course", u"Piste")}},
    };
    return set;
}

const CaptionSet& CourseDiscipline() {
    static const CaptionSet set = {
        {10, {CS("Discipline", u"Discipline")}},
        {11, {Common(312, u"Sexe")}},
        {21, {Common(609, u"D\u00E9part")}},
        {22, {Common(610, u"Arriv\u00E9e")}},
    };
    return set;
}

struct ListCaptions {
    std::vector<int> lists;
    // Searched in order; the first set naming the field gives its caption.
    std::vector<const CaptionSet*> sets;
};

const std::vector<ListCaptions>& ListCaptionRows() {
    // Sets used by a single row are kept local to this function.
    static const CaptionSet list2 = {
        {21, {CS("TM_Classic", u"Classique")}},
        {22, {CS("TM_Sprint", u"Sprint")}},
    };
    static const CaptionSet list5 = {{13, {Fixed(u"Region")}}};
    static const CaptionSet list6 = {
        {21, {CS("SpeedSkiingDis0", u"Speed 1")}},
        {22, {CS("SpeedSkiingDis1", u"Speed Downhill")}},
        {23, {CS("SpeedSkiingDis2", u"SDH Junior")}},
    };
    static const CaptionSet list9 = {
        {21, {CS("FreestyleDis1", u"Saut")}},        {22, {CS("FreestyleDis2", u"Bosses")}},
        {23, {CS("FreestyleDis3", u"Ski Cross")}},   {24, {CS("FreestyleDis4", u"Halfpipe")}},
        {25, {CS("SnowboardDis5", u"Slope Style")}},
    };
    static const CaptionSet list12 = {
        {21, {CS("NordicDis3", u"Fond")}},
        {22, {CS("NordicDis4", u"Biathlon")}},
        {23, {Fixed(u"Fond populaire")}},
        {24, {Fixed(u"Rollerski")}},
        {25, {Fixed(u"Meilleurs points")}},
        {27, {CS("NordicDis5", u"Saut")}},
        {28, {CS("NordicDis14", u"Combin\u00E9 Nordique")}},
    };
    static const CaptionSet list14 = {
        {21, {CS("FreestyleDis2", u"Bosses")}},
        {22, {CS("SnowboardDis3", u"Halfpipe")}},
        {23, {CS("SnowboardDis5", u"Slope Style")}},
        {24, {CS("FreestyleDis3", u"Ski Cross")}},
    };
    // Only the first three snowboard entries, fields 21 to 23, copied from SnowboardPoints.
    static const CaptionSet list15 = {SnowboardPoints()[0], SnowboardPoints()[1],
                                      SnowboardPoints()[2]};
    static const CaptionSet list16 = {{21, {CS("AlpinDis9", u"T\u00E9l\u00E9mark")}}};
    static const CaptionSet list19 = {{21, {CS("NordicDis4", u"Biathlon")}}};
    static const CaptionSet list32 = {
        {21, {CS("NordicDis3", u"Fond")}},
        {22, {CS("NordicDis4", u"Biathlon")}},
        {23, {CS("NordicDis5", u"Saut")}},
    };
    static const CaptionSet list34 = {
        {21, {CS("SnowboardDis3", u"Halfpipe")}},
        {22, {CS("SnowboardDis1", u"Parall\u00E8les")}},
        {23, {Snowboard("SnowboardCross", u"Snowboard Cross")}},
        {24, {CS("SnowboardDis5", u"Slope Style")}},
        {25, {CS("SnowboardDis4", u"Big Air")}},
    };
    static const CaptionSet list37 = {{23, {Fixed(u"Overall")}}};
    static const CaptionSet list39 = {
        {19, {Fixed(u"Date Naissance")}}, {20, {Fixed(u"Mise \u00E0 jour")}},
        {21, {Fixed(u"Points Open")}},    {22, {Fixed(u"Classement")}},
        {32, {Fixed(u"Test actuel")}},
    };
    static const CaptionSet list40 = {
        {6, {Fixed(u"SKIER ID")}},
        {13, {Common(318, u"Club"), Fixed(u"("), Common(824, u"Code"), Fixed(u")")}},
        {21, {Fixed(u"Baan")}},
        {22, {CS("AlpinDis3", u"G\u00E9ant")}},
        {23, {CS("AlpinDis4", u"Slalom")}},
        {26, {Fixed(u"NSKIV NR")}},
    };
    static const CaptionSet list43 = {{6, {Fixed(u"Code ACA")}}, {26, {Fixed(u"Kinder Kombi")}}};
    static const CaptionSet list44 = {{6, {Fixed(u"C\u00F3digo Nac.")}}};
    static const CaptionSet list51 = {
        {1, {Fixed(u"Matricule")}},
        {33, {Fixed(u"Homologation FFS")}},
        {34, {Fixed(u"Homologation FIS")}},
    };
    static const CaptionSet list52 = {
        {21, {Fixed(u"Point le plus haut")}}, {22, {Fixed(u"Point le plus bas")}},
        {23, {Fixed(u"Mont\u00E9e totale")}}, {24, {Fixed(u"Mont\u00E9e maximale")}},
        {33, {Fixed(u"Longueur")}},           {34, {Fixed(u"Homologation")}},
    };
    // The race calendar's own words, the same in every language.
    static const CaptionSet list55 = {
        {4, {Fixed(u"Station")}},  {5, {Fixed(u"Entite")}},      {8, {Fixed(u"Sexe")}},
        {10, {Fixed(u"Type")}},    {11, {Fixed(u"Discipline")}}, {14, {Fixed(u"Organisateur")}},
        {16, {Fixed(u"Code DT")}}, {17, {Fixed(u"Nom du DT")}},  {19, {Fixed(u"Date")}},
        {32, {Fixed(u"Titre")}},
    };
    // The course lists take the date from common text 26 and not, as the generic set does, from
    // text 46.
    static const CaptionSet courseLists = {
        {19, {Common(26, u"Date")}},
        {34, {Fixed(u"Homologation FIS")}},
    };

    // Rows group lists differently from UsedFieldsRows: lists 9 and 10 have caption rows of their
    // own, while 39 and 42 share one.
    static const std::vector<ListCaptions> rows = {
        {{1, 8}, {&AlpinePoints(), &FisAssociation()}},
        {{3}, {&AlpinePoints()}},
        {{2}, {&list2, &FisAssociation()}},
        {{5}, {&FisAndUssaIds(), &list5, &AlpinePoints(), &AlpineUssaPoints()}},
        {{6}, {&list6, &FisAssociation()}},
        {{7}, {&NordicDistanceSprint(), &FisAssociation()}},
        {{9}, {&list9, &FisAssociation()}},
        {{10}, {&SnowboardPoints(), &FisAssociation()}},
        {{11, 31}, {&PlainPoints()}},
        {{12}, {&list12}},
        {{14}, {&list14}},
        {{15}, {&list15}},
        {{16}, {&list16}},
        {{19}, {&list19, &FisAssociation()}},
        {{21}, {&PlainPoints(), &SwissHandicap(), &SwissRegion()}},
        {{22}, {&NordicDistanceSprint(), &SwissHandicap(), &SwissRegion()}},
        {{23}, {&PlainPoints(), &SwissRegion()}},
        {{27, 29}, {&DateOfBirth()}},
        {{28}, {&DateOfBirth(), &SnowboardPoints()}},
        {{32}, {&list32}},
        {{34}, {&UssaMember(), &list34}},
        {{35}, {&FisAndUssaIds(), &NordicDistanceSprint()}},
        {{36, 38, 54}, {&UssaMember(), &AlpinePoints()}},
        {{37}, {&UssaMember(), &NordicDistanceSprint(), &list37}},
        {{39, 42}, {&list39}},
        {{40}, {&list40}},
        {{43}, {&list43, &AlpinePoints()}},
        {{44}, {&list44, &PlainPoints()}},
        {{46}, {&NordicDistanceSprint()}},
        {{51}, {&list51, &CourseLocation(), &CourseDiscipline()}},
        {{52}, {&CourseLocation(), &list52}},
        {{55}, {&list55}},
        {{}, {&courseLists, &CourseLocation(), &CourseDiscipline()}},
    };
    return rows;
}

// Linear search; null when the set does not name the field.
const Caption* FindCaption(const CaptionSet& set, int field) {
    for (const FieldCaption& entry : set)
        if (entry.field == field)
            return &entry.caption;
    return nullptr;
}

} // namespace

bool IsFieldUsedByList(int listNumber, int field, TParameters* context) {
    // Field 38 and anything outside 1 to 37 is never used.
    if (field < 1 || field > kJoinedNameField - 1)
        return false;
    for (const UsedFields& row : UsedFieldsRows()) {
        if (!RowHolds(row.lists, listNumber))
            continue;
        if (row.fields & (uint64_t{1} << field))
            return true;
        // The first matching row answers either way. List 1, field 26: not in its mask but
        // flagged, so the handicap rule decides; list 21, field 26 is in the mask and always used.
        // A list no row holds uses no field.
        return field == kHandicapField && row.handicapField && HandicapRuleHolds(context);
    }
    return false;
}

WideString GetInfoFieldCaption(int listNumber, int field, TParameters* context) {
    // Fields 1 to 38 have captions, 38 being the joined name.
    if (field < 1 || field > kJoinedNameField)
        return WideString();
    for (const ListCaptions& row : ListCaptionRows()) {
        if (!RowHolds(row.lists, listNumber))
            continue;
        // For list 5, field 29, the id, region and alpine sets lack it and AlpineUssaPoints gives
        // "Géant - USSA" with the default texts.
        for (const CaptionSet* set : row.sets)
            if (const Caption* caption = FindCaption(*set, field))
                return Join(*caption);
        // A matched row that names no caption for the field still ends the search, leaving the
        // generic captions below.
        break;
    }
    // Field 26 that the list's row does not name follows the open event's handicap rule.
    if (field == kHandicapField)
        return Join(GenericHandicapField(context));
    // Never null: the generic set names every field 1 to 38 except 26, which returned above.
    return Join(*FindCaption(GenericCaptions(), field));
}
