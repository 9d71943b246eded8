// The record table's writes and checks.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "record_table_util.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

namespace {

// Fixture over the record table TX with a second connection. Each helper reads through that
// connection, so it sees only what was committed.
class WriteTest : public RecordTableTest {
protected:
    // The column text is pasted into the statement, so an expression such as C_NAME || '/' ||
    // C_FIRST can be read as one value.
    AnsiString Cell(int key, const AnsiString& column) {
        return Other("SELECT " + column + " FROM TX WHERE C_IDX=" + std::to_string(key));
    }
    AnsiString Rows() { return Other("SELECT COUNT(*) FROM TX"); }
    // Reads the key counter that supplies the next automatic key for TX.
    AnsiString KeyValue() { return Other("SELECT KEYVALUE FROM TKEYVALUES WHERE TABLENAME='TX'"); }

    // Expects the write to be refused with the message and to leave the
    // table, its key and its change counters as they were.
    void ExpectRefused(const std::function<void()>& write, const WideString& message) {
        // Snapshots the rows, key counter, change counter and cached counter before the write, so
        // any partial write shows up as a difference.
        const AnsiString rows = Rows(), key = KeyValue(), all = Other("SELECT * FROM TX");
        const int counter = Counter(), remembered = table.LastUpdateValue();
        try {
            write();
            ADD_FAILURE() << "no refusal";
        } catch (const TQXDbException& e) {
            EXPECT_EQ(e.Message(), message);
            // An empty statement in the exception shows the refusal came from the check, before
            // any SQL was sent.
            EXPECT_TRUE(e.Statement().empty());
        }
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(Other("SELECT * FROM TX"), all);
        EXPECT_EQ(KeyValue(), key);
        EXPECT_EQ(Counter(), counter);
        EXPECT_EQ(table.LastUpdateValue(), remembered);
        EXPECT_FALSE(table.RefreshCache()); // refused before any write: the cache holds
        EXPECT_FALSE(db.InTransaction());
        // A refusal is only thrown, never shown in a message box.
        EXPECT_TRUE(boxes.shown.empty());
    }

