/*
 * Tests a keyed list that keeps key and value pairs in insertion order, addressed by 1-based
 * position, next to a map from key to value that is ordered by key. Make builds a list by calling
 * Add in order. Rows reads the list back position by position and checks that IndexOf, GetValue
 * and the map size agree with every row, so each case that goes through Rows also checks the map
 * after the edit. The cases cover defaults for absent positions and keys, repeated adds,
 * exchanges, deletes, stable sorts by value, copies, wide-string values and text keys under a
 * collation locale.
 */
#include "Common/Qxlib/containers/qxlistref.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <utility>
#include <vector>

// The three instances the program uses, compiled whole.
template class TQXListRef<int, int>;
template class TQXListRef<int, WideString>;
template class TQXListRef<AnsiString, AnsiString>;

using IntRef = TQXListRef<int, int>;
using Pairs = std::vector<std::pair<int, int>>;

namespace {

// Adds the pairs in the order given. Per the "add present" case, a repeated key keeps its first
// place and value, so the list can hold fewer rows than the vector has pairs.
IntRef Make(const Pairs& pairs) {
    IntRef l;
    for (const auto& [k, v] : pairs)
        l.Add(k, v);
    return l;
}

// Keys and values by position; also checks that the map agrees with them.
template <typename K, typename V> std::vector<std::pair<K, V>> Rows(const TQXListRef<K, V>& l) {
    std::vector<std::pair<K, V>> out;
    // Positions run from 1 through Count, so position 0 is never read as a row.
    for (int p = 1; p <= l.Count(); ++p) {
        out.emplace_back(l.GetKey(p), l.GetValueAt(p));
        // IndexOf must give back p for every key, which also shows that no key appears at two
        // positions.
        EXPECT_EQ(l.IndexOf(l.GetKey(p)), p);
        EXPECT_EQ(l.GetValue(l.GetKey(p)), l.GetValueAt(p));
    }
    // A map that is larger than Count would mean Delete or Clear left a key behind in the map.
    EXPECT_EQ(l.GetMap().size(), static_cast<size_t>(l.Count()));
    return out;
}

} // namespace

// On an empty list, positions -1, 0 and 1 and IndexOf all answer 0. Sort, SortDescending, Delete
// and Exchange must run on it and leave Count at 0.
TEST(KeyedList, EmptyListAnswersDefaults) {
    IntRef l;
    EXPECT_EQ(l.Count(), 0);
    for (int p : {-1, 0, 1}) {
        EXPECT_EQ(l.GetKey(p), 0);
        EXPECT_EQ(l.GetValueAt(p), 0);
    }
    EXPECT_FALSE(l.Contains(0));
    EXPECT_EQ(l.IndexOf(0), 0);
    l.Sort();
    l.SortDescending();
    l.Delete(1);
    l.Exchange(1, 1);
    EXPECT_EQ(l.Count(), 0);
}

TEST(KeyedList, DefaultKeyIsAnOrdinaryKey) {
    IntRef l;
    EXPECT_FALSE(l.Contains(0)); // the sentinel holds 0 but is no key
    // Key 0 must be findable at position 1 once it is added, so 0 is not reserved as a marker for
    // an absent key.
    l.Add(0, 7);
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(l.IndexOf(0), 1);
    EXPECT_EQ(l.GetValue(0), 7);
}

// One table row: a start list built with Make, an edit applied to it, and the rows expected
// afterwards, compared through Rows.
struct EditCase {
    const char* name;
    Pairs start;
    std::function<void(IntRef&)> op;
    Pairs expected;
};

