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
//     line it reads. A line that empties the results, which the timing
//     program sends as it moves to another heat, is of the heat a look at
//     "Online.qxdb" in its pass names, or of none known (UnknownHeat) while a
//     lock refuses that look. Another line is of the heat "Online.qxdb" named
//     at its last look while the load of another heat is awaited, of the
//     heat shown otherwise. A line read after one of no known heat follows
//     it (it is of no known heat either), also when that line went past the
//     bound, until "Online.qxdb" names the heat (Name).
//   - Read in order. A line of the heat shown goes on its tables at once
//     (Read answers true). While a load of that heat is due or has not
//     completed, or lines of it are held before it, it is held besides: the
//     load reads the heat's tables again from its files, and the one that
//     completes must get every line of the heat on top, in the order read.
//     A line of another heat, or of none known, is only held. The complete
//     lines in the link when a load reads the tables are taken out of it, to
//     be weighed against the files (and because a load that opens the link
//     again would lose them: a new connection starts from an empty queue);
//     they are kept unread (Unread) and read first at the next pass that
//     reads lines, as the link's own (NextUnread).
//   - What an emptying line spends. The files a load reads are newer than
//     the lines held for their heat and than those the load found in the
//     link: when a load reads a heat's tables (TablesRead), the last line
//     that empties a table, held for that heat or unread, is spent with
//     every result line before it that fills that table, held for the heat
//     or unread, which it wipes anyway. "START_I" and "START_P" empty the
//     same table, but in a parallel round, whose runs ("P", "START_P") have
//     tables apart from the heat's ("I", "T", "START_I"): there each spends
//     the lines of its own tables only. The lines left go on top of the
//     files, in order.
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
//     when the heat's lines are taken out or dropped. The unread lines take
//     at most the same bytes again (UnreadIsFull): a load takes no more of
//     the link's lines past it, and they wait in the link, whose own bound
//     holds the sender back (a load that opens the link again drops them).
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

    // A complete line the link held as a load reads the tables.
    void Unread(AnsiString&& line);
    // Whether the unread lines reached the bound: a load takes no more.
    bool UnreadIsFull() const { return unreadBytes_ >= maxBytes_; }
    size_t UnreadBytes() const { return unreadBytes_; }
    // The first line not read yet; false when none is left.
    bool NextUnread(AnsiString& line);

    // Whether lines wait for "Online.qxdb" to tell their heat, held or
    // dropped past the bound: a result line read now is of no known heat
    // either.
    bool AwaitsOnline() const { return Holds(UnknownHeat) || LostLines(UnknownHeat); }

    // A result line read now, of its heat, while `shown` is the heat on
    // screen and `loadPending` says whether a load of it is due or has not
    // completed. Answers true when it goes on the tables shown now (the
    // caller applies it). It is held when it does not; when it does, it is
    // held too while the load is pending or lines of the heat are held.
    bool Read(const AnsiString& line, TLiveHeat heat, TLiveHeat shown, bool loadPending);
    // "Online.qxdb" was read: the lines of no known heat are the heat's.
    void Name(TLiveHeat heat);
    // A load read the heat's tables from its files: spends, for each table
    // (the heat's, and the runs' when `runsApart`: a parallel round), the
    // last line held for the heat or unread that empties it, and every
    // result line before it that fills it, held for the heat or unread; the
    // held lines left are to be applied again, on the tables just read.
    void TablesRead(TLiveHeat heat, bool runsApart);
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
        // On the tables shown already (read while a load of its heat was
        // pending, or applied by a load that did not complete); applied
        // again on the next tables read.
        bool applied = false;
    };
    void Keep(const AnsiString& line, TLiveHeat heat, bool applied);
    // The table a result line fills: 1 the runs' of a parallel round (when
    // `runsApart`), 0 the heat's.
    static size_t TableOf(std::string_view frame, bool runsApart);
    // Takes out the lines the test picks, keeping the others in order.
    template <typename Pick> void TakeOut(Pick pick);
    // Says in the log what the bound dropped of the heats the test picks,
    // and forgets it.
    template <typename Pick> void ReportLost(Pick pick);

    size_t maxBytes_;
    std::deque<AnsiString> unread_;
    size_t unreadBytes_ = 0;
    std::deque<THeld> lines_;
    size_t bytes_ = 0;
    // The lines held, by heat (no entry for none).
    std::map<TLiveHeat, int> counts_;
    // The lines dropped past the bound, by heat.
    std::map<TLiveHeat, int> lost_;
};