    // Records each box shown and plays back queued answers to questions.
    ScriptedMessageBoxes boxes;
};

// The joined name is split at its last space, so "DE LA FONTAINE Jean" keeps three words as the
// name. On add, an explicit name wins over the joined one's first part. A joined name without a
// space is all name, with an empty first name.
TEST_F(WriteTest, AddRecordSplitsTheJoinedName) {
    struct Case {
        TQXFieldTextMap values;
        AnsiString name, first;
    } cases[] = {
        {{{kJoined, u"DUPONT Jean"}}, "DUPONT", "Jean"},
        {{{kName, u"MARTIN"}, {kJoined, u"DUPONT Jean"}}, "MARTIN", "Jean"},
        {{{kJoined, u"DE LA FONTAINE Jean"}}, "DE LA FONTAINE", "Jean"},
        {{{kJoined, u"Jean"}, {kFirst, u""}}, "Jean", ""},
    };
    for (const Case& c : cases) {
        const int key = Add(c.values);
        EXPECT_EQ(Cell(key, "C_NAME"), c.name);
        EXPECT_EQ(Cell(key, "C_FIRST"), c.first);
    }
    const int key = Add({{kName, u"A"}, {kFirst, u"B"}});
    table.UpdateRecordChecked(key, {{kJoined, u"Jean"}}); // the update overwrites both
    EXPECT_EQ(Cell(key, "C_NAME"), "Jean");
    EXPECT_EQ(Cell(key, "C_FIRST"), "");
    // On update the joined name wins over an explicit first name: "Paul" is dropped and the stored
    // pair is DUPONT/Jean.
    table.UpdateRecordChecked(key, {{kFirst, u"Paul"}, {kJoined, u"DUPONT Jean"}});
    EXPECT_EQ(Cell(key, "C_NAME || '/' || C_FIRST"), "DUPONT/Jean");
}

// Fields missing from the values take their default, and the name default keeps its quote as data.
// Number, birth, points and time fall back to 0 and the other texts to empty. Two adds raise the
// change counter to 2, each logging BeforeAdd and AfterAdd around its insert.
TEST_F(WriteTest, InsertWritesDefaultsUnderTheNextKey) {
    auto fields = StandardFields();
    fields[kSex - 1].defaultValue = u"2";
    fields[kName - 1].defaultValue = u"N'X";
    TestRecords t(fields, "TD");
    t.SetDb(&db);
    ASSERT_TRUE(t.CreateTable());
    EXPECT_EQ(t.AddRecord({{kFirst, u"Jean"}, {kPaid, u"1"}}, 0), 1);
    EXPECT_EQ(t.AddRecord({}, 0), 2);
    TQXDbQuery row;
    row.SetDb(&other);
    row.Execute("SELECT * FROM TD WHERE C_IDX=1");
    const std::vector<AnsiString> expected = {"1", "0", "N'X", "Jean", "", "", "2",
                                              "0", "0", "0",   "1",    "", ""};
    ASSERT_EQ(row.ColumnCount(), 13);
    for (int c = 1; c <= 13; ++c)
        EXPECT_EQ(row.Cell(1, c), expected[c - 1]) << c;
    EXPECT_EQ(db.GetUpdateValue("TD"), 2);
    EXPECT_EQ(t.log, (std::vector<std::string>{"AfterCreateTable", "BeforeAdd", "AfterAdd",
                                               "BeforeAdd", "AfterAdd"}));
}

// An explicit key above the key counter lifts the counter to it, so 50 makes the next automatic
// key 51. A lower explicit key such as 10 leaves the counter at 51.
TEST_F(WriteTest, ExplicitKeysRaiseTheKeyCounterInTheSameTransaction) {
    EXPECT_EQ(table.AddRecord(Person(1, u"A", u"a"), 50), 50);
    EXPECT_EQ(KeyValue(), "50");
    EXPECT_EQ(Add(Person(2, u"B", u"b")), 51);
    EXPECT_EQ(table.AddRecord(Person(3, u"C", u"c"), 10), 10);
    EXPECT_EQ(KeyValue(), "51");

    other.Exec("INSERT INTO TX (C_IDX) VALUES (90)");
    // Key 90 is already taken, so the insert fails. The counter update made in the same
    // transaction rolls back with it, leaving 51 and making the next automatic key 52.
    EXPECT_THROW(table.AddRecord(Person(4, u"D", u"d"), 90), TQXDbException);
    EXPECT_EQ(KeyValue(), "51"); // rolled back with the failed insert
    EXPECT_EQ(Add(Person(5, u"E", u"e")), 52);
}

// Codes are compared after leading zeros are dropped, and a code in either transponder field
// conflicts with the same code in the other. The message names the code in its stored form, 1234,
// even for input "001234".
TEST_F(WriteTest, TransponderCheckRefusesACodeHeldElsewhere) {
    const int holder = Add(Person(12, u"DUPONT", u"Marie", {{kTr1, u"1234"}}));
    const WideString message = u"Le transpondeur 1234 est déjà utilisé.";
    ExpectRefused([&] { Add(Person(13, u"MARTIN", u"Jean", {{kTr1, u"1234"}})); }, message);
    ExpectRefused([&] { Add(Person(13, u"MARTIN", u"Jean", {{kTr1, u"001234"}})); }, message);
    ExpectRefused([&] { Add({{kTr2, u"1234"}}); }, message);
    const int third = Add(Person(14, u"DURAND", u"Luc", {{kTr1, u"77"}}));
    ExpectRefused([&] { table.UpdateRecordChecked(third, {{kTr2, u"1234"}}); }, message);

    table.SetCacheMode(true, false); // the cached owner answers the same
    ExpectRefused([&] { table.UpdateRecordChecked(third, {{kTr1, u"01234"}}); }, message);
    // Writing back the record's own code is allowed, since only other records count as holders.
    table.UpdateRecordChecked(holder, {{kTr1, u"1234"}, {kName, u"DUPONT"}}); // its own code
    EXPECT_EQ(Cell(holder, "C_TR1"), "1234");
}

// Licence and number conflicts get the message naming the field's caption; transponder conflicts
// get the transponder message.
TEST_F(WriteTest, UniqueFieldsAreCheckedByType) {
    auto fields = StandardFields();
    fields[kNum - 1].unique = true;
    fields[kSecret - 1].unique = true;
    fields[kTr1 - 1].unique = true;
    TestRecords t(fields, "TX2");
    t.SetDb(&db);
    ASSERT_TRUE(t.CreateTable());
    const int a =
        t.AddRecord({{kNum, u"7"}, {kLicence, u"FRA1"}, {kSecret, u"S"}, {kTr1, u"5"}}, 0);
    auto refusedWith = [&](const TQXFieldTextMap& values) -> WideString {
        try {
            t.AddRecord(values, 0);
        } catch (const TQXDbException& e) {
            return e.Message();
        }
        return WideString();
    };
    EXPECT_EQ(refusedWith({{kLicence, u"FRA1"}}), u"Le champ Licence est déjà attribué.");
    EXPECT_EQ(refusedWith({{kNum, u"7"}}), u"Le champ Dossard est déjà attribué.");
    EXPECT_EQ(refusedWith({{kTr1, u"5"}}), u"Le transpondeur 5 est déjà utilisé.");
    // Empty texts, zero numbers and scrambled fields are never conflicts.
    EXPECT_EQ(refusedWith({{kLicence, u""}, {kNum, u"0"}, {kSecret, u"S"}}), u"");
    // The number "abc" normalises to 0 and so is no conflict either.
    EXPECT_EQ(refusedWith({{kLicence, u""}, {kNum, u"abc"}}), u"");
    // A record's own values are no conflict. The three rows are a and the two accepted adds.
    t.UpdateRecordChecked(a, {{kLicence, u"FRA1"}, {kNum, u"7"}}); // its own values
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM TX2"), "3");
}

// A repeated name and first name is written first and then reported as a warning. The caption and
// separator in its text come from the language file, which is freed before the checks.
TEST_F(WriteTest, DuplicateNamePairOnlyWarnsAfterTheWrite) {
    TQXMessage::Instance()->OpenLanguageFile(WidePath("lang.qxdb"), false, u" :");
    Add(Person(1, u"DUPONT", u"Jean"));
    const int second = Add(Person(2, u"DUPONT", u"Jean"));
    TQXMessage::FreeInstance();
    EXPECT_EQ(Rows(), "2");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "warning");
    EXPECT_EQ(boxes.shown[0].text, u"Le champ Nom Prénom : DUPONT Jean est déjà attribué.");

