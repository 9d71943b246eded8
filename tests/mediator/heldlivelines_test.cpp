// The live lines held for a heat: which heat they wait for, what a line
// that empties the results spends, when they are taken out, the bound and
// its one log line. No link and no event here: the lines as the link
// delivers them, and the heats as the mediator would tell them.

#include "Common/Qxlib/utils/qxlibmsg.h"
#include "mediator/heldlivelines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr TLiveHeat kHeat1{1, 1};
constexpr TLiveHeat kHeat2{1, 2};
constexpr TLiveHeat kHeat3{1, 3};
constexpr TLiveHeat kOtherEvent{2, 2};
constexpr TLiveHeat kUnknown = THeldLiveLines::UnknownHeat;

using Lines = std::vector<AnsiString>;

// The log lines written while it lives.
class LogRecorder {
public:
    LogRecorder() {
        previous_ = SetLogSink([this](const WideString& text) { lines.push_back(text); });
    }
    ~LogRecorder() { SetLogSink(previous_); }
    std::vector<WideString> lines;

private:
    TLogSink previous_;
};

struct Read {
    const char* line;
    TLiveHeat heat;
};

// Reads the lines while heat 1 is shown (or `shown`, with a load of it
// pending or not); answers those that went on its tables at once.
Lines ReadAll(THeldLiveLines& held, const std::vector<Read>& reads, TLiveHeat shown = kHeat1,
              bool loadPending = false) {
    Lines applied;
    for (const Read& read : reads)
        if (held.Read(read.line, read.heat, shown, loadPending))
            applied.push_back(read.line);
    return applied;
}

} // namespace

