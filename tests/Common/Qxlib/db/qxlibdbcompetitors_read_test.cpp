// The record table's lookups, selections, readers and retrying forms.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils.h"
#include "record_table_util.h"
#include "tests/support/locale_settings_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

namespace {

// Without a sort the database chooses the order (an index may serve).
std::vector<int> Sorted(const TQXList2<int>& list) {
    std::vector<int> out = Ints(list);
    std::sort(out.begin(), out.end());
    return out;
}

// Four records in storage order: DUPONT Marie (12, women), MARTIN Jean (5,
// men), DE LA FONTAINE Jean (30, men) and Dupré Anne (no number, women).
class LookupTest : public RecordTableTest {
protected:
    void SetUp() override {
        RecordTableTest::SetUp();
        // Marie alone has points, the code "1234" in kTr1 and a secret, so lookups on those fields
        // can only find her.
        marie =
            Add(Person(12, u"DUPONT", u"Marie",
                       {{kTr1, u"1234"}, {kSex, u"2"}, {kPoints, u"1250"}, {kSecret, u"ABC123"}}));
        jean = Add(Person(5, u"MARTIN", u"Jean", {{kSex, u"1"}}));
        delafontaine = Add(Person(30, u"DE LA FONTAINE", u"Jean",
                                  {{kSex, u"1"}, {kSecret, u"XYZ"}, {kPaid, u"1"}}));
        // Number 0 means no number: it is left out of number lists and shown as empty.
        dupre = Add(Person(0, u"Dupré", u"Anne", {{kSex, u"2"}}));
    }

    // filters_ owns each filter, so the returned pointer stays valid until the fixture ends. Each
    // code is cast straight to an operation, and 0 is the one used for equality.
    TQXCompetitorsFilter* Filter(int mode,
                                 std::initializer_list<std::tuple<int, int, WideString>> c) {
        auto f = std::make_unique<TQXCompetitorsFilter>();
        f->SetMode(mode);
        for (const auto& [field, code, value] : c)
            f->AddCondition(field, static_cast<TQXCompetitorsFilterOperation>(code), value);
        filters_.push_back(std::move(f));
        return filters_.back().get();
    }

