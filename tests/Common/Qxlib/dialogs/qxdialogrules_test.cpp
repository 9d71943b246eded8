/*
 * Checks the pure sizing, percent and ordering rules behind the dialogs with table-driven cases:
 * dialog sizes against screen sizes, message-box heights against line counts, progress percent,
 * picker row order by date and picker row height by title lines. Each table row is fed to one
 * rule, and its input is streamed into the failure message so a failing case names itself.
 */
#include "Common/Qxlib/dialogs/qxdialogrules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a TQXIntList in the order given, so a test can write its dates inline.
TQXIntList Ints(std::initializer_list<int> values) {
    TQXIntList list;
    for (int v : values)
        list.Add(v);
    return list;
}

// Reads the list through its 1-based Get, from 1 to Count, so it can be compared with a
// std::vector.
std::vector<int> ToVector(const TQXIntList& list) {
    std::vector<int> v;
    for (int i = 1; i <= list.Count(); ++i)
        v.push_back(list.Get(i));
    return v;
}

} // namespace

TEST(DialogRules, FittedSizeFollowsTheScreenWithinBounds) {
    struct Case {
        int screenW, screenH, width, height;
    } cases[] = {
        {800, 600, 725, 525},    {1024, 768, 774, 525},  {1280, 1024, 1030, 774},
        {1920, 1200, 1205, 949}, {1199, 1199, 949, 949}, {3840, 2160, 1205, 949},
    };
    // The cases fit the screen minus 250, kept within 725..1205 wide and 525..949 high: 1024 gives
    // 774 either way, 800 wide gives 550 raised to 725, and 1920 wide gives 1670 cut to 1205.
    for (const Case& c : cases) {
        EXPECT_EQ(FittedDialogWidth(c.screenW), c.width) << c.screenW;
        EXPECT_EQ(FittedDialogHeight(c.screenH), c.height) << c.screenH;
    }
}

TEST(DialogRules, MessageBoxGrowsFromTheFourthLine) {
    struct Case {
        int lines, height;
    } cases[] = {{0, 128}, {1, 128}, {3, 128}, {4, 141}, {10, 219}, {100, 1389}};
    // Up to three lines the height stays 128, and each line from the fourth adds 13, so 10 lines
    // give 128 + 7 × 13 = 219.
    for (const Case& c : cases)
        EXPECT_EQ(MsgBoxClientHeight(c.lines), c.height) << c.lines;
    EXPECT_EQ(MsgBoxOuterHeightLimit(768), 648);
}

TEST(DialogRules, ProgressPercentTruncatesAndNeverOverflows) {
    struct Case {
        int32_t position, maximum, percent;
    } cases[] = {
        {0, 3, 0},
        {1, 3, 33},
        {2, 3, 66},
        {3, 3, 100},
        {-1, 3, -33},
        // 30 million x 100 does not fit in 32 bits.
        {30000000, 40000000, 75},
        {2147483647, 2147483647, 100},
    };
    // Results truncate toward zero, so 2 of 3 gives 66 and -1 of 3 gives -33. The large rows pass
    // only if the product with 100 is formed without 32-bit overflow.
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPercent(c.position, c.maximum), c.percent) << c.position;
    // A zero maximum gives no percent instead of a division by zero.
    EXPECT_EQ(ProgressPercent(5, 0), std::nullopt);
}

TEST(DialogRules, PickerOrderByDateIsNewestFirstAndStable) {
    EXPECT_EQ(ToVector(PickerRowOrder(3, Ints({10, 30, 20}), true)), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(ToVector(PickerRowOrder(3, Ints({10, 30, 20}), false)), (std::vector<int>{1, 2, 3}));
    // The 9s come first in list order (2, then 5), then the 5s (1, then 3), then the 0 (4): equal
    // dates keep their list order.
    EXPECT_EQ(ToVector(PickerRowOrder(5, Ints({5, 9, 5, 0, 9}), true)),
              (std::vector<int>{2, 5, 1, 3, 4}));
    // Without dates every entry counts as undated: the list order stays.
    EXPECT_EQ(ToVector(PickerRowOrder(3, TQXIntList(), true)), (std::vector<int>{1, 2, 3}));
    // No entries give an empty order.
    EXPECT_EQ(PickerRowOrder(0, TQXIntList(), true).Count(), 0);
}

TEST(DialogRules, PickerRowGrowsSixteenPixelsPerExtraTitleLine) {
    EXPECT_EQ(PickerRowHeight(u"", 18), 18);
    EXPECT_EQ(PickerRowHeight(u"one", 18), 18);
    // Three CR-LF lines give 18 + 2 × 16 = 50.
    EXPECT_EQ(PickerRowHeight(u"one\r\ntwo\r\nthree", 18), 50);
    EXPECT_EQ(PickerRowHeight(u"one\ntwo", 18), 18); // only CR-LF breaks a line
}
