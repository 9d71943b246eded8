/*
 * Tests TQXList2 holding pointers and enum codes. The list stores pointers without owning them,
 * searches and compares them by address, sorts them by address or by numeric code, and ignores
 * writes past the end while fixed. The small classes at the top give the list its element types.
 * MakeList and Values from the shared helper header build lists and read them back.
 */
#include "Common/Qxlib/containers/qxobjectlists.h"
#include "listtest_util.h"

#include <gtest/gtest.h>

#include <memory>

// Stand-ins with the names the lists hold; the real classes live elsewhere.
class TQXCompetitorsFilter {
public:
    int conditions = 0;
};
class TDisplayModule {
public:
    virtual ~TDisplayModule() = default;
};
enum TQXCompetitorsFilterOperation : int32_t {};

using FilterList = TQXList2<TQXCompetitorsFilter*>;

TEST(ObjectLists, PointersAreNotOwned) {
    auto a = std::make_unique<TQXCompetitorsFilter>();
    auto b = std::make_unique<TQXCompetitorsFilter>();
    auto c = std::make_unique<TQXCompetitorsFilter>();
    {
        FilterList l;
        // Positions outside the list answer nullptr, the same as a stored null.
        EXPECT_EQ(l.Get(0), nullptr);
        EXPECT_EQ(l.Get(1), nullptr);
        l.Add(a.get());
        l.Add(b.get());
        l.Add(c.get());
        // nullptr is an ordinary element and is counted.
        l.Add(nullptr);
        EXPECT_EQ(l.Count(), 4);
        EXPECT_EQ(l.Get(4), nullptr);
        l.Delete(2);
        EXPECT_EQ(Values(l), (std::vector<TQXCompetitorsFilter*>{a.get(), c.get(), nullptr}));
        // The copy keeps Fixed and compares equal. Clearing l afterwards leaves the copy's three
        // entries in place.
        FilterList copy(l);
        EXPECT_TRUE(copy.Fixed);
        EXPECT_TRUE(copy == l);
        l.Clear();
        EXPECT_EQ(copy.Count(), 3);
    }
    b->conditions = 1; // still alive after delete, clear and destruction
    EXPECT_EQ(b->conditions, 1);
}

TEST(ObjectLists, IdentityNotContent) {
    TQXCompetitorsFilter p, q, r, same;
    FilterList l1 = MakeList<FilterList>({&p, &q, &p, &r});
    struct {
        TQXCompetitorsFilter* v;
        int from, expected;
    } cases[] = {{&p, 1, 1}, {&p, 2, 3}, {&p, 4, 0}, {&p, 0, 1}, {&r, 9, 0}, {&same, 1, 0}};
    for (auto cse : cases)
        EXPECT_EQ(l1.IndexOf(cse.v, cse.from), cse.expected);
    EXPECT_EQ(l1.LastIndexOf(&p), 3);
    EXPECT_FALSE(MakeList<FilterList>({&p, &q}) == MakeList<FilterList>({&q, &p}));
    EXPECT_FALSE(MakeList<FilterList>({&p}) == MakeList<FilterList>({&same}));
    EXPECT_TRUE(FilterList() == FilterList());
}

TEST(ObjectLists, FixedListsIgnoreWritesPastEnd) {
    TQXCompetitorsFilter a, b, c, p;
    auto l = MakeList<FilterList>({&a, &b, &c});
    // On a three-element list, Insert at 5, Set at 4 and Exchange with 4 are all ignored. Insert
    // at 4 (Count + 1) is the only one that appends.
    l.Insert(5, &p);
    l.Set(4, &p);
    l.Exchange(2, 4);
    EXPECT_EQ(Values(l), (std::vector<TQXCompetitorsFilter*>{&a, &b, &c}));
    l.Insert(4, &p);
    EXPECT_EQ(l.Get(4), &p);
}

TEST(ObjectLists, SortByAddressAndCode) {
    TQXCompetitorsFilter arr[3];
    auto l = MakeList<FilterList>({&arr[2], nullptr, &arr[0], &arr[1]});
    l.Sort();
    // nullptr sorts first as the lowest address, and the array elements follow in array order.
    EXPECT_EQ(Values(l), (std::vector<TQXCompetitorsFilter*>{nullptr, &arr[0], &arr[1], &arr[2]}));
    l.SortDescending();
    EXPECT_EQ(Values(l), (std::vector<TQXCompetitorsFilter*>{&arr[2], &arr[1], &arr[0], nullptr}));

    using Op = TQXCompetitorsFilterOperation;
    auto codes = MakeList<TQXList2<Op>>({Op(3), Op(0), Op(5), Op(1), Op(-1)});
    codes.Sort();
    EXPECT_EQ(Values(codes), (std::vector<Op>{Op(-1), Op(0), Op(1), Op(3), Op(5)}));
    // An out-of-range Get on the code list answers Op(0).
    EXPECT_EQ(codes.Get(9), Op(0));
}

TEST(ObjectLists, ModulesMoveUpAsTheSetupDialogDoes) {
    TDisplayModule m[4];
    auto l = MakeList<TQXList2<TDisplayModule*>>({&m[0], &m[1], &m[2], &m[3]});
    // rows 2-3 selected, moved up one by one from the top of the selection
    l.Exchange(2, 1);
    l.Exchange(3, 2);
    EXPECT_EQ(Values(l), (std::vector<TDisplayModule*>{&m[1], &m[2], &m[0], &m[3]}));

    TQXList2<TQXWideStringList*> values;
    auto owned = std::make_unique<TQXWideStringList>();
    owned->Add(u"x");
    values.Add(owned.get());
    // Clear only forgets the pointer, and the string list it pointed to stays intact.
    values.Clear();
    EXPECT_EQ(owned->Get(1), u"x");
}
