// The licence-code table: the competitors' ticket field that follows it, the
// code of a competitor, and the event's ticket counters.

#include "event/dblicencecodes.h"

#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Wide decimal text of an integer, for the field maps given to AddRecord.
WideString Dec(int value) { return platform::AsciiToWide(std::to_string(value)); }

// Each test opens a national event at level 1 with regulation 0, so its competitors have the
// ticket field 17.
class LicenceCodesTest : public EventContextTest {
protected:
    // A national FFS event: its competitors have the ticket field.
    void SetUp() override {
        EventContextTest::SetUp();
        OpenEvent({{"LEVEL", "1"}, {"REGULATION", "0"}});
    }

    TDbLicenceCodes& Codes() { return *Context().GetDbLicenceCodes(); }
    TQXDbCompetitors& Competitors() { return *Context().GetDbCompetitors(); }

    // Field 1 is the competitor's key, 3 the heat, 4 the code and 5 the type; returns the new
    // record's key.
    int Code(int competitor, const char16_t* code, int type = 0, int heat = 0) {
        return Codes().AddRecord({{1, Dec(competitor)}, {3, Dec(heat)}, {4, code}, {5, Dec(type)}},
                                 0);
    }
    WideString Ticket(int competitor) { return Competitors().FieldText(competitor, 17); }

    // Codes written by the timing program.
    void ForeignCodes(std::initializer_list<std::pair<const char*, int>> codes) {
        // Keys start at 101, every code goes to competitor 1 with heat 0, and the rows are written
        // the way another program would write them.
        std::vector<AnsiString> statements;
        int key = 100;
        for (const auto& [code, type] : codes)
            statements.push_back("INSERT INTO TLICENCECODES (C_IDX, C_COMP_IDX, C_USED_BY_HEAT, "
                                 "C_TIC_CODE, C_TIC_TYPE) VALUES (" +
                                 std::to_string(++key) + ", 1, 0, '" + code + "', " +
                                 std::to_string(type) + ")");
        ForeignWrite(other, "TLICENCECODES", statements);
    }
};

// The layout has fixed columns up to C_TIC_TYPE, then text columns C_I06 to C_I10, and no index;
// fields 1 to 10 are in use, 11 is not, and the code is field 4.
TEST_F(LicenceCodesTest, ANewTableHasItsLayout) {
    EXPECT_EQ(other.QueryValue("SELECT sql FROM sqlite_master WHERE name='TLICENCECODES'"),
              "CREATE TABLE TLICENCECODES (C_IDX INTEGER NOT NULL, C_COMP_IDX INTEGER, "
              "C_DATE INTEGER, C_USED_BY_HEAT INTEGER, C_TIC_CODE VARCHAR(60), "
              "C_TIC_TYPE INTEGER, C_I06 VARCHAR(60), C_I07 VARCHAR(60), C_I08 VARCHAR(60), "
              "C_I09 VARCHAR(60), C_I10 VARCHAR(60), PRIMARY KEY(C_IDX))");
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND "
                               "tbl_name='TLICENCECODES'"),
              "0");
    for (int field : {1, 10})
        EXPECT_TRUE(Codes().IsFieldActive(field));
    EXPECT_FALSE(Codes().IsFieldActive(11));
    EXPECT_EQ(Codes().RoleField3(), 4);
}

// The ticket reads 1 as long as the competitor has at least one code, and only falls to 0 when the
// last one is deleted; the neighbour's code keeps the neighbour's ticket at 1.
TEST_F(LicenceCodesTest, TheTicketFieldSaysWhetherTheCompetitorHoldsACode) {
    const int competitor = Competitors().AddRecord({{1, u"4"}, {4, u"DUPONT"}}, 0);
    const int neighbour = Competitors().AddRecord({{1, u"5"}, {4, u"MARTIN"}}, 0);
    Code(neighbour, u"FFS9");
    const int first = Code(competitor, u"TIC61001");
    EXPECT_EQ(Ticket(competitor), u"1");
    const int second = Code(competitor, u"FFS1");
    EXPECT_EQ(Ticket(competitor), u"1");

    Codes().DeleteRecord(first);
    EXPECT_EQ(Ticket(competitor), u"1");
    Codes().DeleteRecord(second);
    EXPECT_EQ(Ticket(competitor), u"0");
    EXPECT_EQ(Ticket(neighbour), u"1");
}

