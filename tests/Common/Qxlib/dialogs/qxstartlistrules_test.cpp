// The start-list editor's logic without a window: groups, duplicates, the
// lines a save writes, group moves, the draw, the Bibo order, the file
// import, the transfer and the start times.

#include "Common/Qxlib/dialogs/qxstartlistrules.h"

#include "Common/Qxlib/utils/qxlibtime.h"
#include "tests/Common/Qxlib/db/test_records.h"
#include "tests/Common/Qxlib/dialogs/startlist_fixture.h"
#include "tests/support/list_items.h"
#include "tests/support/scripted_random.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// A list that grows when written beyond its end, as the editor's lists do.
TQXList2<int> Places(std::initializer_list<int> values) {
    TQXList2<int> list = IntList(values);
    list.SetFixed(false);
    return list;
}

} // namespace

// The order column shows the group number on each group's first place; even
// groups of two places or more are shaded. A size below 1 would divide by
// zero: it counts as 1, every place its own group.
TEST(StartListRules, GroupsOfPlaces) {
    struct Case {
        int groupSize;
        std::vector<const char16_t*> texts; // rows 1 to 5
        std::vector<bool> shaded;
    } cases[] = {
        {2, {u"1", u"", u"2", u"", u"3"}, {false, false, true, true, false}},
        {4, {u"1", u"", u"", u"", u"2"}, {false, false, false, false, true}},
        {1, {u"1", u"2", u"3", u"4", u"5"}, {false, false, false, false, false}},
        {0, {u"1", u"2", u"3", u"4", u"5"}, {false, false, false, false, false}},
        {-3, {u"1", u"2", u"3", u"4", u"5"}, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        for (int row = 1; row <= 5; ++row) {
            EXPECT_EQ(StartListOrderText(row, c.groupSize), c.texts[row - 1])
                << c.groupSize << " row " << row;
            EXPECT_EQ(IsStartListShadedRow(row, c.groupSize), c.shaded[row - 1])
                << c.groupSize << " row " << row;
        }
    }
    EXPECT_EQ(StartListGroupSize(0), 1);
    EXPECT_EQ(StartListGroupSize(-1), 1);
    EXPECT_EQ(StartListGroupSize(3), 3);
}

TEST(StartListRules, DuplicatedNumbersInTheOrderOfTheirFirstPlace) {
    const TQXList2<int> numbers = IntList({15, 3, 0, 12, 3, 0, 15, 12, 15, 8});
    EXPECT_EQ(Items(DuplicatedNumbers(numbers)), (std::vector<int>{15, 3, 12}));
    EXPECT_EQ(NumbersText(DuplicatedNumbers(numbers)), u"15, 3, 12");
    EXPECT_TRUE(Items(DuplicatedNumbers(IntList({1, 0, 2, 0}))).empty());
}

TEST(StartListRules, PlaceLimitAndGridRows) {
    TQXList2<int> numbers = Places({1, 2, 3, 4, 5, 6});
    ApplyPlaceLimit(numbers, 0);
    EXPECT_EQ(numbers.Count(), 6);
    ApplyPlaceLimit(numbers, 4);
    EXPECT_EQ(Items(numbers), (std::vector<int>{1, 2, 3, 4}));
    // The title row, the places, then 49 empty rows; a limit fixes the rows.
    EXPECT_EQ(StartListGridRowCount(0, 0), 50);
    EXPECT_EQ(StartListGridRowCount(6, 0), 56);
    EXPECT_EQ(StartListGridRowCount(2, 4), 5);
}

TEST(StartListRules, ATypedNumberBeyondTheEndFillsThePlacesBetween) {
    struct Case {
        int row;
        int number;
        std::vector<int> expected;
    } cases[] = {
        {2, 9, {4, 9, 6}},
        {2, 0, {4, 0, 6}},
        {5, 9, {4, 5, 6, 0, 9}},
        {5, 0, {4, 5, 6}}, // a 0 beyond the end changes nothing
    };
    for (const Case& c : cases) {
        TQXList2<int> numbers = Places({4, 5, 6});
        SetPlaceNumber(numbers, c.row, c.number);
        EXPECT_EQ(Items(numbers), c.expected) << c.row << " " << c.number;
    }
}

// Start times belong to places: an empty place not saved takes its start
// time with it, and the following places move up a line.
TEST(StartListRules, LinesToSave) {
    const TQXList2<int> numbers = Places({7, 0, 9, 0});
    const TQXList2<int> starts = Places({100, 200, 300});
    using Lines = std::vector<TQXStartLine>;
    EXPECT_EQ(StartListLinesToSave(numbers, starts, false), (Lines{{7, 100}, {9, 300}}));
    EXPECT_EQ(StartListLinesToSave(numbers, starts, true),
              (Lines{{7, 100}, {0, 200}, {9, 300}, {0, 0}}));
}

TEST(StartListRules, GroupMoves) {
    {
        // A group of 3 inserted at row 5 of a 10-place list.
        TQXList2<int> numbers = Places({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        InsertGroupAt(numbers, 5, IntList({31, 2, 33}));
        EXPECT_EQ(Items(numbers), (std::vector<int>{1, 2, 3, 4, 31, 2, 33, 5, 6, 7, 8, 9, 10}));
        // Beyond the end, after empty places.
        TQXList2<int> short_ = Places({1, 2});
        InsertGroupAt(short_, 4, IntList({7, 8}));
        EXPECT_EQ(Items(short_), (std::vector<int>{1, 2, 0, 7, 8}));
    }
    {
        // Members at places 2, 6 and 9, the current row 4.
        TQXList2<int> numbers = Places({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
        ClimbGroupFrom(numbers, 4, IntList({12, 16, 19, 99}));
        EXPECT_EQ(Items(numbers), (std::vector<int>{11, 12, 13, 16, 19, 14, 15, 17, 18, 20}));
    }
    {
        // Withdrawing takes every member, above the current row too.
        TQXList2<int> numbers = Places({11, 12, 0, 12, 13});
        WithdrawGroup(numbers, IntList({12, 13}));
        EXPECT_EQ(Items(numbers), (std::vector<int>{11, 0}));
    }
}

// Three competitors are drawn with the ranges 1-3, 1-2 and 1-1; the last
// takes no draw of the generator. The highest value takes the last number of
// its range, so the ranges show in the order drawn.
TEST(StartListRules, RandomDrawNarrowsItsRange) {
    ScriptedRandom random;
    random.script = {32767, 32767};
    TQXList2<int> drawn;
    DrawStartOrder(IntList({21, 22, 23}), drawn);
    EXPECT_EQ(Items(drawn), (std::vector<int>{23, 22, 21}));
    EXPECT_EQ(random.draws, 2);
    EXPECT_EQ(random.seeds.size(), 1u);

    random.script = {0, 16384};
    DrawStartOrder(IntList({21, 22, 23}), drawn);
    // 1 of 1-3, then 2 of 1-2 (22, 23 remaining), then the last.
    EXPECT_EQ(Items(drawn), (std::vector<int>{21, 23, 22}));
    DrawStartOrder(TQXList2<int>(), drawn);
    EXPECT_EQ(drawn.Count(), 0);
}

TEST(StartListRules, BiboOrder) {
    const TQXList2<int> selection = IntList({11, 12, 13, 14, 15, 16});
    struct Case {
        int qualified, bibo;
        std::vector<int> added;
    } cases[] = {
        {5, 3, {13, 12, 11, 14, 15}},
        {3, 5, {13, 12, 11}}, // a Bibo above the number to add reverses them all
        {4, 0, {11, 12, 13, 14}},
        {0, 3, {}},
        {9, 0, {11, 12, 13, 14, 15, 16}},
        {-2, -1, {}},
    };
    for (const Case& c : cases) {
        TQXList2<int> added;
        BiboAdditionOrder(selection, BiboCounts(selection.Count(), c.qualified, c.bibo), added);
        EXPECT_EQ(Items(added), c.added) << c.qualified << " " << c.bibo;
    }
}

// The competitor just inside the Bibo group and the one just outside tied.
TEST(StartListRules, BiboTie) {
    const TQXList2<int> selection = IntList({11, 12, 13, 14, 15});
    const std::map<int, int> ranks = CandidateRanks(selection, IntList({1, 2, 3, 3}));
    EXPECT_EQ(ranks, (std::map<int, int>{{11, 1}, {12, 2}, {13, 3}, {14, 3}}));
    EXPECT_TRUE(IsBiboTie(selection, 3, ranks));
    EXPECT_FALSE(IsBiboTie(selection, 2, ranks));
    EXPECT_FALSE(IsBiboTie(selection, 4, ranks)); // 15 has no rank
    EXPECT_FALSE(IsBiboTie(selection, 0, ranks));
    EXPECT_FALSE(IsBiboTie(selection, 5, ranks)); // nobody outside
    EXPECT_FALSE(IsBiboTie(selection, 3, {}));
    // A later equal candidate takes the later rank; ranks beyond the
    // candidates are dropped.
    EXPECT_EQ(CandidateRanks(IntList({5, 6, 5}), IntList({1, 2, 3, 4})),
              (std::map<int, int>{{5, 3}, {6, 2}}));
}

TEST(StartListRules, SelectionTakesEachNumberOnce) {
    TQXList2<int> selection = IntList({4, 2});
    AppendNewNumbers(selection, IntList({2, 7, 4, 9, 7}));
    EXPECT_EQ(Items(selection), (std::vector<int>{4, 2, 7, 9}));
}

// Texts that are no number, and 0, are skipped with their times.
TEST(StartListRules, StartListFromAFile) {
    TQXList2<int> numbers, starts;
    ReadStartListTexts(WideList({u"12", u"x", u"0", u"7"}), TQXList2<WideString>(), "HH:MM:SS",
                       numbers, starts);
    EXPECT_EQ(Items(numbers), (std::vector<int>{12, 7}));
    EXPECT_EQ(Items(starts), (std::vector<int>{0, 0}));

    ReadStartListTexts(WideList({u"12", u"x", u"7", u"12"}),
                       WideList({u"10:00:00", u"10:00:30", u"10:01:00"}), "HH:MM:SS", numbers,
                       starts);
    EXPECT_EQ(Items(numbers), (std::vector<int>{12, 7, 12}));
    EXPECT_EQ(Items(starts), (std::vector<int>{36000000, 36060000, 0}));

    // Each place takes the time of its number's last line, unless it is 0.
    TQXList2<int> placeStarts = Places({5, 5});
    ApplyFileStartTimes(IntList({7, 0, 12, 3}), placeStarts, IntList({12, 7, 12}),
                        IntList({36000000, 36060000, 36090000}));
    EXPECT_EQ(Items(placeStarts), (std::vector<int>{36060000, 5, 36090000}));
    ApplyFileStartTimes(IntList({12}), placeStarts, IntList({12, 12}), IntList({1000, 0}));
    EXPECT_EQ(placeStarts.Get(1), 36060000);
}

// Each number is sent once, at its first place, with that place's start
// time; the first empty place is sent as 0.
TEST(StartListRules, TransferList) {
    TQXListUnique<int> numbers;
    TQXList2<int> starts;
    BuildTransferLists(IntList({5, 0, 7, 5, 0}), IntList({100, 200, 300, 400, 500}), numbers,
                       starts);
    EXPECT_EQ(Items<int>(numbers), (std::vector<int>{5, 0, 7}));
    EXPECT_EQ(Items(starts), (std::vector<int>{100, 200, 300}));
    EXPECT_TRUE(HasStartTime(starts));
    EXPECT_FALSE(HasStartTime(IntList({0, 0, -5})));
    EXPECT_FALSE(HasStartTime(TQXList2<int>()));

    // The progress over the 1.5 s after the send.
    const std::pair<int, int> steps[] = {{1500, 1}, {1250, 1}, {1249, 2}, {1000, 2},
                                         {999, 3},  {750, 3},  {749, 4},  {499, 5},
                                         {250, 5},  {249, 6},  {1, 6}};
    for (const auto& [remaining, position] : steps)
        EXPECT_EQ(TransferProgressPosition(remaining), position) << remaining;
}

TEST(StartListRules, MassAndIntervalStartTimes) {
    const int ten = 36000000; // 10:00:00
    struct Case {
        const char* what;
        int type, row;
        std::vector<int> starts; // before
        std::vector<int> expected;
    } cases[] = {
        {"interval from row 3", kIntervalStart, 3, {1, 2}, {1, 2, ten, ten + 30000, ten + 60000}},
        {"mass from row 1", kMassStart, 1, {1, 2, 3}, {ten, ten, ten, ten, ten}},
        {"row below the last place", kIntervalStart, 6, {1, 2}, {1, 2}},
    };
    for (const Case& c : cases) {
        TQXList2<int> starts = Places({});
        for (int s : c.starts)
            starts.Add(s);
        EXPECT_TRUE(SetStartTimes(c.type, ten, 30000, c.row, 5, starts)) << c.what;
        EXPECT_EQ(Items(starts), c.expected) << c.what;
    }
}

// The sums are made in 64 bits: a time beyond the 32-bit range stops the
// whole operation with nothing changed.
TEST(StartListRules, StartTimesBeyond32BitsChangeNothing) {
    TQXList2<int> starts = Places({1, 2, 3});
    // 10 h a place: the 61st place would start after 2^31 ms.
    EXPECT_FALSE(SetStartTimes(kIntervalStart, 0, 36000000, 1, 61, starts));
    EXPECT_EQ(Items(starts), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(SetStartTimes(kMassStart, int64_t{INT_MAX} + 1, 0, 1, 2, starts));
    EXPECT_FALSE(SetStartTimes(kIntervalStart, 0, INT64_MAX, 1, 3, starts));
    EXPECT_EQ(Items(starts), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(SetStartTimes(kIntervalStart, 0, 36000000, 1, 60, starts));
    EXPECT_EQ(starts.Get(60), 59 * 36000000);

    // The event context's offsets: places without an offset take 0, empty
    // places keep their time.
    TQXList2<int> byOffset = Places({5, 6, 7});
    EXPECT_TRUE(
        SetStartTimesByOffsets(1000, {{21, 30}, {23, 60}}, IntList({21, 0, 22, 23}), byOffset));
    EXPECT_EQ(Items(byOffset), (std::vector<int>{1030, 6, 0, 1060}));
    EXPECT_FALSE(SetStartTimesByOffsets(1000, {{21, INT64_MAX}}, IntList({21}), byOffset));
    EXPECT_FALSE(SetStartTimesByOffsets(1000, {{21, int64_t{INT_MAX}}}, IntList({21}), byOffset));
    EXPECT_EQ(Items(byOffset), (std::vector<int>{1030, 6, 0, 1060}));
}

TEST(StartListRules, TrailingEmptyPlacesAreCut) {
    TQXList2<int> numbers = Places({4, 0, 5, 0, 0});
    TQXList2<int> starts = Places({1, 2, 3, 4, 5, 6});
    CutTrailingEmptyPlaces(numbers, starts);
    EXPECT_EQ(Items(numbers), (std::vector<int>{4, 0, 5}));
    EXPECT_EQ(Items(starts), (std::vector<int>{1, 2, 3, 6}));
}