    boxes.shown.clear();
    table.UpdateRecordChecked(second, {{kName, u"DUPONT"}, {kNum, u"3"}}); // unchanged pair
    Add({{kNum, u"4"}});                                                   // no name given
    Add({{kName, u""}, {kFirst, u""}});                                    // both empty
    // checkUnique false turns off the name-pair check, so the repeated pair below raises no
    // warning.
    table.checkUnique = false;
    Add(Person(5, u"DUPONT", u"Jean"));
    EXPECT_TRUE(boxes.shown.empty());
    table.checkUnique = true;
    // Changing the first name to Paul makes a pair no other record holds, so no warning is shown.
    table.UpdateRecordChecked(second, {{kFirst, u"Paul"}});
    EXPECT_TRUE(boxes.shown.empty());
    table.UpdateRecordChecked(second, {{kFirst, u"Jean"}}); // back onto another's pair
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// The BeforeAdd hook gets the values map by reference, so what it sets is what gets inserted.
TEST_F(WriteTest, HooksMayChangeTheRecord) {
    table.onBeforeAdd = [](TQXFieldTextMap& values) { values[kSex] = u"2"; };
    const int key = Add(Person(1, u"A", u"a"));
    EXPECT_EQ(Cell(key, "C_SEX"), "2");
    EXPECT_EQ(table.log, (std::vector<std::string>{"BeforeAdd", "AfterAdd"}));
}

// A write naming only an unknown field still raises the change counter by one. Key 0 and an empty
// map return without writing or counting.
TEST_F(WriteTest, UpdateWritesAvailableFieldsAndAlwaysRaisesTheCounter) {
    const int key = Add(Person(1, u"A", u"a"));
    const int counter = Counter();
    table.UpdateRecordChecked(key, {{42, u"x"}});
    EXPECT_EQ(Counter(), counter + 1);
    table.UpdateRecordChecked(0, {{kName, u"B"}});
    table.UpdateRecordChecked(key, {});
    EXPECT_EQ(Counter(), counter + 1);
    // Unknown field 42 is skipped while the known fields are written.
    table.UpdateRecordChecked(key, {{kName, u"B"}, {42, u"x"}, {kPoints, u"250"}});
    EXPECT_EQ(Cell(key, "C_NAME || '/' || C_POINTS"), "B/250");
}

// Adds, updates and deletes by this table edit the cache in place and keep its remembered counter
// equal to the stored one, so the refresh finds nothing to reload.
TEST_F(WriteTest, OwnWritesKeepTheCacheWithoutReload) {
    table.SetCacheMode(true, true);
    const int a = Add(Person(1, u"A", u"a"));
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.FieldText(a, kName), u"A");
    table.UpdateRecordChecked(a, {{kName, u"B"}});
    EXPECT_EQ(table.FieldText(a, kName), u"B");
    EXPECT_EQ(table.FindByNumber(2), 0);
    const int b = Add(Person(2, u"C", u"c"));
    EXPECT_EQ(table.FindByNumber(2), b); // the remembered absence was forgotten
    EXPECT_EQ(table.Count(), 2);
    table.DeleteRecord(a);
    EXPECT_FALSE(table.Exists(a));
    EXPECT_EQ(table.Count(), 1);
    table.log.clear();
    EXPECT_FALSE(table.RefreshCache());
    EXPECT_EQ(table.LastUpdateValue(), Counter());

