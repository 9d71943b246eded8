/*
 * Tests of the TQXList2 family, whose indices run from 1 to Count. Reads at index 0, below it or
 * past Count return the element type's default and never change the list. The Fixed flag decides
 * whether Set, Insert and Exchange beyond the end grow the list with defaults or are ignored; Add
 * always appends. Equality compares elements, but < and > compare counts only, and Fixed is never
 * part of the value. Sorting is stable, narrow texts follow the collation locale and wide texts
 * their code units.
 */
#include "Common/Qxlib/containers/qxlist2.h"
#include "listtest_util.h"

#include <gtest/gtest.h>

#include <functional>

using IV = std::vector<int>;

// A new list starts Fixed, and every index, valid or not, reads as the type's default while it is
// empty.
TEST(List2Access, NewListIsEmptyFixedAndAnswersDefaults) {
    TQXIntList l;
    EXPECT_EQ(l.Count(), 0);
    EXPECT_TRUE(l.Fixed);
    for (int i : {0, 1, -1})
        EXPECT_EQ(l.Get(i), 0);
    EXPECT_EQ(TQXAnsiStringList().Get(1), "");
    EXPECT_EQ(TQXWideStringList().Get(1), u"");
    EXPECT_FALSE(TQXBoolList().Get(1));
    EXPECT_EQ(TQXList2<TColor>().Get(1), TColor(0));
    EXPECT_EQ(TQXList2<int64_t>().Get(1), 0);
}

// The list is made loose first to show that even a list allowed to grow does not grow on a read;
// Get and GetItem must agree on every index.
TEST(List2Access, ReadsOutsideRangeNeverExtend) {
    auto l = MakeList<TQXIntList>({5, 7});
    l.SetFixed(false);
    struct {
        int index, value;
    } cases[] = {{1, 5}, {2, 7}, {0, 0}, {-5, 0}, {3, 0}, {10, 0}};
    for (auto c : cases) {
        EXPECT_EQ(l.Get(c.index), c.value) << c.index;
        EXPECT_EQ(l.GetItem(c.index), c.value) << c.index;
    }
    EXPECT_EQ(l.Count(), 2);
}

// Changing a value read from the list, or a value after adding it, must leave the stored element
// as it was.
TEST(List2Access, ReadsAreCopies) {
    auto l = MakeList<TQXWideStringList>({u"abc"});
    WideString s = l.Get(1);
    s += u"x";
    EXPECT_EQ(l.Get(1), u"abc");
    WideString in = u"def";
    l.Add(in);
    in[0] = u'X';
    EXPECT_EQ(l.Get(2), u"def");
    auto n = MakeList<TQXAnsiStringList>({"abc"});
    AnsiString a = n.Get(1);
    a[0] = 'X';
    EXPECT_EQ(n.Get(1), "abc");
}

// {1, 2} against {2, 1} is neither less nor greater, and {9} is less than {1, 2}, because only the
// counts are compared.
TEST(List2Compare, EqualityAndCountOrder) {
    struct Case {
        IV a, b;
        bool eq, lt, gt;
    } cases[] = {
        {{1, 2}, {1, 2}, true, false, false}, {{1, 2}, {2, 1}, false, false, false},
        {{9}, {1, 2}, false, true, false},    {{1, 2}, {9}, false, false, true},
        {{}, {}, true, false, false},         {{0}, {}, false, false, true},
    };
    for (const auto& c : cases) {
        TQXIntList a, b;
        for (int v : c.a)
            a.Add(v);
        for (int v : c.b)
            b.Add(v);
        EXPECT_EQ(a == b, c.eq);
        EXPECT_EQ(a != b, !c.eq);
        EXPECT_EQ(a < b, c.lt);
        EXPECT_EQ(a > b, c.gt);
    }
    TQXIntList self = MakeList<TQXIntList>({3, 4});
    EXPECT_TRUE(self == self);
    EXPECT_FALSE(self != self);
    EXPECT_FALSE(self < self);
    EXPECT_FALSE(self > self);
    TQXIntList e1, e2;
    e2.SetFixed(false);
    EXPECT_TRUE(e1 == e2); // Fixed is not part of the value
}

