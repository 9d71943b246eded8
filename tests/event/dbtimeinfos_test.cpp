// The display's time-info table: the race codes of the statuses, the
// captions and meanings of the data columns, the runs and the judges'
// scores of a judged heat.

#include "event/dbtimeinfos.h"

#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Opens event 7 with the given parameters, then the time-info table of heat 1. The fixture's
// unique_ptr owns that table. The assertion stops the test early when the table has no database.
class DisplayTimeInfosTest : public EventContextTest {
protected:
    void Open(std::initializer_list<std::pair<AnsiString, const char*>> parameters = {}) {
        OpenEvent(parameters);
        times.reset(Context().OpenTimeInfos(1, 0));
        ASSERT_NE(times->GetDb(), nullptr);
    }

    std::unique_ptr<TDbTimeInfos> times;
};

} // namespace

TEST_F(DisplayTimeInfosTest, StatusesShowTheRaceCodesWhateverTheLanguage) {
    Open();
    // The German texts under these message entries have no effect: the status texts below stay the
    // fixed race codes.
    Translate({{"Common", "663", u"Nicht gestartet"}, {"Common", "665", u"Ausgeschieden"}});
    const std::vector<const char16_t*> texts{u"", u"DNS", u"DNF", u"DSQ", u"DIC"};
    for (int code = 0; code <= 4; ++code)
        EXPECT_EQ(times->StatusText(code), texts[static_cast<size_t>(code)]) << code;
    TQXDbCustomTimeInfos::TQXCodeTexts list{{9, u"kept"}};
    // FieldValueList adds the five statuses without clearing the list, so entry 9 survives and the
    // size becomes 6. Calling it for field 2 leaves the size at 6.
    times->FieldValueList(1, list);
    EXPECT_EQ(list.size(), 6u);
    EXPECT_EQ(list[9], u"kept");
    times->FieldValueList(2, list);
    EXPECT_EQ(list.size(), 6u);

    // DIC is a status of its own; nothing goes beyond it.
    times->SetStatus(5, 4);
    // A status past 4 is stored as 4 (DIC), which is also field 1's maximum. Field 2's maximum is
    // 2000000000.
    times->SetStatus(6, 5);
    EXPECT_EQ(times->StatusOf(5), 4);
    EXPECT_EQ(times->StatusOf(6), 4);
    EXPECT_EQ(times->FieldMax(1), 4);
    EXPECT_EQ(times->FieldMax(2), 2000000000);
}

TEST_F(DisplayTimeInfosTest, FieldsAreCaptionedByTheirMeaning) {
    // With CONFIG_INTER_NAME1 set, field 4 (the first intermediate) takes that name. Fields 5 and
    // 6 keep "Inter n", even though INTER_NUMBER is only 2.
    Open({{"INTER_NUMBER", "2"}, {"CONFIG_INTER_NAME1", "Mur"}});
    struct Case {
        int field;
        const char16_t* caption;
    };
    for (const Case& c : std::vector<Case>{{1, u"Statut"},
                                           {4, u"Mur"},
                                           {5, u"Inter 2"},
                                           {6, u"Inter 3"},
                                           {13, u"Vitesse 1"},
                                           {22, u"Porte"},
                                           {23, u"Run 1"},
                                           {25, u"Run 3"},
                                           {26, u"Data5"},
                                           {27, u"Porte"},
                                           {28, u"Saut"},
                                           {29, u"Data8"},
                                           {30, u"Motif"}})
        EXPECT_EQ(times->FieldCaption(c.field), c.caption) << c.field;
    // The run caption is the translated "Run" text followed by the run number. The telemark jump
    // caption is the translated text alone.
    Translate({{"CommonSnowboard", "Run", u"Manche"}, {"CommonSki", "TelemarkJump", u"Sprung"}});
    EXPECT_EQ(times->FieldCaption(24), u"Manche 2");
    EXPECT_EQ(times->FieldCaption(28), u"Sprung");
}

TEST_F(DisplayTimeInfosTest, ThePenaltyTheReasonAndTheDataStayEditableWhenLocked) {
    Open();
    for (int field = 1; field <= 30; ++field) {
        // Editable fields are 3, 22 to 28 and 30. Fields 1, 2, 4 to 21 and 29 are not.
        const bool editable = field == 3 || (field >= 22 && field <= 28) || field == 30;
        EXPECT_EQ(times->FieldEditable(field), editable) << field;
    }
}

