// The competitor fields that each federation list carries and their captions.

#include "event/listfields.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using ListFieldsTest = EventContextTest;

// The lists that carry fields; every other number carries none.
const std::set<int> kListsWithFields = {
    1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 14, 15, 16, 19, 21, 22, 23, 27, 28, 29, 31, 32, 34,
    35, 36, 37, 38, 39, 40, 42, 43, 44, 46, 51, 52, 54, 55, 56, 57, 58, 59, 60, 62, 63, 64, 65};

// One expected answer of IsFieldUsedByList for a list and field pair.
struct UsedCase {
    int list;
    int field;
    bool used;
};

// A level-0 handicap race whose FIS category holds "DAR": field 26 is the
// handicap.
const std::initializer_list<std::pair<AnsiString, const char*>> kHandicapRace = {
    {"HANDICAP_RACE", "1"}, {"FIS_CATEGORY", "Masters: DAR x"}, {"LEVEL", "0"}};

} // namespace

TEST_F(ListFieldsTest, FieldsThatListsCarry) {
    // Lists outside kListsWithFields (0, -1, 61, 66) and fields outside 1 to 37 (0, -4, 38) all
    // give false. List 39 carries field 37 but not 38.
    const UsedCase cases[] = {
        {1, 4, true},    {1, 21, true},   {1, 25, true},   {1, 13, false},  {1, 32, true},
        {2, 22, true},   {2, 23, false},  {3, 13, true},   {3, 32, false},  {5, 7, true},
        {5, 31, true},   {5, 14, false},  {6, 23, true},   {7, 23, false},  {11, 13, true},
        {11, 22, false}, {16, 21, true},  {12, 28, true},  {12, 29, false}, {14, 24, true},
        {15, 24, false}, {19, 32, true},  {21, 10, true},  {22, 22, true},  {23, 22, false},
        {27, 19, true},  {27, 23, false}, {29, 25, false}, {28, 23, true},  {28, 25, true},
        {31, 10, true},  {32, 23, true},  {34, 12, true},  {34, 14, false}, {35, 27, true},
        {36, 25, true},  {38, 13, true},  {37, 24, false}, {39, 37, true},  {39, 6, true},
        {40, 15, true},  {42, 15, true},  {42, 21, false}, {43, 10, true},  {44, 15, true},
        {46, 13, true},  {51, 1, true},   {51, 11, true},  {51, 6, false},  {52, 33, true},
        {52, 6, false},  {54, 32, true},  {54, 21, false}, {55, 17, true},  {55, 6, false},
        {56, 34, true},  {60, 11, true},  {62, 21, true},  {65, 22, true},  {65, 6, false},
        {61, 4, false},  {66, 4, false},  {0, 4, false},   {-1, 4, false},  {1, 0, false},
        {1, -4, false},  {1, 38, false},  {39, 38, false},
    };
    for (const UsedCase& c : cases)
        EXPECT_EQ(IsFieldUsedByList(c.list, c.field), c.used)
            << "list " << c.list << " field " << c.field;
}

TEST_F(ListFieldsTest, ListsWithoutARowCarryNoFieldAndNoListCarriesTheTransponders) {
    // Checks lists -2 to 80 against fields -1 to 40, and asserts only the negative side. A list
    // outside the set, a field outside 1 to 37, and fields 2 and 3 are never carried. Field 1 is
    // carried by list 51 alone.
    for (int list = -2; list <= 80; ++list)
        for (int field = -1; field <= 40; ++field) {
            const bool used = IsFieldUsedByList(list, field);
            const bool carriesNone = !kListsWithFields.count(list) || field < 1 || field > 37 ||
                                     field == 2 || field == 3;
            if (carriesNone) {
                EXPECT_FALSE(used) << "list " << list << " field " << field;
            }
            if (field == 1) {
                EXPECT_EQ(used, list == 51) << "list " << list;
            }
        }
}

