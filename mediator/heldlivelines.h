#pragma once
// THeldLiveLines: the live lines that fill a heat's results ("I", "T", "P",
// and the "START_I" and "START_P" that empty them) while they cannot go on
// the tables shown, because they belong to a heat the display has not
// loaded yet, or to one that "Online.qxdb" cannot be read to tell; and the
// lines the link held when a load opened it again, not read yet.
//
// The timing program often sends a heat's first results before the display
// can load that heat: it names the new heat in "Online.qxdb" and holds its
// files while it writes them. Those lines must neither land on the heat
// shown (they would rank the new heat's runs as the old heat's) nor be lost
// to the new heat. The rule, all of it here:
//
//   - Which heat a line waits for. The caller tells the heat of each result
//     line it reads: the one "Online.qxdb" names while the load of another
//     heat is awaited, none known (UnknownHeat) while "Online.qxdb" cannot be
//     read to tell after a line that empties the results, the heat shown
//     otherwise. A line read after one of no known heat follows it (it is of
//     no known heat either) until "Online.qxdb" names the heat (Name).
//   - Read in order. A line of the heat shown goes on its tables at once
//     (Read answers true). While lines of that heat are still held (a load of
//     it that did not complete), it is held behind them besides, so the load
//     that completes gets every line of the heat in the order read. The
//     lines the link held when a load opened it again (a new connection
//     starts from an empty queue) are kept unread (Unread) and read first at
//     the next pass, as the link's own (NextUnread).
//   - What an emptying line spends. The files a load reads are newer than
//     the lines held for their heat and than those the load found in the
//     link: when a load reads a heat's tables (TablesRead), the last line
//     that empties the results, held for that heat or unread, is spent with
//     every result line before it, held for the heat or unread, which it
//     wipes anyway. The lines after it go on top of the files, in order.
//   - When lines are taken out. Every load of the heat shown, complete or
//     not, gets its held lines on top of the tables it read (ToApply), in
//     the same pass; so do the tables shown as soon as lines get their heat.
//     But only a load that completes takes them out (Settle): then the lines
//     held for other heats are dropped too (their files, read at their next
//     load, stand for them). A load that ends on no event drops every line,
//     unread ones included (DropAll).
//   - The bound. The lines held take at most the bytes given; a line past it
//     is dropped and counted for its heat. A heat that lost lines gets none of
//     its held lines applied (LostLines): the older part of its lines would
//     undo what its files hold of the newer part; its files stand for all of
//     them. One log line says how many lines of which event and heat went,
//     when the heat's lines are taken out or dropped. The unread lines are
//     bound by the link, which holds no more than that itself.
//
// Qt-free; user-interface thread only.

#include "platform/core/text.h"

#include <cstddef>
#include <deque>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

// The event and heat a live line's results belong to.
struct TLiveHeat {
    int event = 0;
    int heat = 0;
    bool operator==(const TLiveHeat&) const = default;
    auto operator<=>(const TLiveHeat&) const = default;
};

class THeldLiveLines {
public:
    // "Online.qxdb" has not told the heat yet.
    static constexpr TLiveHeat UnknownHeat{-1, -1};

    explicit THeldLiveLines(size_t maxBytes) : maxBytes_(maxBytes) {}

    // The line a frame of the link holds: without the line feed that ended
    // it, and cut at its first carriage return.
    static std::string_view LineOfFrame(std::string_view frame);
    // Whether a line as the link delivered it (its line feed last) fills a
    // heat's results: the lines that belong to one heat's tables.
    static bool FillsHeatResults(std::string_view frame);
    // Whether the line ("START_I", "START_P") empties a heat's results.
    static bool EmptiesHeatResults(std::string_view line);

    // A complete line the link held as a load opens it again.
    void Unread(AnsiString&& line);
    // The first line not read yet; false when none is left.
    bool NextUnread(AnsiString& line);

    // Whether lines wait for "Online.qxdb" to tell their heat: a result line
    // read now is of no known heat either.
    bool AwaitsOnline() const { return Holds(UnknownHeat); }

    // A result line read now, of its heat, while `shown` is the heat on
    // screen. Answers true when it goes on the tables shown now (the caller
    // applies it); it is held when it does not, and also when lines of the
    // heat shown are held before it.
    bool Read(const AnsiString& line, TLiveHeat heat, TLiveHeat shown);
    // "Online.qxdb" was read: the lines of no known heat are the heat's.
    void Name(TLiveHeat heat);
    // A load read the heat's tables from its files: spends the last line,
    // held for the heat or unread, that empties the results, and every
    // result line before it, held for the heat or unread; the held lines
    // left are to be applied again, on the tables just read.
    void TablesRead(TLiveHeat heat);
    // The lines held for the heat that its tables shown do not hold yet, in
    // order, for the caller to apply; they stay held, marked applied. None
    // while the heat lost lines past the bound.
    std::vector<AnsiString> ToApply(TLiveHeat heat);
    // The heat is loaded whole: its lines are taken out, answered when its
    // tables do not hold them yet (as ToApply), and those of the other heats
    // are dropped; what the bound dropped is said. Lines of no known heat
    // wait on.
    std::vector<AnsiString> Settle(TLiveHeat heat);
    // No event is shown: every line goes, held or unread; what the bound
    // dropped is said.
    void DropAll();

    // Whether lines of the heat went past the bound since it last settled.
    bool LostLines(TLiveHeat heat) const { return lost_.contains(heat); }
    // Whether lines of the heat are held.
    bool Holds(TLiveHeat heat) const { return counts_.contains(heat); }
    // The lines held (not the unread ones) and their bytes.
    int Count() const { return static_cast<int>(lines_.size()); }
    size_t Bytes() const { return bytes_; }

private:
    struct THeld {
        AnsiString text;
        TLiveHeat heat;
        // On the tables shown already (a load of its heat that did not
        // complete); applied again on the next tables read.
        bool applied = false;
    };
    void Keep(const AnsiString& line, TLiveHeat heat, bool applied);
    // Takes out the lines the test picks, keeping the others in order.
    template <typename Pick> void TakeOut(Pick pick);
    // Says in the log what the bound dropped of the heats the test picks,
    // and forgets it.
    template <typename Pick> void ReportLost(Pick pick);

    size_t maxBytes_;
    std::deque<AnsiString> unread_;
    std::deque<THeld> lines_;
    size_t bytes_ = 0;
    // The lines held, by heat (no entry for none).
    std::map<TLiveHeat, int> counts_;
    // The lines dropped past the bound, by heat.
    std::map<TLiveHeat, int> lost_;
};