    EXPECT_EQ(table.FieldText(40, kName), u""); // a miss, remembered...
    table.AddRecord(Person(4, u"E", u"e"), 40);
    EXPECT_TRUE(table.Exists(40)); // ...until the key is written
    EXPECT_EQ(table.FieldText(40, kName), u"E");
    table.DeleteRecord(40);

    // In per-record mode the count stays known and follows this table's deletes down to 0.
    table.SetCacheMode(true, false);
    EXPECT_EQ(table.Count(), 1);
    table.DeleteRecord(b);
    EXPECT_EQ(table.Count(), 0);
    table.DeleteRecordRow(99); // below 0 is impossible: the count is no longer known
    // The count is read from the table again, so the row inserted by the other connection is
    // counted.
    other.Exec("INSERT INTO TX (C_IDX) VALUES (99)");
    EXPECT_EQ(table.Count(), 1);
    table.DeleteAll();
    EXPECT_EQ(table.Count(), 0);
}

// A commit refused while the timing program reads: nothing was written, and
// the next refresh must not trust the counter this write had counted on.
TEST_F(WriteTest, FailedCommitForcesTheNextReload) {
    table.SetCacheMode(true, false);
    Add(Person(1, u"A", u"a"));
    other.Exec("BEGIN");
    EXPECT_EQ(Other("SELECT COUNT(*) FROM TX"), "1"); // holds a read lock
    // The other connection's read lock makes this add's commit fail, so it throws and nothing is
    // stored.
    EXPECT_THROW(Add(Person(2, u"B", u"b")), TQXDbException);
    other.Exec("COMMIT");
    EXPECT_EQ(Rows(), "1");
    other.Exec("INSERT INTO TX (C_IDX, C_NUM) VALUES (50, 9)");
    other.IncrementUpdateValue("TX"); // the counter now equals what the failed write expected
    // The stored counter now equals what the failed write had expected, yet the refresh still
    // reloads and finds both rows.
    EXPECT_TRUE(table.RefreshCache());
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.FindByNumber(9), 50);
}

// Before each test the holder gets number 12 and code 1234, and the receiver gets number 30 and no
// code.
class ReassignTest : public WriteTest {
protected:
    void SetUp() override {
        WriteTest::SetUp();
        holder = Add(Person(12, u"DUPONT", u"Marie", {{kTr1, u"1234"}}));
        receiver = Add(Person(30, u"MARTIN", u"Jean"));
    }
    int holder = 0, receiver = 0;
};

