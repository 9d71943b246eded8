// Imported federation lists in the lists database: the list table's rules,
// filling it as the importers do, the race calendar's import, and finding a
// competitor's record.

#include "event/dbcompetitorsimport.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "event/dblicencecodes.h"
#include "tests/event/event_context_test.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Adds `lists`, a SQLite connection of its own on the lists database, so tests can query what the
// list tables store.
class ImportListTest : public EventContextTest {
protected:
    // Clears the importer hook and closes `lists` before the base teardown runs.
    void TearDown() override {
        SetListImporter(nullptr);
        lists.Close();
        EventContextTest::TearDown();
    }

    // The returned table owns the object the context gives; `lists` is then opened once on
    // lists.qxdb in the test folder and reused by later calls.
    std::unique_ptr<TDbCompetitorsImport> Open(int list, bool load = true) {
        std::unique_ptr<TDbCompetitorsImport> table(Context().OpenImportList(list, load));
        EXPECT_TRUE(lists.IsOpen() || lists.Open(WidePath("lists.qxdb"), u"", u"", false));
        return table;
    }
    // Fills the list as an importer does: one transaction, every record
    // replaced.
    static void Fill(TDbCompetitorsImport& table, const std::vector<TQXFieldTextMap>& records) {
        // Deletes and adds inside one transaction that is committed only after the last record.
        TQXDbTransactionGuard guard;
        guard.Begin(&table);
        table.DeleteAll();
        for (const TQXFieldTextMap& record : records)
            table.AddRecord(record, 0);
        guard.Commit();
    }
    AnsiString ListValue(const AnsiString& sql) { return lists.QueryValue(sql); }
    // Creates TPARAMETERS in the lists database if needed, then writes the list's edition under a
    // key with a two-digit number: list 10 gives LIST_NUMBER_TYPE10 and list 5 gives
    // LIST_NUMBER_TYPE05.
    void SetEdition(int list, int edition) {
        TQXDbParameters parameters(false, "TPARAMETERS", "Parameters");
        parameters.SetDb(&lists);
        parameters.CreateTable();
        char key[40];
        std::snprintf(key, sizeof key, "LIST_NUMBER_TYPE%02d", list);
        parameters.WriteInteger(key, edition);
    }

    TQXDb lists{TQXDb::KindSqlite};
};

} // namespace

// Opening without loading makes neither TLIST10 nor TLIST_PARAM10; loading makes TLIST10 with no
// index and a 512-wide C_LAST_NAME, and TLIST_PARAM10 with format 2.05 and no caption or switch
// rows.
TEST_F(ImportListTest, AListIsMadeInTheListsDatabaseOnlyForLoading) {
    Open(10, false);
    EXPECT_FALSE(lists.TableExists("TLIST10"));
    EXPECT_FALSE(lists.TableExists("TLIST_PARAM10"));

    auto table = Open(10);
    EXPECT_EQ(table->GetListNumber(), 10);
    EXPECT_TRUE(lists.TableExists("TLIST10"));
    EXPECT_EQ(ListValue("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND "
                        "tbl_name='TLIST10'"),
              "0");
    EXPECT_EQ(ListValue("SELECT sql FROM sqlite_master WHERE name='TLIST10'")
                      .find("C_LAST_NAME VARCHAR(512)") != std::string::npos,
              true);
    // Its own settings: the format, no captions or field switches.
    EXPECT_EQ(ListValue("SELECT C_VALUE FROM TLIST_PARAM10 WHERE "
                        "C_PARAM='COMPETITORS_FORMAT_VERSION'"),
              "2.05");
    EXPECT_EQ(
        ListValue("SELECT COUNT(*) FROM TLIST_PARAM10 WHERE C_PARAM LIKE 'COMPETITORS_INFO%'"),
        "0");
    EXPECT_EQ(table->NumberField(), 0);
}