TEST_F(DisplayTimeInfosTest, DataColumnsHoldTheGateTheRunsAndTheTelemark) {
    Open();
    // Field 22 (the gate) is C_DATA1 and field 26 is C_DATA5, so field 21+n maps to C_DATAn. Run 4
    // lands in field 26, and the telemark jump (field 28) in C_DATA7.
    times->AddRow(8);
    times->SetGate(8, 12);
    for (int run = 1; run <= 4; ++run)
        times->SetRunValue(8, run, 100 + run);
    // Run 5 and score index 0 are out of range. As the checks show, the 999 reaches neither run 4,
    // field 29 nor run 0.
    times->SetRunValue(8, 5, 999);
    times->SetRunScore(8, 0, 999);
    times->SetValueInt(8, 27, 3);
    times->SetValueInt(8, 28, 4);
    EXPECT_EQ(times->GateOf(8), 12);
    EXPECT_EQ(times->ValueInt(8, 26), 104);
    EXPECT_EQ(times->RunValueOf(8, 4), 104);
    // Runs 1 to 3 share one storage for value and score, so run 3's score reads 103. Run 4 has a
    // value (104) but no score.
    EXPECT_EQ(times->RunScoreOf(8, 3), 103);
    EXPECT_EQ(times->RunScoreOf(8, 4), 0);
    EXPECT_EQ(times->RunValueOf(8, 0), 0);
    EXPECT_EQ(times->TelemarkGateOf(8), 3);
    EXPECT_EQ(times->TelemarkJumpOf(8), 4);
    EXPECT_EQ(times->ValueInt(8, 29), 0);
    EXPECT_EQ(times->GetShotsText(8), "");
    // The timing program reads them in their columns.
    EXPECT_EQ(other.QueryValue("SELECT C_DATA1 || ',' || C_DATA5 || ',' || C_DATA7 FROM "
                               "TTIMEINFOS_HEAT1 WHERE C_NUM = 8"),
              "12,104,4");
}

TEST_F(DisplayTimeInfosTest, TheNextRunIsTheFirstWithoutAScore) {
    Open({{"RUN_NUMBER", "2"}});
    // Competitor 4 has run 1 scored, so its next run is 2. Once run 2 is scored too, the answer is
    // 3, past RUN_NUMBER 2. A competitor with no scores starts at run 1.
    times->SetRunScore(4, 1, 15);
    EXPECT_EQ(times->NextRunOf(4), 2);
    times->SetRunScore(4, 2, 12);
    EXPECT_EQ(times->NextRunOf(4), 3);
    EXPECT_EQ(times->NextRunOf(5), 1);
    // The parameter written through the second connection is seen at once, with no reopen. With
    // RUN_NUMBER 0, the next run is 1 whatever is scored.
    SetParameter("RUN_NUMBER", "0");
    EXPECT_EQ(times->NextRunOf(4), 1);
    // Runs beyond the third have no score.
    SetParameter("RUN_NUMBER", "5");
    times->SetRunScore(4, 3, 11);
    EXPECT_EQ(times->NextRunOf(4), 4);
}

TEST_F(DisplayTimeInfosTest, JudgesScoresComeFromTheHeatsScoreRecords) {
    // The arguments are competitor number, judge and score index.
    Open({{"DISCIPLINE", "84"}});
    // Index 0 and index 4 both return 0 without creating the heat's score table.
    EXPECT_EQ(times->JudgeScoreOf(3, 1, 0), 0);
    EXPECT_EQ(times->JudgeScoreOf(3, 1, 4), 0);
    EXPECT_FALSE(other.TableExists("TSCORERECORDS_HEAT1"));

    // A valid index makes the call create the table, then find no row and return 0.
    EXPECT_EQ(times->JudgeScoreOf(3, 1, 1), 0);
    ASSERT_TRUE(other.TableExists("TSCORERECORDS_HEAT1"));
    ForeignWrite(other, "TSCORERECORDS_HEAT1",
                 {"INSERT INTO TSCORERECORDS_HEAT1 (C_LINE, C_NUM, C_STATUS, C_JUDGE, C_SCORE_1, "
                  "C_SCORE_2) VALUES (1, 3, 0, 2, 75, 81)"});
    // The row for competitor 3 and judge 2 gives C_SCORE_1 for index 1 and C_SCORE_2 for index 2.
    // Judge 1 has no row, so it gets 0.
    EXPECT_EQ(times->JudgeScoreOf(3, 2, 1), 75);
    EXPECT_EQ(times->JudgeScoreOf(3, 2, 2), 81);
    EXPECT_EQ(times->JudgeScoreOf(3, 1, 2), 0);

    // A database error reaches the caller.
    other.Exec("DROP TABLE TSCORERECORDS_HEAT1");
    EXPECT_THROW(times->JudgeScoreOf(3, 2, 1), TQXDbException);
}

TEST_F(DisplayTimeInfosTest, NoRecordEditorIsEverMade) {
    Open();
    // The maker counts its calls. The maker in place before the test is restored afterwards, so
    // later tests keep it.
    int made = 0;
    TQXTimeInfosEditorMaker previous =
        SetTimeInfosEditorMaker([&](TQXDbCompetitors*, TQXDbCustomTimeInfos*, bool) {
            ++made;
            return nullptr;
        });
    EXPECT_EQ(times->CreateEditDialog(3, Context().GetDbCompetitors(), true), nullptr);
    EXPECT_EQ(made, 0);
    SetTimeInfosEditorMaker(previous);
}