// While the holder has a number, the code moves only after a yes; a no returns 0 and changes
// nothing.
TEST_F(ReassignTest, AsksBeforeTakingACodeFromANumberedRecord) {
    boxes.answers = {false};
    EXPECT_EQ(table.ReassignTransponder(receiver, "1234"), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "question");
    EXPECT_EQ(
        boxes.shown[0].text,
        u"Le transpondeur 1234 est affecté au numéro 12. Voulez vous l'affecter au numéro 30 ?");
    EXPECT_EQ(Cell(holder, "C_TR1"), "1234");
    EXPECT_EQ(Cell(receiver, "C_TR1"), "");

    boxes.answers = {true};
    const int counter = Counter();
    EXPECT_EQ(table.ReassignTransponder(receiver, "001234"), 1); // found in its stored form
    EXPECT_EQ(Cell(holder, "C_TR1"), "");
    EXPECT_EQ(Cell(receiver, "C_TR1"), "1234");
    // Clearing the holder and writing the receiver are two updates, so the counter rises by 2.
    EXPECT_EQ(Counter(), counter + 2);
    EXPECT_EQ(table.ReassignTransponder(receiver, "1234"), 0); // already there
}

// Once the holder's number is 0 the code moves with no question. Key 0 returns 0. Setting tr1 to 0
// leaves no transponder field, so nothing can be placed.
TEST_F(ReassignTest, NoQuestionWithoutNumbers) {
    table.UpdateRecordChecked(holder, {{kNum, u"0"}});
    EXPECT_EQ(table.ReassignTransponder(receiver, "1234"), 1);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Cell(receiver, "C_TR1"), "1234");
    EXPECT_EQ(table.ReassignTransponder(0, "1234"), 0);
    table.tr1 = 0;
    EXPECT_EQ(table.ReassignTransponder(holder, "1234"), 0);
}

// The code goes into the first empty field. With both fields full, or with the second field
// inactive, it replaces the first field's code.
TEST_F(ReassignTest, PlacesTheCodeInAFreeField) {
    struct Case {
        AnsiString tr1, tr2;
        bool secondActive;
        AnsiString newTr1, newTr2;
    } cases[] = {
        {"", "", true, "99", ""},
        {"5", "", true, "5", "99"},
        {"5", "6", true, "99", "6"},
        {"5", "", false, "99", ""},
    };
    for (const Case& c : cases) {
        table.SetFieldActive(kTr2, c.secondActive);
        const int r =
            Add({{kTr1, platform::AsciiToWide(c.tr1)}, {kTr2, platform::AsciiToWide(c.tr2)}});
        EXPECT_EQ(table.ReassignTransponder(r, "99"), 1);
        EXPECT_EQ(Cell(r, "C_TR1"), c.newTr1);
        EXPECT_EQ(Cell(r, "C_TR2"), c.newTr2);
        // Each case's record is deleted so its codes cannot conflict with the next case.
        table.DeleteRecord(r);
    }
}

// The BeforeDelete hook runs for each deleted record inside the delete's transaction. Key 0
// deletes nothing and calls no hook.
TEST_F(WriteTest, DeleteHooksRunInsideTheDeletingTransaction) {
    const int a = Add(Person(1, u"A", u"a"));
    const int b = Add(Person(2, u"B", u"b"));
    const int c = Add(Person(3, u"C", u"c"));
    std::vector<bool> inTransaction;
    table.onBeforeDelete = [&](int) { inTransaction.push_back(db.InTransaction()); };
    table.DeleteRecord(a);
    table.DeleteRecord(0);
    EXPECT_EQ(Rows(), "2");
    EXPECT_EQ(inTransaction, std::vector<bool>{true});

    // A hook that deletes what depends on the record, then fails: neither the
    // dependant nor the record is lost.
    other.Exec("CREATE TABLE TLIC (C_IDX INTEGER, C_OWNER INTEGER)");
    other.Exec("INSERT INTO TLIC VALUES (1, " + std::to_string(b) + ")");
    other.Exec("INSERT INTO TLIC VALUES (2, " + std::to_string(c) + ")");
    // The hook deletes the record's dependants and then throws for c. Its delete in TLIC rolls
    // back together with the record.
    table.onBeforeDelete = [&](int key) {
        db.Exec("DELETE FROM TLIC WHERE C_OWNER=" + std::to_string(key));
        if (key == c)
            throw TQXDbException(u"", u"refused");
    };
    const int counter = Counter();
    EXPECT_THROW(table.DeleteRecord(c), TQXDbException);
    // DeleteAll reaches c and fails as a whole, so b and its dependant stay too and the counter
    // does not move.
    EXPECT_THROW(table.DeleteAll(), TQXDbException);
    EXPECT_EQ(Rows(), "2");
    EXPECT_EQ(Other("SELECT COUNT(*) FROM TLIC"), "2");
    EXPECT_EQ(Counter(), counter);

    table.onBeforeDelete = [&](int key) {
        db.Exec("DELETE FROM TLIC WHERE C_OWNER=" + std::to_string(key));
    };
    table.log.clear();
    // With a hook that does not fail, both rows and their dependants go, and DeleteAll raises the
    // counter once for all of them.
    table.DeleteAll();
    EXPECT_EQ(Rows(), "0");
    EXPECT_EQ(Other("SELECT COUNT(*) FROM TLIC"), "0");
    EXPECT_EQ(table.log.size(), 2u);
    EXPECT_EQ(Counter(), counter + 1);
}