    int marie = 0, jean = 0, delafontaine = 0, dupre = 0;
    std::vector<std::unique_ptr<TQXCompetitorsFilter>> filters_;
};

TEST_F(LookupTest, FindByFieldAndByTwoFields) {
    EXPECT_EQ(table.FindByField(kName, u"MARTIN"), jean);
    EXPECT_EQ(table.FindByField(kJoined, u"DUPONT Marie"), marie);
    // The joined text is the name, a space, then the first name, so a name that itself holds
    // spaces still matches as a whole.
    EXPECT_EQ(table.FindByField(kJoined, u"DE LA FONTAINE Jean"), delafontaine);
    // An empty value finds nothing.
    EXPECT_EQ(table.FindByField(kName, u""), 0);
    EXPECT_EQ(table.FindByField(0, u"MARTIN"), 0);
    EXPECT_EQ(table.FindByField(kJoined + 1, u"MARTIN"), 0);
    EXPECT_EQ(table.FindByField(kName, u"martin"), 0); // equality keeps case
    EXPECT_EQ(table.FindByNumber(30), delafontaine);
    EXPECT_EQ(table.FindByNumber(31), 0);
    // The code looked up is the "1234" stored in kTr1; an empty code finds nothing.
    EXPECT_EQ(table.FindByCode("1234"), marie);
    EXPECT_EQ(table.FindByCode(""), 0);

    EXPECT_EQ(table.FindByTwoFields(kName, u"MARTIN", kFirst, u"Jean"), jean);
    EXPECT_EQ(table.FindByTwoFields(kName, u"MARTIN", kFirst, u"Marie"), 0);
    // A field of 0, or one out of range such as 99, drops that half of the condition, and the
    // other field alone decides.
    EXPECT_EQ(table.FindByTwoFields(0, u"ignored", kFirst, u"Marie"), marie);
    EXPECT_EQ(table.FindByTwoFields(kName, u"MARTIN", 99, u"ignored"), jean);

    // The apostrophes in the name and the secret have to be quoted in the SQL, and the non-ASCII
    // first name goes through the joined text.
    const int obrien = Add(Person(40, u"O'BRIEN", u"Seán", {{kSecret, u"K'9"}}));
    EXPECT_EQ(table.FindByField(kJoined, u"O'BRIEN Seán"), obrien);
    EXPECT_EQ(table.FindByField(kSecret, u"K'9"), obrien); // compared in stored form
}

TEST_F(LookupTest, DefaultOrderPrefersTheLookedUpField) {
    // For each pair of sorts, the looked-up field goes first if it is one of them. Otherwise sort1
    // then sort2 are kept, and with neither set no ORDER BY is added.
    struct Case {
        int s1, s2, preferred;
        AnsiString order;
    } cases[] = {
        {0, 0, kName, ""},
        {kName, kFirst, kFirst, " ORDER BY C_FIRST, C_NAME"},
        {kName, kFirst, 7, " ORDER BY C_NAME, C_FIRST"},
        {kName, kFirst, 0, " ORDER BY C_NAME, C_FIRST"},
        {0, kFirst, kName, " ORDER BY C_FIRST"},
        {0, kFirst, kFirst, " ORDER BY C_FIRST"},
        {kName, 0, kName, " ORDER BY C_NAME"},
    };
    for (const Case& c : cases) {
        table.sort1 = c.s1;
        table.sort2 = c.s2;
        EXPECT_EQ(table.OrderBy(c.preferred), c.order);
    }
    table.sort1 = 0;
    table.sort2 = 0;
    // Without sorts, the first Jean in storage order is MARTIN. Sorted by C_FIRST then C_NAME, DE
    // LA FONTAINE comes first among the two Jeans.
    EXPECT_EQ(table.FindByField(kFirst, u"Jean"), jean); // storage order
    table.sort1 = kName;
    table.sort2 = kFirst;
    EXPECT_EQ(table.FindByField(kFirst, u"Jean"), delafontaine);
}

TEST_F(LookupTest, FindLikeByPrefixOrLowerBound) {
    table.sort1 = kName;
    EXPECT_EQ(table.FindLike(kName, u"du", nullptr), marie); // ASCII case ignored; DUPONT < Dupré
    EXPECT_EQ(table.FindLike(kName, u"Dupr", nullptr), dupre);
    EXPECT_EQ(table.FindLike(kJoined, u"de la fontaine j", nullptr), delafontaine);
    EXPECT_EQ(table.FindLike(kNum, u"12", nullptr), marie);
    // A number with no prefix match gives the first record at or above it, so 13 gives number 30.
    EXPECT_EQ(table.FindLike(kNum, u"13", nullptr), delafontaine);
    EXPECT_EQ(table.FindLike(kNum, u"abc", nullptr), dupre); // at least 0
    // In the same way, 6 gives number 12.
    EXPECT_EQ(table.FindLikeNumber(6, nullptr), marie);
    EXPECT_EQ(table.FindLike(kSecret, u"ABC", nullptr), marie);
    EXPECT_EQ(table.FindLike(kPaid, u"1", nullptr), 0); // booleans have no prefix
    EXPECT_EQ(table.FindLike(0, u"D", nullptr), 0);
    // No name follows "ZZ", so the result is 0.
    EXPECT_EQ(table.FindLike(kName, u"ZZ", nullptr), 0);
}

// An OR filter must bind as a whole: without parentheses "sex = women OR
// number = 30 AND first LIKE 'J%'" would find DUPONT Marie.
TEST_F(LookupTest, FilterConditionsAreParenthesised) {
    // Women or number 30: the only J first name that matches is DE LA FONTAINE, because MARTIN
    // Jean is a man numbered 5.
    TQXCompetitorsFilter* either = Filter(1, {{kSex, 0, u"2"}, {kNum, 0, u"30"}});
    EXPECT_EQ(table.FindLike(kFirst, u"J", either), delafontaine);
    // The prefix "0" on the number field matches Dupré, a woman with number 0.
    EXPECT_EQ(table.FindLike(kNum, u"0", either), dupre);

    EXPECT_NE(Add(Person(31, u"NOFIRST", u"")), 0);
    TQXList2<WideString> values;
    // NOFIRST matches through number 31 but has an empty first name, which is left out. "Jean"
    // appears once although two records carry it.
    table.SelectDistinct(values, kFirst, Filter(1, {{kSex, 0, u"1"}, {kNum, 0, u"31"}}));
    EXPECT_EQ(Items(values), std::vector<WideString>{u"Jean"});
}

// A NUL in a filter's value (as a stored filter text may carry) is dropped
// on the way into SQL instead of ending the statement inside its literal.
TEST_F(LookupTest, ANulInAFilterValueDoesNotEmptyTheSelection) {
    using namespace std::string_literals;
    TQXCompetitorsFilter filter;
    filter.LoadFromText(u"\r\n0\r\n2\r\n0\r\nMARTIN\0"s);
    TQXList2<int> keys;
    table.Select(keys, TQXList2<int>(), &filter);
    EXPECT_EQ(Ints(keys), std::vector<int>{jean});
    // A NUL inside a stored name is dropped the same way, so "A\0B" is stored as "AB".
    const int nul = Add(Person(40, u"A\0B"s, u""));
    EXPECT_EQ(Other("SELECT C_NAME FROM TX WHERE C_IDX=" + std::to_string(nul)), "AB");
}

TEST_F(LookupTest, SelectWithSortsAndFilters) {
    TQXList2<int> keys;
    table.Select(keys, TQXList2<int>(), nullptr);
    EXPECT_EQ(Sorted(keys), (std::vector<int>{marie, jean, delafontaine, dupre}));
    table.Select(keys, IntList({-kName}), nullptr); // bytes: "DUPONT" before "Dupré"
    EXPECT_EQ(Ints(keys), (std::vector<int>{jean, dupre, marie, delafontaine}));
    // A negative field sorts descending and a 0 in the sort list is skipped. Men come before
    // women, then numbers run from high to low: 30, 5, 12, 0.
    table.Select(keys, IntList({kSex, 0, -kNum}), nullptr);
    EXPECT_EQ(Ints(keys), (std::vector<int>{delafontaine, jean, marie, dupre}));
    // First names run ascending, then the joined text descending within the two Jeans, which puts
    // MARTIN Jean before DE LA FONTAINE Jean.
    table.Select(keys, IntList({kFirst, -kJoined}), nullptr);
    EXPECT_EQ(Ints(keys), (std::vector<int>{dupre, jean, delafontaine, marie}));

    table.Select(keys, IntList({kNum}), Filter(0, {{kSex, 0, u"1"}}));
    EXPECT_EQ(Ints(keys), (std::vector<int>{jean, delafontaine}));
    table.Select(keys, TQXList2<int>(), Filter(0, {{kTime, 0, u"1"}})); // gives no SQL
    EXPECT_EQ(keys.Count(), 4);

    TQXFilterList list;
    list.Add(Filter(0, {{kSex, 0, u"1"}}));
    // The list accepts a null filter.
    list.Add(nullptr);
    list.Add(Filter(0, {{kFirst, 1, u"M"}}));
    const std::pair<int, std::vector<int>> joins[] = {
        {0, {}}, {1, {marie, jean, delafontaine}}, {2, {jean, delafontaine}}};
    // Join 0 selects nothing, join 1 gives the three records listed and join 2 gives only the two
    // men.
    for (const auto& [join, expected] : joins) {
        table.SelectMulti(keys, TQXList2<int>(), list, join);
        EXPECT_EQ(Sorted(keys), expected) << "join " << join;
    }
    // The joined name in a sort stays valid on a table without first names.
    table.first = 0;
    table.Select(keys, IntList({kJoined}), nullptr);
    // With first set to 0 the joined sort orders by the name alone: DE LA FONTAINE, DUPONT, Dupré,
    // MARTIN.
    EXPECT_EQ(Ints(keys), (std::vector<int>{delafontaine, marie, dupre, jean}));
}

TEST_F(LookupTest, SelectNumbersThroughTheDatabase) {
    TQXList2<int> numbers;
    table.SelectNumbers(numbers, TQXList2<int>(), nullptr);
    EXPECT_EQ(Sorted(numbers), (std::vector<int>{5, 12, 30})); // number 0 left out
    table.SelectNumbers(numbers, IntList({kNum}), Filter(0, {{kSex, 0, u"1"}}));
    EXPECT_EQ(Ints(numbers), (std::vector<int>{5, 30}));

    TQXFilterList list;
    list.Add(Filter(0, {{kSex, 0, u"2"}}));
    list.Add(Filter(0, {{kNum, 0, u"30"}}));
    // Join 1 on women or number 30, with numbers descending, gives 30 and 12; Dupré's 0 is left
    // out.
    table.SelectNumbersMulti(numbers, IntList({-kNum}), list, 1);
    EXPECT_EQ(Ints(numbers), (std::vector<int>{30, 12}));
}

// A filter of "from|to" equalities on the number field gives its ranges'
// numbers without reading the table; anything else goes to the database.
TEST_F(LookupTest, SelectNumbersRangeShortcut) {
    TestRecords unbound; // no database: only the shortcut can answer
    // Mode 0 keeps the numbers found in every range, so 1|10 and 5|20 give 5 to 10. Number 0 is
    // dropped from 0|3, and a reversed range or mode 2 gives nothing. In mode 1, a later range
    // that starts inside an earlier one adds only the numbers past its end, while one that starts
    // before it is listed in full.
    struct Case {
        int mode;
        std::vector<WideString> ranges;
        std::vector<int> numbers;
    } cases[] = {
        {0, {u"5|8"}, {5, 6, 7, 8}},
        {0, {u"1|10", u"5|20"}, {5, 6, 7, 8, 9, 10}},
        {0, {u"0|3"}, {1, 2, 3}},
        {0, {u"8|5"}, {}},
        {1, {u"1|3", u"2|5"}, {1, 2, 3, 4, 5}},
        {1, {u"5|6", u"1|7"}, {5, 6, 1, 2, 3, 4, 5, 6, 7}}, // the inner range repeats
        {1, {u"1|3", u"2|3"}, {1, 2, 3}},
        {2, {u"1|3"}, {}},
        {0, {u"1|100000"}, {}}, // filled below
    };
    // The expected list of the last case is filled here rather than written out.
    for (Case& c : cases) {
        if (c.ranges.front() == u"1|100000")
            for (int n = 1; n <= 100000; ++n)
                c.numbers.push_back(n);
        TQXCompetitorsFilter f;
        f.SetMode(c.mode);
        for (const WideString& r : c.ranges)
            f.AddCondition(kNum, cfoEqual, r);
        // The shortcut ignores a condition on field 0.
        f.AddCondition(0, cfoNotEqual, u"ignored");
        TQXList2<int> numbers;
        // The 99 placed first must disappear, which shows the result replaces the list instead of
        // adding to it.
        numbers.Add(99);
        unbound.SelectNumbers(numbers, TQXList2<int>(), &f);
        EXPECT_EQ(Ints(numbers), c.numbers) << c.mode << " " << platform::Utf16ToUtf8(c.ranges[0]);
    }

    struct SqlCase {
        std::vector<std::tuple<int, int, WideString>> conditions;
        TQXList2<int> sort;
        std::vector<int> numbers;
    } sqlCases[] = {
        {{{kNum, 0, u"1|2000000000"}}, {}, {5, 12, 30}},   // too many numbers: read them
        {{{kNum, 0, u"12"}}, {}, {12}},                    // no range
        {{{kNum, 2, u"5|8"}}, {}, {12, 30}},               // not an equality
        {{{kNum, 0, u"1|20"}, {kSex, 0, u"1"}}, {}, {5}},  // another field
        {{{kNum, 0, u"1|20"}}, IntList({-kNum}), {12, 5}}, // a sort
    };
    for (const SqlCase& c : sqlCases) {
        TQXCompetitorsFilter f;
        for (const auto& [field, code, value] : c.conditions)
            f.AddCondition(field, static_cast<TQXCompetitorsFilterOperation>(code), value);
        TQXList2<int> numbers;
        table.SelectNumbers(numbers, c.sort, &f);
        EXPECT_EQ(c.sort.Count() ? Ints(numbers) : Sorted(numbers), c.numbers);
    }
}

TEST_F(LookupTest, SelectDistinctValues) {
    TQXList2<WideString> values;
    // Values come back distinct and ascending: Anne, Jean, Marie. Numbers sort as numbers, so 5
    // comes before 12, and the 0 is left out.
    table.SelectDistinct(values, kFirst, nullptr);
    EXPECT_EQ(Items(values), (std::vector<WideString>{u"Anne", u"Jean", u"Marie"}));
    table.SelectDistinct(values, kNum, nullptr);
    EXPECT_EQ(Items(values), (std::vector<WideString>{u"5", u"12", u"30"}));
    // Scrambled secrets and the joined field give no values.
    table.SelectDistinct(values, kSecret, nullptr);
    EXPECT_TRUE(values.Count() == 0);
    table.SelectDistinct(values, kJoined, nullptr);
    EXPECT_TRUE(values.Count() == 0);
    table.SelectDistinct(values, kSex, Filter(0, {{kName, 1, u"D"}}));
    EXPECT_EQ(Items(values), (std::vector<WideString>{u"1", u"2"}));

    TQXFilterList list;
    list.Add(Filter(0, {{kSex, 0, u"2"}}));
    TQXList2<WideString> multi;
    table.SelectDistinctMulti(multi, kNum, list, 0);
    EXPECT_EQ(Items(multi), (std::vector<WideString>{u"0", u"12"})); // 0 is listed here
    table.SelectDistinctMulti(multi, kSecret, list, 0);
    EXPECT_TRUE(multi.Count() == 0);
}

TEST_F(LookupTest, FieldTextsAndDisplayTexts) {
    // Fixes '.' as the decimal sign and day/month/year dates so that the display texts are stable.
    LocaleSettingsGuard locale('.', "dd/mm/yyyy");
    // Birth and time are written through the second connection, so the table only sees them by
    // reading the database.
    other.Exec("UPDATE TX SET C_BIRTH='42004', C_TIME='3723000' WHERE C_IDX='" +
               std::to_string(marie) + "'");
    // Points are shown with two decimals (1250 as 12.50). Number 0 and birth 0 show as empty, sex
    // 2 as "Women", a true flag as "X" and a secret unscrambled. The unknown key 99 gives empty
    // texts.
    struct Case {
        int key, field;
        WideString stored, shown;
    } cases[] = {
        {marie, kPoints, u"1250", u"12.50"},
        {jean, kPoints, u"0", u"0.00"},
        {marie, kNum, u"12", u"12"},
        {dupre, kNum, u"0", u""},
        {marie, kBirth, u"42004", u"31/12/2014"},
        {jean, kBirth, u"0", u""},
        {marie, kTime, u"3723000", platform::AnsiToWide(FormatRaceTime(3723000, "h:mm:ss", true))},
        {marie, kSex, u"2", u"Women"},
        {delafontaine, kPaid, u"1", u"X"},
        {marie, kPaid, u"0", u""},
        {marie, kSecret, ScrambleFieldText(u"ABC123"), u"ABC123"},
        {dupre, kName, u"Dupré", u"Dupré"},
        {dupre, kJoined, u"Dupré Anne", u"Dupré Anne"},
        {99, kName, u"", u""},
    };
    // The uncached pass reads the database and the cached pass reads memory; both must give the
    // same texts.
    for (bool cached : {false, true}) {
        table.SetCacheMode(cached, false);
        for (const Case& c : cases) {
            EXPECT_EQ(table.FieldText(c.key, c.field), c.stored) << c.field;
            EXPECT_EQ(table.FieldDisplayText(c.key, c.field), c.shown) << c.field;
        }
    }
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(table.NumberOf(delafontaine), 30);
    EXPECT_EQ(table.FieldInt(marie, kPoints), 1250);
    EXPECT_TRUE(table.FieldBool(delafontaine, kPaid));
    EXPECT_FALSE(table.FieldBool(marie, kPaid));
    // 5000000000 does not fit in 32 bits, so FieldInt64 returns it and FieldInt returns 0. With
    // the first name emptied, the joined text keeps its trailing space.
    other.Exec("UPDATE TX SET C_TIME='5000000000', C_FIRST='' WHERE C_IDX='" +
               std::to_string(jean) + "'");
    // The cache is switched off so that the update just written is read.
    table.SetCacheMode(false, false);
    EXPECT_EQ(table.FieldInt64(jean, kTime), 5000000000LL);
    EXPECT_EQ(table.FieldInt(jean, kTime), 0); // beyond 32 bits
    EXPECT_EQ(table.FieldText(jean, kJoined), u"MARTIN ");
    EXPECT_EQ(table.FieldText(jean, 0), u"");
}

// One field of every record by number, as FieldText reads it: records
// without a number left out, the first of two records with one number kept;
// no column or a read that does not complete answers false and nothing.
TEST_F(LookupTest, FieldTextsByNumberReadsEveryRecordAtOnce) {
    // A second record with number 5, added after MARTIN Jean.
    const int twin = Add(Person(5, u"MARTIN", u"Paul", {{kPoints, u"777"}}));
    ASSERT_GT(twin, jean);
    std::unordered_map<int, WideString> texts;
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached);
        table.SetCacheMode(cached, cached);
        EXPECT_EQ(table.HoldsAllRows(), cached);
        // Number 0 is left out. For number 5, Jean's points "0" are kept over the twin's 777
        // because Jean's record comes first.
        ASSERT_TRUE(table.FieldTextsByNumber(kPoints, texts));
        EXPECT_EQ(texts,
                  (std::unordered_map<int, WideString>{{12, u"1250"}, {5, u"0"}, {30, u"0"}}));
        // What the lookup by number then reads, one record at a time (the
        // whole table in memory keeps the last record of a number instead).
        for (const auto& [number, text] : texts) {
            if (!cached) {
                EXPECT_EQ(text, table.FieldText(table.FindByNumber(number), kPoints)) << number;
            }
        }
        // Secrets come back in stored, scrambled form.
        ASSERT_TRUE(table.FieldTextsByNumber(kSecret, texts));
        EXPECT_EQ(texts[12], ScrambleFieldText(u"ABC123"));
    }
    // Field 0 answers false and empties the map.
    EXPECT_FALSE(table.FieldTextsByNumber(0, texts));
    EXPECT_TRUE(texts.empty());

    other.Exec("BEGIN EXCLUSIVE");
    // The stale entry shows that a failed read still clears the map. This list form tries three
    // times, which adds two pauses.
    texts[1] = u"stale";
    EXPECT_FALSE(table.FieldTextsByNumber(kPoints, texts));
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(clock.PauseCount(), 2);
    other.Exec("COMMIT");
}