// A load of a heat gets the lines held for it on top of its files, in the
// order read: a line that empties the results is spent with every line of
// its heat before it (it wipes them, and the files are newer), and the
// lines of another heat or event are neither spent by it nor applied. The
// lines the load found in the link come after every held line: an
// emptying one among them spends the held lines too, and the results
// before it, while the other lines stay to be read at the next pass. In a
// parallel round the runs' tables are apart from the heat's: "START_I"
// spends only what fills the heat's, "START_P" only what fills the runs'.
TEST(HeldLiveLines, ALoadGetsItsHeatsLinesAfterTheLastEmptyingOne) {
    struct Case {
        const char* name;
        std::vector<Read> reads;
        TLiveHeat loaded;
        Lines applied;
        Lines unread = {};     // found in the link by the load
        Lines unreadLeft = {}; // read at the next pass
        bool runsApart = false;
    };
    const std::vector<Case> cases = {
        {"result, emptying, result",
         {{"I;28;0;61234\n", kHeat2}, {"START_I\n", kHeat2}, {"T;5;0;0;60000\n", kHeat2}},
         kHeat2,
         {"T;5;0;0;60000\n"}},
        {"two emptying lines: the last one counts",
         {{"START_P\n", kHeat2},
          {"I;7;0;1\n", kHeat2},
          {"START_I;9\n", kHeat2},
          {"I;8;0;2\n", kHeat2},
          {"T;8;0;0;3\n", kHeat2}},
         kHeat2,
         {"I;8;0;2\n", "T;8;0;0;3\n"}},
        {"no emptying line: all of them, in order",
         {{"T;5;0;0;0\n", kHeat2}, {"T;5;0;100;0\n", kHeat2}, {"I;5;0;60000\n", kHeat2}},
         kHeat2,
         {"T;5;0;0;0\n", "T;5;0;100;0\n", "I;5;0;60000\n"}},
        {"two heats: the emptying line of one spends nothing of the other",
         {{"I;3;0;1\n", kHeat3},
          {"I;28;0;2\n", kHeat2},
          {"START_I\n", kHeat3},
          {"I;4;0;3\n", kHeat3}},
         kHeat2,
         {"I;28;0;2\n"}},
        {"the same heat of another event is another heat",
         {{"I;28;0;2\n", kOtherEvent}, {"START_I\n", kHeat2}, {"I;29;0;3\n", kOtherEvent}},
         kOtherEvent,
         {"I;28;0;2\n", "I;29;0;3\n"}},
        {"an emptying line last: nothing goes on top",
         {{"I;28;0;2\n", kHeat2}, {"T;28;0;0;2\n", kHeat2}, {"START_I\n", kHeat2}},
         kHeat2,
         {}},
        {"an emptying line in the link spends what came before it",
         {{"I;28;0;2\n", kHeat2}, {"I;3;0;1\n", kHeat3}},
         kHeat2,
         {},
         {"T;5;0;0;0\n", "S;7\n", "START_I\n", "SYNC;1000\n", "T;6;0;0;0\n"},
         {"S;7\n", "SYNC;1000\n", "T;6;0;0;0\n"}},
        {"no emptying line in the link: it is read as it stands",
         {{"START_I\n", kHeat2}, {"I;28;0;2\n", kHeat2}},
         kHeat2,
         {"I;28;0;2\n"},
         {"I;28;0;3\n", "S;7\n"},
         {"I;28;0;3\n", "S;7\n"}},
        {"outside a parallel round both emptying lines wipe every result",
         {{"P;1;5;0;25000\n", kHeat2}, {"T;6;0;0;0\n", kHeat2}, {"START_I\n", kHeat2}},
         kHeat2,
         {},
         {"I;7;0;1\n", "P;1;8;0;2\n", "START_P\n", "I;9;0;3\n"},
         {"I;9;0;3\n"}},
        {"a parallel round: each emptying line spends its own tables' lines",
         {{"P;1;5;0;25000\n", kHeat2},
          {"START_P\n", kHeat2},
          {"P;1;6;0;26000\n", kHeat2},
          {"T;7;0;0;0\n", kHeat2},
          {"START_I;2\n", kHeat2},
          {"P;2;6;0;27000\n", kHeat2},
          {"I;8;0;1\n", kHeat2}},
         kHeat2,
         {"P;1;6;0;26000\n", "P;2;6;0;27000\n", "I;8;0;1\n"},
         {},
         {},
         true},
        {"a parallel round: an emptying line in the link spends its tables' lines only",
         {{"P;1;5;0;25000\n", kHeat2}, {"I;7;0;1\n", kHeat2}},
         kHeat2,
         {"P;1;5;0;25000\n"},
         {"P;1;6;0;2\n", "T;8;0;0;3\n", "START_I\n", "P;2;6;0;4\n", "I;9;0;5\n"},
         {"P;1;6;0;2\n", "P;2;6;0;4\n", "I;9;0;5\n"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THeldLiveLines held(1 << 20);
        EXPECT_TRUE(ReadAll(held, c.reads).empty());
        EXPECT_EQ(held.Count(), static_cast<int>(c.reads.size()));
        for (AnsiString line : c.unread)
            held.Unread(std::move(line));
        held.TablesRead(c.loaded, c.runsApart);
        EXPECT_EQ(held.ToApply(c.loaded), c.applied);
        EXPECT_TRUE(held.Settle(c.loaded).empty());
        EXPECT_EQ(held.Count(), 0);
        EXPECT_EQ(held.Bytes(), 0u);
        size_t leftBytes = 0;
        for (const AnsiString& line : c.unreadLeft)
            leftBytes += line.size();
        EXPECT_EQ(held.UnreadBytes(), leftBytes);
        Lines left;
        for (AnsiString line; held.NextUnread(line);)
            left.push_back(line);
        EXPECT_EQ(left, c.unreadLeft);
        EXPECT_EQ(held.UnreadBytes(), 0u);
    }
}

// Only a load that completes takes the lines out: a load that gave up after
// reading the tables gets them on top and keeps them, its retry reads the
// tables again and gets them again. While a load of the heat shown is due
// or has not completed, a line of it goes on the tables at once and is held
// besides, behind any held before it, nothing held or not: the load that
// completes has it too, in order, less what a line that empties the
// results spends. With no load pending and nothing held, a line of the heat
// shown only goes on its tables.
TEST(HeldLiveLines, OnlyALoadThatCompletesTakesTheLinesOut) {
    THeldLiveLines held(1 << 20);
    ReadAll(held, {{"START_I\n", kHeat2}, {"T;5;0;0;0\n", kHeat2}, {"T;6;0;0;0\n", kHeat2}});

    // The load of heat 2 reads its tables, then gives up.
    held.TablesRead(kHeat2, false);
    EXPECT_EQ(held.ToApply(kHeat2), (Lines{"T;5;0;0;0\n", "T;6;0;0;0\n"}));
    EXPECT_TRUE(held.ToApply(kHeat2).empty()); // on the tables already
    EXPECT_EQ(held.Count(), 2);

    // Heat 2 shown, its load pending: a line of it goes on at once and waits
    // behind the others; one of heat 3 only waits.
    EXPECT_EQ(ReadAll(held, {{"T;5;0;0;61000\n", kHeat2}, {"I;9;0;1\n", kHeat3}}, kHeat2, true),
              (Lines{"T;5;0;0;61000\n"}));
    EXPECT_EQ(held.Count(), 4);

    // The retry reads the tables again: all of heat 2 on top, in order.
    held.TablesRead(kHeat2, false);
    EXPECT_EQ(held.ToApply(kHeat2), (Lines{"T;5;0;0;0\n", "T;6;0;0;0\n", "T;5;0;0;61000\n"}));
    EXPECT_EQ(held.Count(), 4);
    // It completes: heat 2's lines go out, heat 3's are dropped.
    EXPECT_TRUE(held.Settle(kHeat2).empty());
    EXPECT_EQ(held.Count(), 0);

    // No load pending, nothing held: a line of the heat shown only goes on
    // its tables.
    EXPECT_EQ(ReadAll(held, {{"T;7;0;0;0\n", kHeat2}}, kHeat2), (Lines{"T;7;0;0;0\n"}));
    EXPECT_EQ(held.Count(), 0);

    // A load of heat 2 due again, nothing held: its lines go on at once and
    // are held for it; it spends the emptying line and what came before.
    EXPECT_EQ(ReadAll(held,
                      {{"T;8;0;0;0\n", kHeat2}, {"START_I\n", kHeat2}, {"T;9;0;0;0\n", kHeat2}},
                      kHeat2, true),
              (Lines{"T;8;0;0;0\n", "START_I\n", "T;9;0;0;0\n"}));
    EXPECT_EQ(held.Count(), 3);
    EXPECT_TRUE(held.ToApply(kHeat2).empty());
    held.TablesRead(kHeat2, false);
    EXPECT_EQ(held.Settle(kHeat2), (Lines{"T;9;0;0;0\n"}));
    EXPECT_EQ(held.Count(), 0);
}

// Lines of no known heat ("Online.qxdb" could not be read to tell) hold the
// lines after them, whatever heat they are given, until the file names the
// heat; they then belong to it, and a completed load of another heat leaves
// them waiting as long as the file has not told.
TEST(HeldLiveLines, LinesOfNoKnownHeatHoldTheLinesAfterThemUntilTheFileNamesTheHeat) {
    THeldLiveLines held(1 << 20);
    EXPECT_TRUE(
        ReadAll(held, {{"START_I\n", kUnknown}, {"T;5;0;0;0\n", kHeat1}, {"I;5;0;1\n", kHeat2}})
            .empty());
    EXPECT_TRUE(held.AwaitsOnline());
    EXPECT_TRUE(held.Settle(kHeat1).empty());
    EXPECT_EQ(held.Count(), 3);
    EXPECT_FALSE(held.Read("T;6;0;0;0\n", kHeat1, kHeat1, false));
    EXPECT_EQ(held.Count(), 4);
    EXPECT_TRUE(held.ToApply(kHeat1).empty());

    held.Name(kHeat1);
    EXPECT_FALSE(held.AwaitsOnline());
    EXPECT_TRUE(held.Holds(kHeat1));
    // Named after its load completed: the heat shown gets them as it stands.
    EXPECT_EQ(held.Settle(kHeat1), (Lines{"START_I\n", "T;5;0;0;0\n", "I;5;0;1\n", "T;6;0;0;0\n"}));
    EXPECT_EQ(held.Count(), 0);
    EXPECT_FALSE(held.Holds(kHeat1));
}

// A line of no known heat that went past the bound holds the lines after it
// all the same: they are of no known heat either, the heat shown included,
// until the file names the heat, whose files then stand for them.
TEST(HeldLiveLines, ALineOfNoKnownHeatDroppedPastTheBoundHoldsTheLinesAfterIt) {
    LogRecorder log;
    THeldLiveLines held(8);
    EXPECT_FALSE(held.Read("I;3;0;1\n", kHeat2, kHeat1, false)); // the bound, reached
    EXPECT_FALSE(held.Read("START_I\n", kUnknown, kHeat1, false));
    EXPECT_EQ(held.Count(), 1);
    EXPECT_TRUE(held.AwaitsOnline());
    EXPECT_FALSE(held.Read("T;6;0;0;0\n", kHeat1, kHeat1, false));

    held.Name(kHeat1);
    EXPECT_FALSE(held.AwaitsOnline());
    EXPECT_TRUE(held.LostLines(kHeat1));
    // Its load pending: a line of it goes on at once (and past the bound).
    EXPECT_TRUE(held.Read("T;7;0;0;0\n", kHeat1, kHeat1, true));
    held.TablesRead(kHeat1, false);
    EXPECT_TRUE(held.Settle(kHeat1).empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind(u"3 live lines held for event 1, heat 1, were dropped", 0), 0u)
        << platform::Utf16ToUtf8(log.lines[0]);
}

// Past the bound a line is dropped and counted for its heat: that heat then
// gets none of its held lines (its files stand for them), the other heats
// theirs, and one log line says how many lines of which event and heat went,
// when its lines are taken out or dropped; a count of lines of no known
// heat goes to the heat the file names.
TEST(HeldLiveLines, LinesPastTheBoundAreCountedForTheirHeatAndSaidInOneLogLine) {
    const AnsiString line = "I;5;0;60000\n"; // 12 bytes
    struct Case {
        const char* name;
        TLiveHeat heat;
        bool dropAll; // the load ends on no event
    };
    for (const Case& c : {Case{"a heat", kHeat2, false}, Case{"no known heat", kUnknown, false},
                          Case{"no event at the end", kHeat2, true}}) {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        THeldLiveLines held(10 * line.size());
        for (int i = 0; i < 13; ++i)
            held.Read(line, c.heat, kHeat1, false);
        EXPECT_EQ(held.Count(), 10);
        EXPECT_EQ(held.Bytes(), 10 * line.size());
        if (c.heat == kUnknown) {
            EXPECT_FALSE(held.LostLines(kHeat2));
            held.Name(kHeat2);
        }
        EXPECT_TRUE(held.LostLines(kHeat2));
        EXPECT_FALSE(held.LostLines(kHeat3));
        held.Read("I;9;0;1\n", kHeat3, kHeat1, false);
        EXPECT_EQ(held.Count(), 10); // past the bound too
        EXPECT_TRUE(held.LostLines(kHeat3));

        held.TablesRead(kHeat2, false);
        EXPECT_TRUE(held.ToApply(kHeat2).empty());
        EXPECT_TRUE(log.lines.empty());
        if (c.dropAll)
            held.DropAll();
        else
            EXPECT_TRUE(held.Settle(kHeat2).empty());
        EXPECT_EQ(held.Count(), 0);
        EXPECT_FALSE(held.LostLines(kHeat2));
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0].rfind(u"3 live lines held for event 1, heat 2, were dropped", 0), 0u)
            << platform::Utf16ToUtf8(log.lines[0]);
        EXPECT_EQ(log.lines[1].rfind(u"1 live lines held for event 1, heat 3, were dropped", 0), 0u)
            << platform::Utf16ToUtf8(log.lines[1]);
        held.Settle(kHeat2);
        EXPECT_EQ(log.lines.size(), 2u);

        // Room again: a heat that lost nothing gets its lines.
        held.Read(line, kHeat2, kHeat1, false);
        held.TablesRead(kHeat2, false);
        EXPECT_EQ(held.ToApply(kHeat2), Lines{line});
    }
}

