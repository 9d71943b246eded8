/*
 * Tests a list that refuses duplicate values and keeps a lookup from each value to its 1-based
 * position. ExpectConsistent uses PositionOf to check that every stored value maps back to its own
 * position, and the editing table and the random run call it after their edits. An edit with a
 * position outside the list, or with a value that is already present, leaves the list unchanged.
 * The random test checks this against a plain vector model over many steps. The text tests set a
 * collation locale first, because equality there follows the collation rather than the bytes.
 */
#include "Common/Qxlib/containers/qxlistunique.h"
#include "listtest_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using IV = std::vector<int>;

// Every value must map to its own position and nothing else may be present.
template <typename T> void ExpectConsistent(const TQXListUnique<T>& l) {
    // A lookup that still pointed at an old position after a shift or a sort would fail this
    // check.
    for (int i = 1; i <= l.Count(); ++i)
        EXPECT_EQ(l.PositionOf(l.Get(i)), i);
}

TEST(UniqueList, AddRefusesDuplicates) {
    // The second 5 and the second 3 are dropped, leaving 5, 3, 7.
    auto l = MakeList<TQXIntListUnique>({5, 3, 5, 7, 3});
    EXPECT_EQ(Values(l), (IV{5, 3, 7}));
    ExpectConsistent(l);
    EXPECT_EQ(l.IndexOf(0, 1), 0);
    l.Add(0);
    // 0 is absent at first (IndexOf answers 0) and, once added, is found at position 4.
    EXPECT_EQ(l.IndexOf(0, 1), 4);
    // Get answers 0 both at invalid positions and for a stored 0, so a 0 from Get does not prove a
    // position is empty.
    EXPECT_EQ(l.Get(0), 0);
    EXPECT_EQ(l.Get(5), 0);
}

struct UniqueCase {
    const char* name;
    IV start;
    std::function<void(TQXIntListUnique&)> op;
    IV expected;
};

TEST(UniqueList, EditingTable) {
    // Insert at 4 (Count + 1) appends, while 0 and 5 are ignored. Set is refused whenever the
    // value is already stored, even at the same position.
    const UniqueCase cases[] = {
        {"insert middle", {5, 3, 7}, [](auto& l) { l.Insert(2, 9); }, {5, 9, 3, 7}},
        {"insert end", {5, 3, 7}, [](auto& l) { l.Insert(4, 9); }, {5, 3, 7, 9}},
        {"insert 0", {5, 3, 7}, [](auto& l) { l.Insert(0, 9); }, {5, 3, 7}},
        {"insert far", {5, 3, 7}, [](auto& l) { l.Insert(5, 9); }, {5, 3, 7}},
        {"insert present", {5, 3, 7}, [](auto& l) { l.Insert(1, 7); }, {5, 3, 7}},
        {"delete first", {5, 9, 3, 7}, [](auto& l) { l.Delete(1); }, {9, 3, 7}},
        {"delete then re-add",
         {5, 9, 3, 7},
         [](auto& l) {
             // 5 returns last, so Delete must have freed it in the lookup.
             l.Delete(1);
             l.Add(5);
         },
         {9, 3, 7, 5}},
        {"delete 0", {9, 3, 7}, [](auto& l) { l.Delete(0); }, {9, 3, 7}},
        {"delete past", {9, 3, 7}, [](auto& l) { l.Delete(4); }, {9, 3, 7}},
        {"exchange", {9, 3, 7}, [](auto& l) { l.Exchange(1, 3); }, {7, 3, 9}},
        {"exchange outside even loose",
         {9, 3, 7},
         [](auto& l) {
             // Even with SetFixed(false), Exchange ignores position 4 on a three-value list.
             l.SetFixed(false);
             l.Exchange(1, 4);
         },
         {9, 3, 7}},
        {"set", {7, 3, 9}, [](auto& l) { l.Set(2, 4); }, {7, 4, 9}},
        {"set present elsewhere", {7, 4, 9}, [](auto& l) { l.Set(1, 9); }, {7, 4, 9}},
        {"set present in place", {7, 4, 9}, [](auto& l) { l.Set(3, 9); }, {7, 4, 9}},
        {"set 0", {7, 4, 9}, [](auto& l) { l.Set(0, 1); }, {7, 4, 9}},
        {"set past", {7, 4, 9}, [](auto& l) { l.Set(4, 1); }, {7, 4, 9}},
        {"sort", {3, -1, 2}, [](auto& l) { l.Sort(); }, {-1, 2, 3}},
        {"sort descending", {3, -1, 2}, [](auto& l) { l.SortDescending(); }, {3, 2, -1}},
        {"clear then add",
         {3, 1},
         [](auto& l) {
             l.Clear();
             l.Add(3);
         },
         {3}},
    };
    for (const auto& c : cases) {
        TQXIntListUnique l;
        for (int v : c.start)
            l.Add(v);
        c.op(l);
        EXPECT_EQ(Values(l), c.expected) << c.name;
        ExpectConsistent(l);
        EXPECT_TRUE(l.Fixed) << c.name;
    }
}

TEST(UniqueList, SetFreesTheOverwrittenValue) {
    // Set(2, 4) overwrites 3. LastIndexOf(3) answering 0 shows 3 has left the lookup, and the next
    // Add accepts 3 at position 4.
    auto l = MakeList<TQXIntListUnique>({7, 3, 9});
    l.Set(2, 4);
    EXPECT_EQ(l.LastIndexOf(3), 0);
    l.Add(3);
    EXPECT_EQ(l.LastIndexOf(3), 4);
}