// Course list 51 and points list 10 have different fields in use.
TEST_F(ImportListTest, CaptionsAndFieldsInUseFollowTheListNumberAlone) {
    OpenEvent({{"DISCIPLINE_TYPE", "41"}, {"LEVEL", "1"}});
    auto course = Open(51);
    EXPECT_FALSE(course->IsFieldActive(1)); // the list's rule carries it
    EXPECT_TRUE(course->IsFieldActive(33));
    EXPECT_FALSE(course->IsFieldActive(14));
    auto points = Open(10);
    EXPECT_TRUE(points->IsFieldActive(21));
    EXPECT_FALSE(points->IsFieldActive(13));

    // Captions and switches written to the list's parameter table have no effect, and SetCaption
    // is ignored too.
    points->ParametersTable()->WriteWideString("COMPETITORS_INFO_NAME5", u"Pr\u00E9nom du skieur");
    points->ParametersTable()->WriteBool("COMPETITORS_INFO_ACTIVE13", true);
    EXPECT_EQ(points->Caption(5), points->DefaultCaption(5));
    EXPECT_NE(points->Caption(5), u"Pr\u00E9nom du skieur");
    EXPECT_FALSE(points->IsFieldActive(13));
    points->SetCaption(5, u"ignored");
    EXPECT_NE(points->Caption(5), u"ignored");
}

// Two records with the same name and code are both stored, with no message box.
TEST_F(ImportListTest, RecordsAreStoredAsTheImporterGivesThem) {
    OpenEvent({{"DISCIPLINE_TYPE", "41"}, {"LEVEL", "0"}});
    ScriptedMessageBoxes boxes;
    auto table = Open(10);
    const WideString club200(200, u'c');
    const WideString text300(300, u't');
    Fill(*table, {{{4, u"DUPONT"}, {5, u"Jean"}, {6, u"5101"}, {9, u"2031"}, {14, club200}},
                  {{4, u"DUPONT"}, {5, u"Jean"}, {6, u"5101"}, {21, u"-5"}, {33, text300}}});
    EXPECT_TRUE(boxes.shown.empty()); // no warning about the repeated name
    EXPECT_EQ(table->Count(), 2);
    // A club of 200 characters is kept whole, the year 2031 comes back as 2026, points of -5 as 0,
    // and a text of 300 characters as 256.
    EXPECT_EQ(ListValue("SELECT C_CLUB FROM TLIST10 WHERE C_IDX=1"), std::string(200, 'c'));
    EXPECT_EQ(ListValue("SELECT C_YEAR FROM TLIST10 WHERE C_IDX=1"), "2026");
    EXPECT_EQ(ListValue("SELECT C_I21 FROM TLIST10 WHERE C_IDX=2"), "0");
    EXPECT_EQ(ListValue("SELECT length(C_I33) FROM TLIST10 WHERE C_IDX=2"), "256");
    // A snowboard event has no maximum points: the list's points default to 0.
    EXPECT_EQ(ListValue("SELECT C_I22 FROM TLIST10 WHERE C_IDX=1"), "0");
    EXPECT_EQ(table->DefaultValue(22), u"0");
    // Default points differ: 0 in the list and empty in the event's competitor table.
    EXPECT_EQ(Context().GetDbCompetitors()->DefaultValue(22), u"");
    // Field 26 takes the list's own default.
    table->SetDefaultValue(26, u"12");
    EXPECT_EQ(table->DefaultValue(26), u"12");
    // 2147483647 is the largest int, so field 14 has no limit of its own.
    EXPECT_EQ(table->MaxValue(21), 9999999);
    EXPECT_EQ(table->MaxValue(14), 2147483647);
}

// Each Open returns a temporary whose table lives only for that statement; course list 56 gives
// fields 21 and 22 no decimals, while lists 10 and 61 give field 21 two.
TEST_F(ImportListTest, CourseListsHoldTheirCoursesWithoutDecimals) {
    OpenEvent({{"DISCIPLINE_TYPE", "41"}, {"LEVEL", "0"}});
    EXPECT_EQ(Open(56)->Decimals(21), 0);
    EXPECT_EQ(Open(56)->Decimals(22), 0);
    EXPECT_EQ(Open(10)->Decimals(21), 2);
    EXPECT_EQ(Open(61)->Decimals(21), 2);
}

// Licence codes belong to the event, not to the list, so emptying and refilling list 11 leaves
// both codes.
TEST_F(ImportListTest, ReplacingAListLeavesTheEventsLicenceCodesAlone) {
    OpenEvent({{"LEVEL", "1"}, {"REGULATION", "0"}});
    TDbLicenceCodes& codes = *Context().GetDbLicenceCodes();
    codes.AddRecord({{1, u"1"}, {4, u"TIC6100001"}, {5, u"0"}}, 0);
    codes.AddRecord({{1, u"2"}, {4, u"TIC6100002"}, {5, u"0"}}, 0);
    auto table = Open(11);
    // The keys continue after DeleteAll: the first fill gives 1 and 2, the second gives C key 3,
    // and deleting it leaves the list empty.
    Fill(*table, {{{4, u"A"}}, {{4, u"B"}}});
    Fill(*table, {{{4, u"C"}}});
    table->DeleteRecord(3);
    EXPECT_EQ(codes.Count(), 2);
    EXPECT_EQ(table->Count(), 0);
}

