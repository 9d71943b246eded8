/*
 * Applies the holding rules for live result lines. Read either lets the caller apply a line or
 * keeps it in lines_ with its heat and whether it is on screen already, and Name gives lines of no
 * known heat their heat. TablesRead spends what a load's files supersede, while ToApply, Settle
 * and DropAll hand lines back or take them out. lines_, counts_ and bytes_ change together only in
 * Keep, Name and TakeOut, so Holds is true exactly while a heat has held lines. lost_ counts the
 * lines refused past the bound until ReportLost logs and forgets them.
 */
#include "mediator/heldlivelines.h"

#include "Common/Qxlib/utils/qxlibmsg.h"

#include <array>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

WideString Number(long long n) { return platform::AsciiToWide(std::to_string(n)); }

// The first field of a frame's line, without its trailing blanks: the tag.
std::string_view TagOf(std::string_view frame) {
    // The frame "I ;12;4\n" gives the line "I ;12;4" and the tag "I"; a line with no ";" is its
    // own tag.
    const std::string_view line = THeldLiveLines::LineOfFrame(frame);
    std::string_view tag = line.substr(0, line.find(';'));
    while (!tag.empty() && IsBlank(tag.back()))
        tag.remove_suffix(1);
    return tag;
}

} // namespace

std::string_view THeldLiveLines::LineOfFrame(std::string_view frame) {
    // The last character, the line feed, is dropped without being checked; "START_I\r\n" then
    // yields "START_I".
    if (!frame.empty())
        frame.remove_suffix(1);
    return frame.substr(0, frame.find('\r'));
}

bool THeldLiveLines::FillsHeatResults(std::string_view frame) {
    const std::string_view tag = TagOf(frame);
    return tag == "I" || tag == "T" || tag == "P" || EmptiesHeatResults(LineOfFrame(frame));
}

bool THeldLiveLines::EmptiesHeatResults(std::string_view line) {
    return line.starts_with("START_I") || line.starts_with("START_P");
}

size_t THeldLiveLines::TableOf(std::string_view frame, bool runsApart) {
    // START_P is checked on the raw frame as well as through the tag. With runsApart, "P" and
    // "START_P" lines go to table 1 and "I", "T" and "START_I" to table 0; without it, every line
    // is table 0.
    return runsApart && (TagOf(frame) == "P" || frame.starts_with("START_P")) ? 1 : 0;
}

bool THeldLiveLines::Read(const AnsiString& line, TLiveHeat heat, TLiveHeat shown,
                          bool loadPending) {
    // Once any line waits for its heat, held or lost, later lines are forced to no known heat too,
    // so they stay in read order behind it.
    if (AwaitsOnline())
        heat = UnknownHeat;
    if (heat != shown || heat == UnknownHeat) {
        Keep(line, heat, false);
        return false;
    }
    // The load reads the tables this line goes on again: the one that
    // completes gets it back on top.
    if (loadPending || Holds(heat))
        Keep(line, heat, true);
    return true;
}

void THeldLiveLines::Keep(const AnsiString& line, TLiveHeat heat, bool applied) {
    // A line that would pass the bound is only counted in lost_. It is not held and does not make
    // Holds true, but LostLines then keeps ToApply from answering for its heat.
    if (bytes_ + line.size() > maxBytes_) {
        ++lost_[heat];
        return;
    }
    bytes_ += line.size();
    ++counts_[heat];
    lines_.push_back(THeld{line, heat, applied});
}

void THeldLiveLines::Name(TLiveHeat heat) {
    if (heat == UnknownHeat)
        return;
    // Moves the count and relabels the held lines in place, keeping their order. The lost count is
    // merged too, so LostLines and AwaitsOnline see the named heat instead.
    if (const auto unknown = counts_.find(UnknownHeat); unknown != counts_.end()) {
        counts_[heat] += unknown->second;
        counts_.erase(unknown);
        for (THeld& held : lines_)
            if (held.heat == UnknownHeat)
                held.heat = heat;
    }
    if (const auto lost = lost_.find(UnknownHeat); lost != lost_.end()) {
        lost_[heat] += lost->second;
        lost_.erase(lost);
    }
}

void THeldLiveLines::Unread(AnsiString&& line) {
    unreadBytes_ += line.size();
    unread_.push_back(std::move(line));
}

bool THeldLiveLines::NextUnread(AnsiString& line) {
    if (unread_.empty())
        return false;
    line = std::move(unread_.front());
    unread_.pop_front();
    unreadBytes_ -= line.size();
    return true;
}