TEST_F(ListFieldsTest, TheHandicapFieldUnderTheHandicapRule) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<AnsiString, const char*>> event;
        bool handicap;
    };
    // Field 26 counts as the handicap only when all of these hold: HANDICAP_RACE is 1, LEVEL is 0
    // and FIS_CATEGORY holds "DAR" in upper case. Each other case breaks one of these conditions.
    const Case cases[] = {
        {"no event", {}, false},
        {"level-0 handicap race with DAR", kHandicapRace, true},
        {"level 1", {{"HANDICAP_RACE", "1"}, {"FIS_CATEGORY", "M: DAR x"}, {"LEVEL", "1"}}, false},
        {"dar in lower case",
         {{"HANDICAP_RACE", "1"}, {"FIS_CATEGORY", "M: dar x"}, {"LEVEL", "0"}},
         false},
        {"not a handicap race",
         {{"HANDICAP_RACE", "0"}, {"FIS_CATEGORY", "M: DAR x"}, {"LEVEL", "0"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's event is released first. Event 7's file stays on disk, but each
        // later case rewrites all three keys, so no value lingers from the case before.
        FreeParameters();
        other.Close();
        if (c.event.size() != 0)
            OpenEvent(c.event);
        // The lists in this first group carry field 26 only under the handicap rule. The next
        // group always carries it, and the last group never does.
        for (int list : {1, 3, 5, 6, 7, 8, 9, 10, 46})
            EXPECT_EQ(IsFieldUsedByList(list, 26), c.handicap) << list;
        for (int list : {21, 22, 40, 43})
            EXPECT_TRUE(IsFieldUsedByList(list, 26)) << list;
        for (int list : {0, 2, 11, 12, 36, 51, 56})
            EXPECT_FALSE(IsFieldUsedByList(list, 26)) << list;
        // Under the rule, the generic caption and list 5's caption both switch to "Handicap". The
        // captions of lists 21, 22, 40 and 43 stay fixed.
        EXPECT_EQ(GetInfoFieldCaption(0, 26), c.handicap ? u"Handicap" : u"Points (Divers)");
        EXPECT_EQ(GetInfoFieldCaption(5, 26), c.handicap ? u"Handicap" : u"Points (Divers)");
        EXPECT_EQ(GetInfoFieldCaption(21, 26), u"Handicap");
        EXPECT_EQ(GetInfoFieldCaption(22, 26), u"Handicap");
        EXPECT_EQ(GetInfoFieldCaption(40, 26), u"NSKIV NR");
        EXPECT_EQ(GetInfoFieldCaption(43, 26), u"Kinder Kombi");
    }
}

TEST_F(ListFieldsTest, GenericCaptionsInFrench) {
    // The entry index is the field number. With no language file open, these are the French
    // defaults.
    const std::vector<const char16_t*> generic = {
        u"",
        u"Dos.",
        u"Transpondeur",
        u"Transpondeur 2",
        u"Nom",
        u"Pr\u00E9nom",
        u"Code",
        u"Code 2",
        u"Sexe",
        u"Ann\u00E9e",
        u"Cat\u00E9gorie",
        u"S\u00E9rie",
        u"Nation",
        u"Comit\u00E9",
        u"Club",
        u"Equipe",
        u"Inscription Liste",
        u"Ticket course",
        u"Email",
        u"Date",
        u"Date",
        u"Points 1",
        u"Points 2",
        u"Points 3",
        u"Points 4",
        u"Points 5",
        u"Points (Divers)",
        u"Points 7",
        u"Points 8",
        u"Points 9",
        u"Points 10",
        u"Points 11",
        u"Divers",
        u"Adresse 1",
        u"Adresse 2",
        u"Code Postal",
        u"Ville",
        u"Pays",
        u"Nom et pr\u00E9nom",
        u"",
    };
    // List 4 and the numbers outside kListsWithFields fall back to the generic caption for every
    // field from 0 to 39. Field -1 gives an empty caption.
    for (int list : {0, 4, 61, 66, -3})
        for (int field = 0; field <= 39; ++field)
            EXPECT_EQ(GetInfoFieldCaption(list, field), generic[static_cast<size_t>(field)])
                << "list " << list << " field " << field;
    EXPECT_EQ(GetInfoFieldCaption(0, -1), u"");
}

TEST_F(ListFieldsTest, CaptionsThatListsGiveTheirFields) {
    struct Case {
        int list;
        int field;
        const char16_t* caption;
    };
    // Some lists name fields they do not carry: 3/32 gives "Divers", while 15/24, 23/26 and 55/38
    // give the generic caption.
    const Case cases[] = {
        {1, 21, u"Descente"},
        {8, 25, u"Super combin\u00E9"},
        {1, 32, u"Association"},
        {3, 23, u"G\u00E9ant"},
        {3, 32, u"Divers"},
        {2, 21, u"Classique"},
        {5, 6, u"FIS ID"},
        {5, 7, u"USSA ID"},
        {5, 13, u"Region"},
        {5, 24, u"Slalom"},
        {5, 27, u"Descente - USSA"},
        {5, 30, u"Slalom - USSA"},
        {5, 31, u"Super combin\u00E9 - USSA"},
        {5, 32, u"Divers"},
        {6, 22, u"Speed Downhill"},
        {7, 21, u"Distance"},
        {9, 23, u"Ski Cross"},
        {9, 25, u"Slope Style"},
        {10, 21, u"Parall\u00E8les"},
        {10, 22, u"Snowboard Cross"},
        {11, 21, u"Points"},
        {31, 21, u"Points"},
        {11, 22, u"Points 2"},
        {12, 23, u"Fond populaire"},
        {12, 28, u"Combin\u00E9 Nordique"},
        {14, 24, u"Ski Cross"},
        {15, 23, u"Halfpipe"},
        {15, 24, u"Points 4"},
        {16, 21, u"T\u00E9l\u00E9mark"},
        {19, 21, u"Biathlon"},
        {21, 32, u"R\u00E9gion"},
        {22, 22, u"Sprint"},
        {23, 26, u"Points (Divers)"},
        {27, 19, u"Date de naissance"},
        {29, 19, u"Date de naissance"},
        {27, 23, u"Points 3"},
        {28, 19, u"Date de naissance"},
        {28, 23, u"Halfpipe"},
        {32, 23, u"Saut"},
        {34, 21, u"Halfpipe"},
        {34, 25, u"Big Air"},
        {34, 32, u"Member Type"},
        {35, 7, u"USSA ID"},
        {36, 13, u"Region"},
        {38, 21, u"Descente"},
        {54, 32, u"Member Type"},
        {37, 23, u"Overall"},
        {39, 19, u"Date Naissance"},
        {42, 20, u"Mise \u00E0 jour"},
        {40, 13, u"Club(Code)"},
        {40, 21, u"Baan"},
        {43, 6, u"Code ACA"},
        {43, 22, u"Super-G"},
        {44, 6, u"C\u00F3digo Nac."},
        {46, 22, u"Sprint"},
        {51, 1, u"Matricule"},
        {51, 4, u"Station"},
        {51, 11, u"Sexe"},
        {51, 21, u"D\u00E9part"},
        {51, 33, u"Homologation FFS"},
        {52, 5, u"Piste"},
        {52, 24, u"Mont\u00E9e maximale"},
        {52, 34, u"Homologation"},
        {55, 5, u"Entite"},
        {55, 17, u"Nom du DT"},
        {55, 19, u"Date"},
        {55, 32, u"Titre"},
        {56, 10, u"Discipline"},
        {60, 19, u"Date"},
        {62, 22, u"Arriv\u00E9e"},
        {65, 34, u"Homologation FIS"},
        {65, 33, u"Adresse 1"},
        {55, 38, u"Nom et pr\u00E9nom"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetInfoFieldCaption(c.list, c.field), c.caption)
            << "list " << c.list << " field " << c.field;
}

TEST_F(ListFieldsTest, TranslatedPiecesFollowTheLanguageAndFixedTextsDoNot) {
    // Each translated entry replaces a whole caption or only a piece of it. The "Points" prefix
    // and the alpine discipline name are pieces, followed by the number or the suffix.
    Translate({{"Common", "312", u"Sex"},
               {"Common", "658", u"Pts"},
               {"Common", "026", u"Day"},
               {"Common", "046", u"When"},
               {"CommonSki", "AlpinDis1", u"Downhill"},
               {"CommonSki", "Location", u"Resort"}});
    EXPECT_EQ(GetInfoFieldCaption(0, 8), u"Sex");
    // List 55 keeps a fixed "Sexe", while list 51 takes the translated text for its field 11.
    EXPECT_EQ(GetInfoFieldCaption(55, 8), u"Sexe");
    EXPECT_EQ(GetInfoFieldCaption(51, 11), u"Sex");
    EXPECT_EQ(GetInfoFieldCaption(0, 21), u"Pts 1");
    EXPECT_EQ(GetInfoFieldCaption(5, 27), u"Downhill - USSA");
    EXPECT_EQ(GetInfoFieldCaption(0, 19), u"When");
    // Field 19's generic caption and list 58's caption come from two different message entries.
    // List 55 keeps a fixed "Date".
    EXPECT_EQ(GetInfoFieldCaption(58, 19), u"Day");
    EXPECT_EQ(GetInfoFieldCaption(55, 19), u"Date");
    EXPECT_EQ(GetInfoFieldCaption(55, 4), u"Station");
    EXPECT_EQ(GetInfoFieldCaption(57, 4), u"Resort");
}

TEST_F(ListFieldsTest, ASecondContextsTablesFollowTheirOwnEventsHandicapRule) {
    // Event 7 is at level 0 but has no HANDICAP_RACE, so in the singleton context field 26 stays
    // "Points (Divers)".
    OpenEvent({{"DISCIPLINE_TYPE", "41"}, {"LEVEL", "0"}});
    {
        // The braces close this connection once event 3's parameters are written. Only then does
        // the second context attach the file.
        TQXDb qualifying(TQXDb::KindSqlite);
        ASSERT_TRUE(qualifying.Open(WidePath("Event003.qxdb"), u"", u"", true));
        TQXDbParameters table(false, "TPARAMETERS", "Parameters");
        table.SetDb(&qualifying);
        table.CreateTable();
        table.WriteInteger("DISCIPLINE_TYPE", 41);
        for (const auto& [key, value] : kHandicapRace)
            table.WriteWideString(key, platform::AsciiToWide(value));
    }
    // CreateParameters makes a context of its own, owned here, next to the singleton.
    std::unique_ptr<TParameters> further(CreateParameters());
    ASSERT_TRUE(TParametersTestAccess::AttachEventFiles(*further, 3, WidePath("Event003.qxdb"),
                                                        WidePath("Event003Ex.qxdb")));
    // With a context passed, IsFieldUsedByList reads that context's event. Without one, it reads
    // the singleton's event.
    EXPECT_TRUE(IsFieldUsedByList(10, 26, further.get()));
    EXPECT_FALSE(IsFieldUsedByList(10, 26));
    // Each context's competitors table takes its caption and active flag for field 26 from its own
    // event.
    EXPECT_EQ(further->GetDbCompetitors()->DefaultCaption(26), u"Handicap");
    EXPECT_EQ(further->GetDbCompetitors()->Caption(26), u"Handicap");
    EXPECT_TRUE(further->GetDbCompetitors()->IsFieldActive(26));
    EXPECT_EQ(Context().GetDbCompetitors()->DefaultCaption(26), u"Points (Divers)");
    EXPECT_FALSE(Context().GetDbCompetitors()->IsFieldActive(26));
}