// The hook stands in for the importer, gets the LIST_DIRECTORY folder and returns the list number;
// only the first load of list 55 in a run calls it.
TEST_F(ImportListTest, TheRaceCalendarIsImportedOncePerRun) {
    Context().GetSettings()->WriteWideString("LIST_DIRECTORY", u"/lists/");
    std::vector<WideString> folders;
    SetListImporter([&](TDbCompetitorsImport& table, int list, int edition, const WideString& in) {
        EXPECT_EQ(table.GetListNumber(), 55);
        EXPECT_EQ(list, 55);
        EXPECT_EQ(edition, 0);
        folders.push_back(in);
        Fill(table, {{{4, u"Val Nivora"}, {6, u"R55"}}});
        return 55;
    });
    // Opening without loading never imports, and a second load or another list adds no call.
    Open(55, false);
    EXPECT_TRUE(folders.empty());
    auto first = Open(55);
    EXPECT_EQ(folders, std::vector<WideString>{u"/lists/"});
    EXPECT_EQ(first->Count(), 1);
    Open(55);
    Open(10);
    EXPECT_EQ(folders.size(), 1u);

    // A download that fails is not repeated either, and the table still comes.
    SetListImporter([&](TDbCompetitorsImport&, int, int, const WideString&) -> int {
        folders.push_back(u"again");
        throw std::runtime_error("no connection");
    });
    EXPECT_NE(Open(55), nullptr);
    EXPECT_NE(Open(55), nullptr);
    EXPECT_EQ(folders.size(), 2u);
}

// Two records share code 9001, so the lookup shows which of them is read.
TEST_F(ImportListTest, ACompetitorsRecordIsFoundByItsCode) {
    OpenEvent({{"DISCIPLINE_TYPE", "41"}, {"LEVEL", "0"}});
    Fill(*Open(10), {{{4, u"MARTIN"}, {5, u"Paul"}, {6, u"9001"}, {21, u"1234"}},
                     {{4, u"PETIT"}, {5, u"Luc"}, {6, u"9002"}},
                     {{4, u"MARTIN"}, {5, u"Pierre"}, {6, u"9001"}}});
    std::map<int, WideString> fields{{4, u"old"}, {99, u"kept"}};
    // Never imported: nothing is read.
    Context().FindImportListRecord(10, u"9001", fields);
    EXPECT_EQ(fields.at(4), u"old");
    EXPECT_EQ(Context().GetImportedListNumber(10), 0);

    SetEdition(10, 3);
    EXPECT_EQ(Context().GetImportedListNumber(10), 3);
    // An unknown code leaves the map as it was.
    Context().FindImportListRecord(10, u"9404", fields);
    EXPECT_EQ(fields.at(4), u"old");
    Context().FindImportListRecord(10, u"9001", fields);
    EXPECT_EQ(fields.at(4), u"MARTIN");
    EXPECT_EQ(fields.at(5), u"Paul"); // the first the database finds
    EXPECT_EQ(fields.at(21), u"1234");
    EXPECT_EQ(fields.at(14), u"");
    // All 37 list fields are written, with empty text for the ones missing, like 14; entries
    // outside the list, like 99, are kept, which gives 38.
    EXPECT_EQ(fields.size(), 38u);
    EXPECT_EQ(fields.at(99), u"kept");

    // The list number's key has two digits at least.
    SetEdition(5, 7);
    EXPECT_EQ(ListValue("SELECT C_VALUE FROM TPARAMETERS WHERE C_PARAM='LIST_NUMBER_TYPE05'"), "7");
    EXPECT_EQ(Context().GetImportedListNumber(5), 7);
}

// A folder at the database's path keeps the lists database from opening, so the lookup adds
// nothing and the edition reads 0.
TEST_F(ImportListTest, WithoutAListsDatabaseNothingIsFound) {
    folder.MakeFolder(u"lists.qxdb");
    std::map<int, WideString> fields;
    Context().FindImportListRecord(55, u"R55", fields);
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(Context().GetImportedListNumber(10), 0);
}