// Assign replaces the elements but keeps the destination's own Fixed, and self-assignment changes
// nothing.
TEST(List2Copy, AssignKeepsOwnFixedAndIsIndependent) {
    auto src = MakeList<TQXIntList>({5, 7});
    auto dst = MakeList<TQXIntList>({1, 2, 3});
    dst.SetFixed(false);
    dst.Assign(src);
    EXPECT_EQ(Values(dst), (IV{5, 7}));
    EXPECT_FALSE(dst.Fixed);
    EXPECT_TRUE(dst == src);
    dst.Add(1);
    EXPECT_EQ(src.Count(), 2);
    dst.Assign(dst);
    EXPECT_EQ(Values(dst), (IV{5, 7, 1}));

    // The copy constructor gives Fixed true whatever the source had, so Set(3, 9) is ignored until
    // the copy is made loose, after which index 2 fills with 0.
    TQXIntList loose;
    loose.SetFixed(false);
    loose.Add(4);
    TQXIntList copy(loose);
    EXPECT_TRUE(copy.Fixed);
    copy.Set(3, 9);
    EXPECT_EQ(copy.Count(), 1);
    copy.SetFixed(false);
    copy.Set(3, 9);
    EXPECT_EQ(Values(copy), (IV{4, 0, 9}));
    EXPECT_EQ(TQXIntList(TQXIntList()).Count(), 0);
}

TEST(List2Copy, SelfAssignEveryType) {
    auto w = MakeList<TQXWideStringList>({u"a", u"b"});
    w.Assign(w);
    EXPECT_EQ(Values(w), (std::vector<WideString>{u"a", u"b"}));
    auto a = MakeList<TQXAnsiStringList>({"a", "b"});
    a.Assign(a);
    EXPECT_EQ(Values(a), (std::vector<AnsiString>{"a", "b"}));
    auto b = MakeList<TQXBoolList>({true, false, true});
    b.Assign(b);
    EXPECT_EQ(Values(b), (std::vector<bool>{true, false, true}));
}

// Editing: each case starts from a list, applies one call and checks the result.
struct EditCase {
    const char* name;
    IV start;
    // Applied after the start values are added, since Add appends whatever Fixed says.
    bool fixed;
    std::function<void(TQXIntList&)> op;
    IV expected;
};

// Index 0 or a negative index is ignored; a Fixed list accepts Insert only up to Count + 1. A
// loose list pads with zeros: Exchange(1, 4) on {5, 7} first grows to {5, 7, 0, 0}, then swaps to
// {0, 7, 0, 5}, and even Exchange(3, 3) grows it to three elements.
TEST(List2Edit, TableOfCases) {
    const EditCase cases[] = {
        {"insert 0", {5, 7}, false, [](auto& l) { l.Insert(0, 9); }, {5, 7}},
        {"insert -1", {5, 7}, false, [](auto& l) { l.Insert(-1, 9); }, {5, 7}},
        {"set 0", {5, 7}, false, [](auto& l) { l.Set(0, 9); }, {5, 7}},
        {"delete 0", {5, 7}, false, [](auto& l) { l.Delete(0); }, {5, 7}},
        {"exchange 0 1", {5, 7}, false, [](auto& l) { l.Exchange(0, 1); }, {5, 7}},
        {"exchange 1 -2", {5, 7}, false, [](auto& l) { l.Exchange(1, -2); }, {5, 7}},
        {"fixed insert end", {5, 7}, true, [](auto& l) { l.Insert(3, 9); }, {5, 7, 9}},
        {"fixed insert far", {5, 7}, true, [](auto& l) { l.Insert(5, 9); }, {5, 7}},
        {"fixed set end", {5, 7}, true, [](auto& l) { l.Set(3, 9); }, {5, 7}},
        {"fixed exchange 1 3", {5, 7}, true, [](auto& l) { l.Exchange(1, 3); }, {5, 7}},
        {"fixed exchange 3 1", {5, 7}, true, [](auto& l) { l.Exchange(3, 1); }, {5, 7}},
        {"fixed add", {5, 7}, true, [](auto& l) { l.Add(9); }, {5, 7, 9}},
        {"loose set far", {5, 7}, false, [](auto& l) { l.Set(5, 9); }, {5, 7, 0, 0, 9}},
        {"loose insert far", {5, 7}, false, [](auto& l) { l.Insert(5, 9); }, {5, 7, 0, 0, 9}},
        {"loose exchange 1 4", {5, 7}, false, [](auto& l) { l.Exchange(1, 4); }, {0, 7, 0, 5}},
        {"loose exchange 3 3", {5, 7}, false, [](auto& l) { l.Exchange(3, 3); }, {5, 7, 0}},
        {"insert front", {5, 7}, true, [](auto& l) { l.Insert(1, 4); }, {4, 5, 7}},
        {"insert middle", {5, 7}, true, [](auto& l) { l.Insert(2, 4); }, {5, 4, 7}},
        {"insert empty", {}, true, [](auto& l) { l.Insert(1, 4); }, {4}},
        {"delete 2", {5, 7}, true, [](auto& l) { l.Delete(2); }, {5}},
        {"delete past", {5, 7}, true, [](auto& l) { l.Delete(3); }, {5, 7}},
        {"delete empty", {}, true, [](auto& l) { l.Delete(1); }, {}},
        {"exchange same", {5, 7}, true, [](auto& l) { l.Exchange(2, 2); }, {5, 7}},
        {"exchange", {5, 7}, true, [](auto& l) { l.Exchange(2, 1); }, {7, 5}},
        {"clear keeps growth",
         {5, 7},
         false,
         [](auto& l) {
             // Clear empties the list but keeps it loose, so Set(3, 9) grows from nothing to {0,
             // 0, 9}.
             l.Clear();
             l.Set(3, 9);
         },
         {0, 0, 9}},
    };
    for (const auto& c : cases) {
        TQXIntList l;
        for (int v : c.start)
            l.Add(v);
        l.SetFixed(c.fixed);
        c.op(l);
        EXPECT_EQ(Values(l), c.expected) << c.name;
        // Whatever the call did, index 0 must still read the default and Fixed must be unchanged.
        EXPECT_EQ(l.Get(0), 0) << c.name;
        EXPECT_EQ(l.Fixed, c.fixed) << c.name;
    }
}