// The lines that wait for a heat not loaded yet are those that fill a heat's
// results, told apart by the same tag rules as the parser's: the first field
// without its trailing blanks, and the "START_" lines by their beginning.
TEST(HeldLiveLines, OnlyTheLinesThatFillAHeatsResultsBelongToAHeat) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"I;12;0;59870\n", true},
        {"T;12;36000000;20150;59870\n", true},
        {"P;2;12;0;61250\n", true},
        {"START_I\n", true},
        {"START_INFOS\n", true},
        {"START_P;1\n", true},
        {"I  ;12;0\n", true},     // trailing blanks of a field are not part of it
        {"T;12;0;0;0\r\n", true}, // a carriage return ends the line
        {"I\n", true},            // no bib: the parser drops it, wherever it goes
        {"S;12;7\n", false},
        {"R;12;36000000\n", false},
        {"F;12;36059870\n", false},
        {"SYNC;36000000\n", false},
        {"i;12;0\n", false},  // tags are case-sensitive
        {" I;12;0\n", false}, // a leading blank is kept
        {"IX;12\n", false},
        {"\r\n", false},
        {"\n", false},
        {"", false},
    };
    for (const auto& [line, heat] : cases)
        EXPECT_EQ(THeldLiveLines::FillsHeatResults(line), heat) << line;
}