// The helpers without hooks, called outside a transaction: key, row and
// change counter go in one transaction, so a refused row takes no key.
TEST_F(WriteTest, WriteHelpersRunInOneTransactionOfTheirOwn) {
    const int key = table.InsertRecord(Person(1, u"A", u"a"), 0);
    EXPECT_EQ(KeyValue(), "1");
    EXPECT_EQ(Counter(), 1);
    other.Exec(
        "CREATE TRIGGER REFUSE BEFORE INSERT ON TX BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The trigger aborts the insert, and the key counter change goes with it, for an automatic key
    // and for explicit key 70 alike.
    EXPECT_THROW(table.InsertRecord(Person(2, u"B", u"b"), 0), TQXDbException);
    EXPECT_THROW(table.InsertRecord(Person(3, u"C", u"c"), 70), TQXDbException);
    EXPECT_EQ(KeyValue(), "1");
    EXPECT_EQ(Counter(), 1);
    EXPECT_FALSE(db.InTransaction());

    // UpdateRecord and DeleteRecordRow each commit with a counter rise, taking it from 1 to 3.
    table.UpdateRecord(key, {{kName, u"Z"}});
    EXPECT_EQ(Cell(key, "C_NAME"), "Z");
    table.DeleteRecordRow(key);
    EXPECT_EQ(Rows(), "0");
    EXPECT_EQ(Counter(), 3);
}

// Inside a caller's transaction the writes open none of their own. The caller's rollback therefore
// removes the rows and the counter rises as well.
TEST_F(WriteTest, WritesJoinTheCallersTransaction) {
    TQXDbTransactionGuard guard;
    guard.BeginDb(&db);
    Add(Person(1, u"A", u"a"));
    table.DeleteAll();
    Add(Person(2, u"B", u"b"));
    guard.Rollback();
    EXPECT_EQ(Rows(), "0");
    EXPECT_EQ(Counter(), 0);
}

// A table built read-only writes nothing: AddRecord returns key 0, and DeleteAll leaves the rows
// and the counter at 0.
TEST_F(WriteTest, ReadOnlyTableWritesNothing) {
    TestRecords t(StandardFields(), "TX", true);
    t.SetDb(&db);
    EXPECT_EQ(t.AddRecord(Person(1, u"A", u"a"), 0), 0);
    t.DeleteAll();
    EXPECT_EQ(Rows(), "0");
    EXPECT_EQ(Counter(), 0);
}

// Compare tells whether values match the defaults after normalising. A blank first name equals the
// empty default, "abc" as a number normalises to 0 and unknown field 42 is ignored. A trailing
// space on the name, or paid 1 against default 0, makes a difference.
TEST(RecordCompare, ValuesEqualToTheDefaults) {
    auto fields = StandardFields();
    fields[kName - 1].defaultValue = u"X";
    fields[kSex - 1].defaultValue = u"2";
    TestRecords t(fields);
    struct Case {
        TQXFieldTextMap values;
        bool same;
    } cases[] = {
        {{}, true},
        {{{kName, u"X"}, {kFirst, u"  "}, {kSex, u"2"}, {kNum, u"abc"}, {42, u"z"}}, true},
        {{{kName, u"X "}}, false},
        {{{kFirst, u" a "}}, false},
        {{{kSex, u"1"}}, false},
        {{{kPaid, u"1"}}, false},
        {{{kSecret, u""}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.Compare(c.values), c.same);
}

} // namespace