// Other element types pad with their own defaults: Exchange(1, 2) on the one-element colour list
// grows it to two, then swaps, putting clRed second.
TEST(List2Edit, OtherInstancesExtendWithDefaults) {
    TQXAnsiStringList s;
    s.SetFixed(false);
    s.Set(3, "x");
    EXPECT_EQ(Values(s), (std::vector<AnsiString>{"", "", "x"}));

    TQXBoolList b;
    b.SetFixed(false);
    b.Set(2, true);
    EXPECT_EQ(Values(b), (std::vector<bool>{false, true}));

    TQXList2<TColor> c;
    c.Add(clRed);
    c.SetFixed(false);
    c.Exchange(1, 2);
    EXPECT_EQ(Values(c), (std::vector<TColor>{TColor(0), clRed}));

    // Insert(1, big) puts big before -1, and the exchange then swaps them back; big must survive
    // past 32 bits.
    TQXList2<int64_t> w;
    const int64_t big = int64_t(1) << 32;
    w.Add(-1);
    w.Insert(1, big);
    w.Exchange(1, 2);
    EXPECT_EQ(Values(w), (std::vector<int64_t>{-1, big}));
}

TEST(List2Edit, BoolListAcrossWordBoundaries) {
    // Packed storage must behave like one flag per element around bit 31/32.
    TQXBoolList b;
    // The vector is indexed from 0, so list index n maps to model[n - 1] in every step below.
    std::vector<bool> model;
    for (int i = 0; i < 70; ++i) {
        // True at every third index, so true and false both fall on each side of the word
        // boundary.
        bool v = (i * 7) % 3 == 0;
        b.Add(v);
        model.push_back(v);
    }
    b.Insert(30, true);
    model.insert(model.begin() + 29, true);
    b.Delete(33);
    model.erase(model.begin() + 32);
    b.Exchange(1, 64);
    std::vector<bool>::swap(model[0], model[63]);
    b.Set(32, false);
    model[31] = false;
    EXPECT_EQ(Values(b), model);
    b.Sort();
    // Sorting puts false before true; for bools a stable sort gives the same order as any other.
    std::stable_sort(model.begin(), model.end());
    EXPECT_EQ(Values(b), model);
    b.SortDescending();
    std::stable_sort(model.begin(), model.end(), std::greater<bool>());
    EXPECT_EQ(Values(b), model);
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    EXPECT_FALSE(b.Get(1));
}