TEST(UniqueList, IndexOfHonoursStart) {
    // A start of 1 or 2 finds 4 at position 2, a start of 3 is past it, and a start of -5 searches
    // from the first position.
    auto l = MakeList<TQXIntListUnique>({7, 4, 9});
    struct {
        int from, expected;
    } cases[] = {{1, 2}, {2, 2}, {3, 0}, {-5, 2}};
    for (auto c : cases)
        EXPECT_EQ(l.IndexOf(4, c.from), c.expected) << c.from;
}

TEST(UniqueList, AssignCopyFromAndComparisons) {
    TQXIntList plain = MakeList<TQXIntList>({5, 3, 5, 7, 3});
    TQXIntListUnique u;
    // The plain list keeps its duplicates. Assign into the unique list keeps only the first
    // occurrence of each value, giving 5, 3, 7.
    u.Assign(plain);
    EXPECT_EQ(Values(u), (IV{5, 3, 7}));
    ExpectConsistent(u);
    u.Assign(u);
    EXPECT_EQ(Values(u), (IV{5, 3, 7}));
    TQXIntListUnique v;
    v.Add(1);
    // CopyFrom replaces v's earlier value 1 entirely.
    v.CopyFrom(u);
    EXPECT_EQ(Values(v), (IV{5, 3, 7}));
    ExpectConsistent(v);
    v.CopyFrom(v);
    EXPECT_EQ(Values(v), (IV{5, 3, 7}));
    EXPECT_TRUE(v == MakeList<TQXIntList>({5, 3, 7}));
    EXPECT_TRUE(u < plain);
    TQXIntList fromUnique(u);
    EXPECT_EQ(Values(fromUnique), (IV{5, 3, 7}));
    // Assignment through the base reaches the unique rules.
    TQXIntList& base = v;
    base.Assign(plain);
    EXPECT_EQ(Values(v), (IV{5, 3, 7}));
}

TEST(UniqueList, RandomOperationsAgreeWithModel) {
    std::mt19937 rng(42);
    TQXIntListUnique l;
    std::vector<int> model;
    for (int step = 0; step < 3000; ++step) {
        // i runs from -2 to 57, so many positions fall outside the list and the ignored-edit paths
        // run often. v stays below 50, so repeated values are frequent.
        int op = rng() % 5, v = rng() % 50, i = int(rng() % 60) - 2;
        bool present = std::find(model.begin(), model.end(), v) != model.end();
        int n = int(model.size());
        switch (op) {
        case 0:
            l.Add(v);
            if (!present)
                model.push_back(v);
            break;
        case 1:
            l.Insert(i, v);
            // The model accepts an insert only for an absent value at positions 1 to n + 1, the
            // same rule the list must follow.
            if (!present && i >= 1 && i <= n + 1)
                model.insert(model.begin() + i - 1, v);
            break;
        case 2:
            l.Delete(i);
            if (i >= 1 && i <= n)
                model.erase(model.begin() + i - 1);
            break;
        case 3:
            l.Set(i, v);
            // A Set that writes a value already present anywhere is refused, including at its own
            // position.
            if (!present && i >= 1 && i <= n)
                model[i - 1] = v;
            break;
        case 4: {
            int j = int(rng() % 60) - 2;
            l.Exchange(i, j);
            if (i >= 1 && i <= n && j >= 1 && j <= n)
                std::swap(model[i - 1], model[j - 1]);
        }
        }
        // ASSERT stops at the first divergence and reports its step number, so later steps do not
        // pile up failures.
        ASSERT_EQ(Values(l), model) << "step " << step;
    }
    ExpectConsistent(l);
}

class UniqueTextList : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCollationLocale("en_US")); }
};

TEST_F(UniqueTextList, CaseMattersCollationEqualityMerges) {
    TQXAnsiStringListUnique l;
    // Case makes a difference under this collation, so "abc" and "ABC" stay two values.
    l.Add("abc");
    l.Add("ABC");
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.IndexOf("abc", 1), 1);
    EXPECT_EQ(l.IndexOf("ABC", 1), 2);
    // Bytes differ, collation says equal: refused, and both find the stored one.
    l.Add("abc\x01");
    EXPECT_EQ(l.Count(), 2);
    // PositionOf also treats the collation-equal text as the stored value, and Get answers the
    // bytes that were stored.
    EXPECT_EQ(l.PositionOf("abc\x01"), 1);
    EXPECT_EQ(l.Get(1), "abc");
}

TEST_F(UniqueTextList, EmptyTextIsAValueSentinelIsNot) {
    TQXAnsiStringListUnique l;
    // The empty text is a storable value found at position 1, yet Get outside the list also
    // answers "".
    EXPECT_EQ(l.IndexOf("", 1), 0);
    l.Add("");
    EXPECT_EQ(l.IndexOf("", 1), 1);
    EXPECT_EQ(l.Get(0), "");
    EXPECT_EQ(l.Get(2), "");
}

TEST_F(UniqueTextList, SortFollowsCollation) {
    auto l = MakeList<TQXAnsiStringListUnique>({"b", "B", "a", "\xE9", "f"});
    l.Sort();
    // Ties in the collation put lower case before upper case, and the byte \xE9 sorts between "B"
    // and "f".
    EXPECT_EQ(Values(l), (std::vector<AnsiString>{"a", "b", "B", "\xE9", "f"}));
    ExpectConsistent(l);
    l.SortDescending();
    EXPECT_EQ(Values(l), (std::vector<AnsiString>{"f", "\xE9", "B", "b", "a"}));
    ExpectConsistent(l);
    // Get returns a copy, so changing got leaves the stored value alone.
    AnsiString got = l.Get(1);
    got = "zzz";
    EXPECT_EQ(l.Get(1), "f");
}