// A selection that fails tells nothing about the competitor's other codes:
// his ticket field stays as it was.
TEST_F(LicenceCodesTest, AFailedSelectionLeavesTheTicketField) {
    const int competitor = Competitors().AddRecord({{1, u"4"}, {4, u"DUPONT"}}, 0);
    const int code = Code(competitor, u"TIC61001");
    Code(competitor, u"FFS1");
    Codes().FieldText(code, 1); // the record is in memory
    // After the rename, any query naming C_COMP_IDX fails, so the competitor's codes can no longer
    // be looked up.
    other.Exec("ALTER TABLE TLICENCECODES RENAME COLUMN C_COMP_IDX TO C_COMPETITOR");
    Codes().DeleteRecord(code);
    // The record is still deleted and one code remains.
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM TLICENCECODES"), "1");
    EXPECT_EQ(Ticket(competitor), u"1");
}

// Type 1 has two codes, the one stored later wins, and a code of the next competitor is not
// counted.
TEST_F(LicenceCodesTest, TheCodeOfATypeIsTheOneStoredLast) {
    const int competitor = Competitors().AddRecord({{1, u"4"}, {4, u"DUPONT"}}, 0);
    Code(competitor, u"TIC61001", 1);
    Code(competitor, u"FFS1", 2);
    Code(competitor, u"TIC61002", 1);
    Code(competitor + 1, u"TIC61003", 1);
    EXPECT_EQ(Codes().GetTicketCode(competitor, 1), u"TIC61002");
    EXPECT_EQ(Codes().GetTicketCode(competitor, 2), u"FFS1");
    EXPECT_EQ(Codes().GetTicketCode(competitor, 3), u"");
}

TEST_F(LicenceCodesTest, TheRecountCountsTheBlocksCodesOnceAndTheReservedOnes) {
    struct Case {
        const char* first;
        const char* count;
        int used;
    };
    // With "61000"/"10" the block is 61000 to 61009, so TIC61000 counts once and TIC61009 counts
    // too, while FFS61005 and TIC61010 do not, giving 2; "61001"/"10" gives 61009 and 61010, and
    // "61000"/"9" only 61000.
    ForeignCodes({{"TIC61000", 1},
                  {"TIC61000", 0}, // the same code twice counts once
                  {"TIC61009", 0},
                  {"TIC61010", 1},         // just past the block
                  {"TIC61A", 1},           // number 0
                  {"TIC6100000000000", 1}, // far beyond any block; used below
                  {"FFS61005", 0}});
    // Sets the heat of one code to 2, so it is left out of the reserved count below.
    other.Exec("UPDATE TLICENCECODES SET C_USED_BY_HEAT=2 WHERE C_TIC_CODE='TIC6100000000000'");
    const Case cases[] = {
        {"61000", "10", 2},                // 61000 and 61009
        {"61001", "10", 2},                // 61009 and 61010
        {"61000", "9", 1},  {"0", "1", 1}, // the letter's 0
        {"0", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "/" + c.count);
        // ResetTicketCounters recounts from the stored codes and writes FFSTICUSED and
        // FFSTICRESERVED.
        SetParameters({{"FFSTICFIRST", c.first}, {"FFSTICNUMBER", c.count}});
        Context().ResetTicketCounters();
        EXPECT_EQ(Context().GetTicketUsed(), c.used);
        EXPECT_EQ(StoredParameter("FFSTICUSED"), std::to_string(c.used));
        // Type 1 and not used by a heat: the first code, 61010 and 61A.
        EXPECT_EQ(Context().GetTicketReserved(), 3);
        EXPECT_EQ(StoredParameter("FFSTICRESERVED"), "3");
    }
}

TEST_F(LicenceCodesTest, ARefusedCounterWriteKeepsTheCountInMemory) {
    ForeignCodes({{"TIC61000", 1}});
    SetParameters({{"FFSTICFIRST", "61000"}, {"FFSTICNUMBER", "5"}, {"FFSTICUSED", "7"}});
    // The triggers refuse every insert or update of FFSTICUSED, while FFSTICRESERVED can still be
    // written.
    other.Exec("CREATE TRIGGER TREFUSE BEFORE UPDATE ON TPARAMETERS WHEN NEW.C_PARAM='FFSTICUSED' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    other.Exec("CREATE TRIGGER TREFUSE2 BEFORE INSERT ON TPARAMETERS WHEN "
               "NEW.C_PARAM='FFSTICUSED' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Context().ResetTicketCounters();
    // The recount gives 1 in memory while the stored value stays 7.
    EXPECT_EQ(Context().GetTicketUsed(), 1);
    EXPECT_EQ(StoredParameter("FFSTICUSED"), "7");
    EXPECT_EQ(Context().GetTicketReserved(), 1);
    EXPECT_EQ(StoredParameter("FFSTICRESERVED"), "1");
}

} // namespace