void THeldLiveLines::TablesRead(TLiveHeat heat, bool runsApart) {
    // For each table, the lines up to its last emptying line are spent; the
    // unread lines come after every line held.
    constexpr size_t kTables = 2;
    std::array<size_t, kTables> unreadSpent{};
    for (size_t i = 0; i < unread_.size(); ++i)
        if (EmptiesHeatResults(unread_[i]))
            unreadSpent[TableOf(unread_[i], runsApart)] = i + 1;
    if (unreadSpent != std::array<size_t, kTables>{}) {
        std::deque<AnsiString> left;
        for (size_t i = 0; i < unread_.size(); ++i) {
            AnsiString& line = unread_[i];
            if (FillsHeatResults(line) && i < unreadSpent[TableOf(line, runsApart)])
                unreadBytes_ -= line.size();
            else
                left.push_back(std::move(line));
        }
        unread_.swap(left);
    }
    if (!Holds(heat))
        return;
    std::array<size_t, kTables> spent{};
    for (size_t table = 0; table < kTables; ++table)
        if (unreadSpent[table] > 0)
            spent[table] = lines_.size();
    for (size_t i = 0; i < lines_.size(); ++i) {
        THeld& held = lines_[i];
        if (held.heat != heat)
            continue;
        // Every line of the heat is marked unapplied, since its tables were just read again from
        // the files.
        held.applied = false;
        const size_t table = TableOf(held.text, runsApart);
        if (unreadSpent[table] == 0 && EmptiesHeatResults(held.text))
            spent[table] = i + 1;
    }
    size_t i = 0;
    // i counts positions in lines_ because TakeOut asks each line once, in order, which matches
    // the indexes used for spent.
    TakeOut([&](const THeld& held) {
        const size_t at = i++;
        return held.heat == heat && at < spent[TableOf(held.text, runsApart)];
    });
}

std::vector<AnsiString> THeldLiveLines::ToApply(TLiveHeat heat) {
    std::vector<AnsiString> lines;
    // Answers nothing for no known heat or for a heat that lost lines, whose files stand for them.
    if (!Holds(heat) || heat == UnknownHeat || LostLines(heat))
        return lines;
    for (THeld& held : lines_)
        if (held.heat == heat && !held.applied) {
            held.applied = true;
            lines.push_back(held.text);
        }
    return lines;
}

std::vector<AnsiString> THeldLiveLines::Settle(TLiveHeat heat) {
    std::vector<AnsiString> lines = ToApply(heat);
    // Takes out every line of a known heat, the loaded one and the others alike; lines of no known
    // heat and their lost count stay.
    if (!lines_.empty())
        TakeOut([](const THeld& held) { return held.heat != UnknownHeat; });
    if (!lost_.empty())
        ReportLost([](TLiveHeat lost) { return lost != UnknownHeat; });
    return lines;
}

void THeldLiveLines::DropAll() {
    unread_.clear();
    unreadBytes_ = 0;
    lines_.clear();
    counts_.clear();
    bytes_ = 0;
    ReportLost([](TLiveHeat) { return true; });
}

template <typename Pick> void THeldLiveLines::TakeOut(Pick pick) {
    // Every line is asked once, in order.
    std::deque<THeld> kept;
    for (THeld& held : lines_) {
        if (!pick(held)) {
            kept.push_back(std::move(held));
            continue;
        }
        bytes_ -= held.text.size();
        // A count that reaches zero erases its entry, which is what makes Holds false.
        if (const auto count = counts_.find(held.heat);
            count != counts_.end() && --count->second == 0)
            counts_.erase(count);
    }
    lines_.swap(kept);
}

template <typename Pick> void THeldLiveLines::ReportLost(Pick pick) {
    for (auto it = lost_.begin(); it != lost_.end();) {
        if (!pick(it->first)) {
            ++it;
            continue;
        }
        const auto [event, heat] = it->first;
        // Names the event and heat from the key, or says the heat is not known yet; the entry is
        // erased once logged, so each count is said once.
        const WideString which = it->first == UnknownHeat
                                     ? WideString(u"a heat not known yet")
                                     : u"event " + Number(event) + u", heat " + Number(heat);
        LogLine(Number(it->second) + u" live lines held for " + which +
                u", were dropped past the bound of " + Number(static_cast<long long>(maxBytes_)) +
                u" bytes: the heat's files, read at its load, stand for every line held.");
        it = lost_.erase(it);
    }
}