TEST_F(LookupTest, RecordAtPosition) {
    // Positions count from 1 in storage order. Position 0, a position past the count and any
    // position in a dropped table all give 0.
    EXPECT_EQ(table.RecordAt(1), marie);
    EXPECT_EQ(table.RecordAt(4), dupre);
    EXPECT_EQ(table.RecordAt(5), 0);
    EXPECT_EQ(table.RecordAt(0), 0);
    other.Exec("DROP TABLE TX");
    EXPECT_EQ(table.RecordAt(1), 0);
}

// Value forms try 5 times with 4 pauses, list forms 3 times; an error that
// does not pass ends them at once.
TEST_F(LookupTest, RetryingFormsAgainstALockedDatabase) {
    other.Exec("BEGIN EXCLUSIVE");
    // The locked read gives an empty text after five tries, with four pauses adding up to 300 ms.
    EXPECT_EQ(table.FieldText(marie, kName), u"");
    EXPECT_EQ(clock.PauseCount(), 4);
    EXPECT_EQ(clock.PausedMs(), 300u);
    EXPECT_EQ(table.FindByNumber(12), 0);
    // FindByNumber adds four more pauses, bringing the count to 8.
    EXPECT_EQ(clock.PauseCount(), 8);

    TQXList2<int> keys;
    keys.Add(7);
    table.Select(keys, TQXList2<int>(), nullptr);
    EXPECT_EQ(keys.Count(), 0);
    // Select empties the list after three tries. Its two pauses add 450 ms, giving 750 in all.
    EXPECT_EQ(clock.PauseCount(), 10);
    EXPECT_EQ(clock.PausedMs(), 750u);
    other.Exec("COMMIT");

    EXPECT_EQ(table.FieldText(marie, kName), u"DUPONT");
    table.Select(keys, TQXList2<int>(), nullptr);
    EXPECT_EQ(keys.Count(), 4);
    // After the commit, reads succeed with no further pauses.
    EXPECT_EQ(clock.PauseCount(), 10);

    other.Exec("DROP TABLE TX");
    // A missing table is an error that does not pass: no pause is taken, Count gives 0, Select
    // empties the list and QueryCount throws.
    EXPECT_EQ(table.Count(), 0);
    table.Select(keys, TQXList2<int>(), nullptr);
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_EQ(clock.PauseCount(), 10);
    EXPECT_THROW(table.QueryCount(), TQXDbException);
}

} // namespace