TEST(List2Sort, Orders) {
    auto i = MakeList<TQXIntList>({3, -1, 2});
    i.Sort();
    EXPECT_EQ(Values(i), (IV{-1, 2, 3}));
    i.SortDescending();
    EXPECT_EQ(Values(i), (IV{3, 2, -1}));

    const int64_t p32 = int64_t(1) << 32;
    auto w = MakeList<TQXList2<int64_t>>({p32, -1, p32 - 1});
    w.Sort();
    EXPECT_EQ(Values(w), (std::vector<int64_t>{-1, p32 - 1, p32}));

    auto c = MakeList<TQXList2<TColor>>({TColor(0), clBtnFace});
    c.Sort();
    EXPECT_EQ(Values(c), (std::vector<TColor>{clBtnFace, TColor(0)}));

    auto b = MakeList<TQXBoolList>({true, false, true});
    b.Sort();
    EXPECT_EQ(Values(b), (std::vector<bool>{false, true, true}));
    b.SortDescending();
    EXPECT_EQ(Values(b), (std::vector<bool>{true, true, false}));

    // Wide texts order by code unit: the empty text first, then B before a and b, and a prefix
    // before the longer text.
    auto ws = MakeList<TQXWideStringList>({u"b", u"B", u"a", u""});
    ws.Sort();
    EXPECT_EQ(Values(ws), (std::vector<WideString>{u"", u"B", u"a", u"b"}));
    ws.SortDescending();
    EXPECT_EQ(Values(ws), (std::vector<WideString>{u"b", u"a", u"B", u""}));
    auto pre = MakeList<TQXWideStringList>({u"ab", u"a"});
    pre.Sort();
    EXPECT_EQ(Values(pre), (std::vector<WideString>{u"a", u"ab"}));
}

// Under en_US the narrow list sorts a before B, while the wide list keeps code-unit order; IndexOf
// does not match A to a.
TEST(List2Sort, NarrowTextsFollowTheCollation) {
    ASSERT_TRUE(platform::SetCollationLocale("en_US"));
    auto n = MakeList<TQXAnsiStringList>({"B", "a"});
    n.Sort();
    EXPECT_EQ(Values(n), (std::vector<AnsiString>{"a", "B"}));
    auto w = MakeList<TQXWideStringList>({u"B", u"a"});
    w.Sort();
    EXPECT_EQ(Values(w), (std::vector<WideString>{u"B", u"a"}));
    EXPECT_EQ(MakeList<TQXAnsiStringList>({"a"}).IndexOf("A", 1), 0);
}

TEST(List2Sort, StableForCollationEqualTexts) {
    ASSERT_TRUE(platform::SetCollationLocale("en_US"));
    // ICU ignores control characters: these texts are equal yet distinct bytes.
    const AnsiString x1 = "x", x2 = "x\x01", y = "a";
    ASSERT_EQ(platform::CompareAnsi(x1, x2), 0);
    auto l = MakeList<TQXAnsiStringList>({x2, y, x1});
    // x2 stays before x1 because they compare equal and the sort is stable.
    l.Sort();
    EXPECT_EQ(Values(l), (std::vector<AnsiString>{y, x2, x1}));
    l.SortDescending();
    // The descending sort also keeps x2 before x1, so it is not the ascending result reversed.
    EXPECT_EQ(Values(l), (std::vector<AnsiString>{x2, x1, y})); // not a reversal
}

// Sorting keeps the count and the Fixed flag, a read past the end still gives 0, and IndexOf and
// LastIndexOf find the first and last of the equal values.
TEST(List2Sort, KeepsCountFixedAndIsIdempotent) {
    auto l = MakeList<TQXIntList>({4, 2, 4, 1});
    l.SetFixed(false);
    l.Sort();
    EXPECT_EQ(Values(l), (IV{1, 2, 4, 4}));
    EXPECT_FALSE(l.Fixed);
    EXPECT_EQ(l.Get(5), 0);
    l.Sort();
    EXPECT_EQ(Values(l), (IV{1, 2, 4, 4}));
    EXPECT_EQ(l.IndexOf(4, 1), 3);
    EXPECT_EQ(l.LastIndexOf(4), 4);
    TQXIntList one = MakeList<TQXIntList>({8});
    one.SortDescending();
    EXPECT_EQ(Values(one), (IV{8}));
}

TEST(List2Search, IndexOfAndLastIndexOf) {
    auto l = MakeList<TQXIntList>({5, 7, 5});
    struct {
        int value, from, expected;
    } cases[] = {{5, 1, 1}, {5, 2, 3}, {5, 4, 0}, {5, 10, 0}, {5, 0, 1}, {5, -3, 1}, {9, 1, 0}};
    for (auto c : cases)
        EXPECT_EQ(l.IndexOf(c.value, c.from), c.expected) << c.value << " from " << c.from;
    EXPECT_EQ(l.LastIndexOf(5), 3);
    EXPECT_EQ(l.LastIndexOf(9), 0);
    TQXIntList empty;
    // Index 0 also reads as 0, yet IndexOf for 0 must not return it as a match.
    EXPECT_EQ(empty.IndexOf(0, 0), 0); // the sentinel never matches
    EXPECT_EQ(empty.LastIndexOf(0), 0);
    EXPECT_EQ(TQXWideStringList().IndexOf(u"", 1), 0);
}
