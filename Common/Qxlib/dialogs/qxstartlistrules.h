#pragma once
// The logic of the start-list dialogs, apart from any window so that tests
// can call it directly: groups of places and their shading, duplicated
// numbers, the place limit, the lines a save writes, the moves of a group of
// competitors, the random draw, the Bibo order of the preparation and its tie
// check, a start list read from a file, the list sent to a timing device with
// the steps of its progress, and the start times of a mass or interval start.
//
// A start list is two independent 1-based lists over its places: the
// competitor numbers (0 for an empty place) and the start times of day in ms
// (0 for none). Operations on numbers never move start times: a start time
// belongs to its place, not to a competitor. The lists need not have the
// same length.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxlistunique.h"
#include "platform/core/text.h"

#include <cstdint>
#include <map>
#include <vector>

// ---- Groups of places (duels of a parallel event, heats of a cross) ----

// The group size in force: a size below 1 would divide by zero, so it is 1.
int StartListGroupSize(int requested);
// The group of a place (row 1 is place 1): (row - 1) / size + 1.
int StartListGroupOf(int row, int groupSize);
// The order column's text: the group number on the first place of each
// group, empty on the others.
WideString StartListOrderText(int row, int groupSize);
// Whether the place takes the shading of even groups (groups of 2 or more).
bool IsStartListShadedRow(int row, int groupSize);

// ---- Places and their numbers ----

// The numbers that stand at two places or more, each once, in the order of
// their first place; 0 (an empty place) never counts.
TQXList2<int> DuplicatedNumbers(const TQXList2<int>& numbers);
// "12, 15": the numbers in decimal, joined by a comma and a blank.
WideString NumbersText(const TQXList2<int>& numbers);

// Drops the places beyond the limit (a limit of 0 or less: none); start
// times are not cut.
void ApplyPlaceLimit(TQXList2<int>& numbers, int limit);
// The grid's rows, the title row included: the limit's places, or without a
// limit the places and 49 empty rows below them.
int StartListGridRowCount(int placeCount, int limit);
// The number typed into a place: a place within the list takes it; beyond
// the end a number other than 0 fills the places between with 0 (the list
// must not be Fixed) and a 0 changes nothing.
void SetPlaceNumber(TQXList2<int>& numbers, int row, int number);

// One line of the start-list table.
struct TQXStartLine {
    int number = 0;
    int start = 0;
    bool operator==(const TQXStartLine&) const = default;
};
// The lines a save writes, in place order: every place with a number, and
// the empty ones too when they are saved; each keeps its place's start time.
std::vector<TQXStartLine> StartListLinesToSave(const TQXList2<int>& numbers,
                                               const TQXList2<int>& starts, bool saveEmptyPlaces);

// ---- Groups of competitors chosen by a filter ----

// Inserts the group's numbers at the row, in group order (member k at place
// row + k - 1), beyond the end after places of 0; numbers already in the
// list are inserted again.
void InsertGroupAt(TQXList2<int>& numbers, int row, const TQXList2<int>& group);
// From the row to the end, the places holding a member of the group move,
// in their order, to the top of that part (row, row + 1, ...); the other
// places from the row on move down. Places above the row stay.
void ClimbGroupFrom(TQXList2<int>& numbers, int row, const TQXList2<int>& group);
// Deletes every place of the whole list holding a member of the group.
void WithdrawGroup(TQXList2<int>& numbers, const TQXList2<int>& group);

// ---- Preparation ----

// A random order of the numbers: the generator is seeded from the tick
// count, then while numbers remain one of them is drawn with RandomRange(1,
// remaining count) and taken out.
void DrawStartOrder(const TQXList2<int>& numbers, TQXList2<int>& drawn);

// How many of the selection are added and how many of those are reversed.
struct TQXBiboCounts {
    int added = 0;    // min(qualified, selection count), at least 0
    int reversed = 0; // min(bibo, added), at least 0
};
TQXBiboCounts BiboCounts(int selectionCount, int qualified, int bibo);
// The numbers to add: S[b], S[b - 1], ..., S[1], then S[b + 1], ..., S[q].
void BiboAdditionOrder(const TQXList2<int>& selection, const TQXBiboCounts& counts,
                       TQXList2<int>& added);
// Whether the competitor just inside the Bibo group and the one just outside
// have the same rank: b > 0, b below the selection count, and S[b] and
// S[b + 1] both ranked alike.
bool IsBiboTie(const TQXList2<int>& selection, int reversed, const std::map<int, int>& ranks);
// The rank of each candidate: candidate i takes rank i for every i within
// both lists (a later equal candidate overwrites).
std::map<int, int> CandidateRanks(const TQXList2<int>& candidates, const TQXList2<int>& ranks);
// Appends each number of the list not yet in the selection, in list order.
void AppendNewNumbers(TQXList2<int>& selection, const TQXList2<int>& numbers);

// A start list read from a file: each number text read as an integer (0
// when it is none) with its start time by the pattern (0 without a time
// text); places of 0 are skipped.
void ReadStartListTexts(const TQXList2<WideString>& numberTexts,
                        const TQXList2<WideString>& timeTexts, const AnsiString& timePattern,
                        TQXList2<int>& numbers, TQXList2<int>& starts);
// Gives each place with a number the file's start time of the number's last
// line in the file, when that time is not 0.
void ApplyFileStartTimes(const TQXList2<int>& places, TQXList2<int>& starts,
                         const TQXList2<int>& fileNumbers, const TQXList2<int>& fileStarts);

// ---- Transfer to a timing device ----

// The list sent: each number once, at its first place, with that place's
// start time; an empty place counts as the number 0.
void BuildTransferLists(const TQXList2<int>& numbers, const TQXList2<int>& starts,
                        TQXListUnique<int>& sendNumbers, TQXList2<int>& sendStarts);
bool HasStartTime(const TQXList2<int>& starts);
// How long the transfer's progress stays up after the send, and its
// position (1 to 6, of 6) while `remaining` ms of that time are left.
inline constexpr int kTransferProgressMs = 1500;
inline constexpr int kTransferProgressMax = 6;
int TransferProgressPosition(int64_t remaining);

// ---- Start times ----

// The start types of the start-time dialog: every place from the current row
// gets the first time, or the first time plus its rank from the row times
// the gap; codes from 2 are the event context's types (code - 1).
inline constexpr int kMassStart = 0;
inline constexpr int kIntervalStart = 1;

// Deletes the trailing empty places with their start times.
void CutTrailingEmptyPlaces(TQXList2<int>& numbers, TQXList2<int>& starts);
// The start times of a mass or interval start from the row to the last
// place (places before the row keep theirs; beyond the end of the start
// times the places between take 0). The times are summed in 64 bits: when
// one does not fit a start time the answer is false and nothing changed.
bool SetStartTimes(int type, int64_t first, int64_t gap, int row, int placeCount,
                   TQXList2<int>& starts);
// The start times of a type of the event context: every place with a number
// gets first + its offset, or 0 without one; empty places keep theirs.
// False, nothing changed, when a time does not fit.
bool SetStartTimesByOffsets(int64_t first, const std::map<int, int64_t>& offsets,
                            const TQXList2<int>& numbers, TQXList2<int>& starts);