TEST(KeyedList, EditingTable) {
    const Pairs abc{{10, 1}, {20, 2}, {30, 3}};
    // In the stable sort cases, values 3 and 5 each occur twice. Keys 2 and 4 (value 3) stay in
    // the order 2 then 4, and keys 1 and 3 stay in the order 1 then 3, in both directions. The
    // last case puts the lowest and highest int values into one sort.
    const EditCase cases[] = {
        {"add present keeps place and value", abc, [](auto& l) { l.Add(20, 9); }, abc},
        {"add appends", abc, [](auto& l) { l.Add(5, 9); }, {{10, 1}, {20, 2}, {30, 3}, {5, 9}}},
        {"set value", abc, [](auto& l) { l.SetValue(20, 9); }, {{10, 1}, {20, 9}, {30, 3}}},
        {"set value of absent key", abc, [](auto& l) { l.SetValue(40, 9); }, abc},
        {"exchange", abc, [](auto& l) { l.Exchange(1, 3); }, {{30, 3}, {20, 2}, {10, 1}}},
        {"exchange same", abc, [](auto& l) { l.Exchange(2, 2); }, abc},
        {"exchange one outside", abc, [](auto& l) { l.Exchange(1, 4); }, abc},
        {"exchange zero", abc, [](auto& l) { l.Exchange(0, 2); }, abc},
        {"exchange negative", abc, [](auto& l) { l.Exchange(-1, 2); }, abc},
        {"delete middle", abc, [](auto& l) { l.Delete(2); }, {{10, 1}, {30, 3}}},
        {"delete last", abc, [](auto& l) { l.Delete(3); }, {{10, 1}, {20, 2}}},
        {"delete 0", abc, [](auto& l) { l.Delete(0); }, abc},
        {"delete past end", abc, [](auto& l) { l.Delete(4); }, abc},
        {"delete then re-add goes last",
         abc,
         [](auto& l) {
             // Key 10 comes back last with its new value 5, so Delete must also have removed it
             // from the map.
             l.Delete(1);
             l.Add(10, 5);
         },
         {{20, 2}, {30, 3}, {10, 5}}},
        {"clear then add starts at 1",
         abc,
         [](auto& l) {
             // After Clear, the next Add lands at position 1 again.
             l.Clear();
             l.Add(7, 8);
         },
         {{7, 8}}},
        {"sort stable",
         {{1, 5}, {2, 3}, {3, 5}, {4, 3}},
         [](auto& l) { l.Sort(); },
         {{2, 3}, {4, 3}, {1, 5}, {3, 5}}},
        {"sort descending stable",
         {{1, 5}, {2, 3}, {3, 5}, {4, 3}},
         [](auto& l) { l.SortDescending(); },
         {{1, 5}, {3, 5}, {2, 3}, {4, 3}}},
        {"sort negative values",
         {{1, 0}, {2, -7}, {3, 2147483647}, {4, -2147483647 - 1}},
         [](auto& l) { l.Sort(); },
         {{4, -2147483647 - 1}, {2, -7}, {1, 0}, {3, 2147483647}}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE attaches the case name to failures raised inside Rows as well.
        SCOPED_TRACE(c.name);
        IntRef l = Make(c.start);
        c.op(l);
        EXPECT_EQ(Rows(l), c.expected);
    }
}

// On a two-row list, positions -1, 0 and 3 and the absent key 99 all answer 0.
TEST(KeyedList, OutsidePositionsAnswerDefaults) {
    IntRef l = Make({{10, 1}, {20, 2}});
    for (int p : {-1, 0, 3}) {
        EXPECT_EQ(l.GetKey(p), 0);
        EXPECT_EQ(l.GetValueAt(p), 0);
    }
    EXPECT_EQ(l.GetValue(99), 0);
    EXPECT_FALSE(l.Contains(99));
    EXPECT_EQ(l.IndexOf(99), 0);
}

// After Exchange(1, 3), key 10 sits at position 3 and still has value 1, while position 1 holds
// key 30 with value 3. Deleting position 2 (key 20) moves key 10 from position 3 to position 2.
TEST(KeyedList, ValuesStayWithTheirKeysAfterExchange) {
    IntRef l = Make({{10, 1}, {20, 2}, {30, 3}});
    l.Exchange(1, 3);
    EXPECT_EQ(l.GetValue(10), 1);
    EXPECT_EQ(l.GetValueAt(1), 3);
    l.Delete(2);
    EXPECT_FALSE(l.Contains(20));
    EXPECT_EQ(l.IndexOf(10), 2);
}

// Positions follow insertion order (3, 1, 2), while walking GetMap gives the keys in ascending
// order (1, 2, 3).
TEST(KeyedList, MapIsOrderedByKeyNotPosition) {
    IntRef l = Make({{3, 30}, {1, 10}, {2, 20}});
    EXPECT_EQ(Rows(l), (Pairs{{3, 30}, {1, 10}, {2, 20}}));
    std::vector<int> mapKeys;
    for (const auto& [k, v] : l.GetMap())
        mapKeys.push_back(k);
    EXPECT_EQ(mapKeys, (std::vector<int>{1, 2, 3}));
}

// Assigning a list to itself must keep its rows. b is built by copy and c by Assign over its own
// row 9. Editing b and c must leave a untouched, and c must lose key 9.
TEST(KeyedList, CopiesAreIndependent) {
    IntRef a = Make({{1, 10}, {2, 20}});
    a.Assign(a);
    EXPECT_EQ(Rows(a), (Pairs{{1, 10}, {2, 20}}));

    IntRef b(a);
    IntRef c;
    c.Add(9, 9);
    c.Assign(a);
    b.SetValue(1, 99);
    b.Add(3, 30);
    c.Delete(1);
    EXPECT_EQ(Rows(a), (Pairs{{1, 10}, {2, 20}}));
    EXPECT_EQ(Rows(b), (Pairs{{1, 99}, {2, 20}, {3, 30}}));
    EXPECT_EQ(Rows(c), (Pairs{{2, 20}}));
}

// The sort must give exactly the order of a straight stable insertion sort.
TEST(KeyedList, SortMatchesInsertionSortOnRandomData) {
    // The fixed seed makes every run draw the same data.
    std::mt19937 rng(42);
    for (int round = 0; round < 50; ++round) {
        Pairs rows;
        for (int k = 0; k < 40; ++k)
            rows.emplace_back(static_cast<int>(rng() % 1000) - 500, static_cast<int>(rng() % 6));
        IntRef l = Make(rows);
        // Holds only the rows that survived the repeated keys, in position order.
        Pairs unique = Rows(l);
        for (bool descending : {false, true}) {
            Pairs expected = unique;
            // Reference insertion sort: a row moves left only while its neighbour's value is
            // strictly greater (strictly smaller when descending), so rows with equal values keep
            // their order.
            for (size_t i = 1; i < expected.size(); ++i)
                for (size_t j = i; j > 0; --j) {
                    bool after = descending ? expected[j - 1].second < expected[j].second
                                            : expected[j - 1].second > expected[j].second;
                    if (!after)
                        break;
                    std::swap(expected[j - 1], expected[j]);
                }
            // Each direction sorts its own copy of l, so the descending pass also starts from the
            // unsorted order.
            IntRef sorted(l);
            descending ? sorted.SortDescending() : sorted.Sort();
            EXPECT_EQ(Rows(sorted), expected);
        }
    }
}

// The expected order compares UTF-16 code units: the empty string first, then "B", then "a", then
// the surrogate pair, then U+FFFF, which is above any surrogate.
TEST(KeyedList, WideValuesSortByCodeUnits) {
    TQXListRef<int, WideString> l;
    l.Add(1, u"a");
    l.Add(2, u"B");
    l.Add(3, u"\U0001F600"); // surrogates sort above every BMP unit below D800
    l.Add(4, u"\uFFFF");
    l.Add(5, u"");
    l.Sort();
    std::vector<int> keys;
    for (int p = 1; p <= l.Count(); ++p)
        keys.push_back(l.GetKey(p));
    EXPECT_EQ(keys, (std::vector<int>{5, 2, 1, 3, 4}));
    // An absent key answers an empty WideString.
    EXPECT_EQ(l.GetValue(9), WideString());
}

class KeyedTextList : public ::testing::Test {
protected:
    // The ASSERT stops the test if the locale cannot be set, because the text orderings below
    // depend on it.
    void SetUp() override { ASSERT_TRUE(platform::SetCollationLocale("en_US")); }
};

TEST_F(KeyedTextList, KeysAndValuesFollowTheCollation) {
    TQXListRef<AnsiString, AnsiString> l;
    l.Add("B", "B");
    l.Add("a", "a");
    l.Add("b", "x");
    EXPECT_EQ(l.Count(), 3); // case-sensitive: "b" and "B" are two keys
    EXPECT_EQ(l.GetValue("b"), "x");
    EXPECT_EQ(l.IndexOf("B"), 1);
    // The collation puts "a" before "B" and "B" before "b". A plain byte order would put "B"
    // first.
    l.Sort();
    EXPECT_EQ(l.GetKey(1), "a");
    EXPECT_EQ(l.GetKey(2), "B");
    EXPECT_EQ(l.GetKey(3), "b");
    // The map orders keys by the same collation, so "a" comes first in the map even though it was
    // added second.
    EXPECT_EQ(l.GetMap().begin()->first, "a");
    EXPECT_FALSE(l.Contains(""));
    // GetKey(0) answers an empty string even though "" is not a key.
    EXPECT_EQ(l.GetKey(0), "");
}

// Names added in no sorted order, including both "alpha" and "Alpha", must keep exactly their add
// order at positions 1 to 4.
TEST_F(KeyedTextList, FormFieldsKeepTheirOrder) {
    TQXListRef<AnsiString, AnsiString> l;
    const char* names[] = {"zeta", "alpha", "mid", "Alpha"};
    for (const char* n : names)
        l.Add(n, AnsiString(n) + "=v");
    ASSERT_EQ(l.Count(), 4);
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(l.GetKey(p), names[p - 1]);
        EXPECT_EQ(l.GetValueAt(p), AnsiString(names[p - 1]) + "=v");
    }
}
