/*
 * The start-list dialogs' logic as free functions over 1-based lists of competitor numbers and
 * place start times, with no state kept between calls. Edits that may write past a list's end work
 * on a growing copy and assign it back at the end. This is why SetStartTimes and
 * SetStartTimesByOffsets leave the caller's list unchanged when they return false. Start-time sums
 * go through one checked 64-bit helper that refuses results outside 32 bits. The draw reseeds the
 * generator from the tick count on each call.
 */
#include "Common/Qxlib/dialogs/qxstartlistrules.h"

#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// Duplicates collapse; the set serves only for membership tests.
std::unordered_set<int> SetOf(const TQXList2<int>& list) {
    std::unordered_set<int> set;
    for (int i = 1; i <= list.Count(); ++i)
        set.insert(list.Get(i));
    return set;
}

// base + steps x gap as a start time; false when it does not fit 32 bits
// (the 64-bit arithmetic itself is checked too).
bool StartTimeOf(int64_t base, int64_t steps, int64_t gap, int& time) {
    int64_t product = 0, sum = 0;
    // The builtins report overflow of the 64-bit multiply and add. For example, base 36,000,000,
    // steps 3 and gap 30,000 give 36,090,000.
    if (__builtin_mul_overflow(steps, gap, &product) || __builtin_add_overflow(base, product, &sum))
        return false;
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max())
        return false;
    time = static_cast<int>(sum);
    return true;
}

// A copy that grows when written beyond its end, as the editor's lists do.
TQXList2<int> GrowingCopy(const TQXList2<int>& list) {
    TQXList2<int> copy;
    // Made non-fixed before copying, so Set and Insert beyond the copy's end extend it.
    copy.SetFixed(false);
    copy.Assign(list);
    return copy;
}

} // namespace

int StartListGroupSize(int requested) { return std::max(requested, 1); }

int StartListGroupOf(int row, int groupSize) {
    // Size 2: rows 1 and 2 are group 1, rows 3 and 4 are group 2. A size of 0 counts as 1, so each
    // row is its own group.
    return (row - 1) / StartListGroupSize(groupSize) + 1;
}

WideString StartListOrderText(int row, int groupSize) {
    // Size 3: row 4 shows "2", while rows 5 and 6 show nothing.
    if ((row - 1) % StartListGroupSize(groupSize) != 0)
        return WideString();
    return DecimalWide(StartListGroupOf(row, groupSize));
}

bool IsStartListShadedRow(int row, int groupSize) {
    // Size 2: rows 3 and 4 (group 2) are shaded. Size 1 shades nothing.
    return groupSize >= 2 && StartListGroupOf(row, groupSize) % 2 == 0;
}

TQXList2<int> DuplicatedNumbers(const TQXList2<int>& numbers) {
    // The first pass counts every number, 0 included.
    std::unordered_map<int, int> counts;
    for (int i = 1; i <= numbers.Count(); ++i)
        ++counts[numbers.Get(i)];
    TQXList2<int> duplicated;
    for (int i = 1; i <= numbers.Count(); ++i) {
        const int number = numbers.Get(i);
        int& count = counts[number];
        if (number != 0 && count >= 2)
            duplicated.Add(number);
        // After its first place the count is zeroed, so later places of the same number add
        // nothing. For example, 5, 7, 5, 0, 0, 7 gives 5, 7.
        if (count >= 2)
            count = 0; // listed once, at its first place
    }
    return duplicated;
}

WideString NumbersText(const TQXList2<int>& numbers) {
    std::string text;
    for (int i = 1; i <= numbers.Count(); ++i) {
        if (i > 1)
            text += ", ";
        text += std::to_string(numbers.Get(i));
    }
    return platform::AsciiToWide(text);
}

void ApplyPlaceLimit(TQXList2<int>& numbers, int limit) {
    if (limit <= 0)
        return;
    // Deletes from the end one place at a time. A list already within the limit is untouched.
    while (numbers.Count() > limit)
        numbers.Delete(numbers.Count());
}

int StartListGridRowCount(int placeCount, int limit) {
    // A limit of 30 gives 31 rows. Without a limit, 12 places give 62 rows.
    return limit > 0 ? limit + 1 : placeCount + 50;
}

void SetPlaceNumber(TQXList2<int>& numbers, int row, int number) {
    // Within the list even a 0 is written, which empties the place. Beyond the end, only a
    // non-zero number is written.
    if (row <= numbers.Count() || number != 0)
        numbers.Set(row, number);
}

std::vector<TQXStartLine> StartListLinesToSave(const TQXList2<int>& numbers,
                                               const TQXList2<int>& starts, bool saveEmptyPlaces) {
    std::vector<TQXStartLine> lines;
    for (int i = 1; i <= numbers.Count(); ++i)
        if (saveEmptyPlaces || numbers.Get(i) != 0)
            lines.push_back({numbers.Get(i), starts.Get(i)});
    return lines;
}

void InsertGroupAt(TQXList2<int>& numbers, int row, const TQXList2<int>& group) {
    // A row below 1 leaves the list unchanged.
    if (row < 1)
        return;
    TQXList2<int> result = GrowingCopy(numbers);
    for (int k = 1; k <= group.Count(); ++k)
        result.Insert(row + k - 1, group.Get(k));
    numbers.Assign(result);
}

void ClimbGroupFrom(TQXList2<int>& numbers, int row, const TQXList2<int>& group) {
    if (row < 1)
        return;
    const std::unordered_set<int> members = SetOf(group);
    TQXList2<int> climbing, others;
    // A stable split of the places from the row on. For example, 3, 8, 5, 8, 2 with group {5, 2}
    // from row 2 gives 3, 5, 2, 8, 8.
    for (int i = row; i <= numbers.Count(); ++i)
        (members.count(numbers.Get(i)) ? climbing : others).Add(numbers.Get(i));
    int place = row;
    // Writes back over the same places, so the list keeps its length.
    for (const TQXList2<int>* part : {&climbing, &others})
        for (int k = 1; k <= part->Count(); ++k)
            numbers.Set(place++, part->Get(k));
}

void WithdrawGroup(TQXList2<int>& numbers, const TQXList2<int>& group) {
    const std::unordered_set<int> members = SetOf(group);
    // Walking backward means each deletion shifts only places already visited.
    for (int i = numbers.Count(); i >= 1; --i)
        if (members.count(numbers.Get(i)))
            numbers.Delete(i);
}

void DrawStartOrder(const TQXList2<int>& numbers, TQXList2<int>& drawn) {
    // The draw works on a copy, so the input list is left intact; any earlier content of drawn is
    // cleared.
    TQXList2<int> remaining(numbers);
    drawn.Clear();
    RandomizeFromTickCount();
    while (remaining.Count() > 0) {
        // Each pick takes a 1-based index among the numbers left. Removing it shrinks the range
        // for the next pick, so every input entry appears exactly once in drawn.
        const int k = RandomRange(1, remaining.Count());
        drawn.Add(remaining.Get(k));
        remaining.Delete(k);
    }
}

TQXBiboCounts BiboCounts(int selectionCount, int qualified, int bibo) {
    TQXBiboCounts counts;
    // Selection 10, qualified 15 and bibo 6 give added 10 and reversed 6. A negative qualified
    // count gives 0 for both.
    counts.added = std::max(0, std::min(qualified, selectionCount));
    counts.reversed = std::max(0, std::min(bibo, counts.added));
    return counts;
}

void BiboAdditionOrder(const TQXList2<int>& selection, const TQXBiboCounts& counts,
                       TQXList2<int>& added) {
    added.Clear();
    // Selection A to E with reversed 3 and added 4 gives C, B, A, D.
    for (int i = counts.reversed; i >= 1; --i)
        added.Add(selection.Get(i));
    for (int i = counts.reversed + 1; i <= counts.added; ++i)
        added.Add(selection.Get(i));
}

bool IsBiboTie(const TQXList2<int>& selection, int reversed, const std::map<int, int>& ranks) {
    // The tie needs one competitor inside the group and one just after it, so b must be at least 1
    // and below the count.
    if (reversed <= 0 || reversed >= selection.Count())
        return false;
    const auto inside = ranks.find(selection.Get(reversed));
    const auto outside = ranks.find(selection.Get(reversed + 1));
    // A competitor without a rank never ties.
    return inside != ranks.end() && outside != ranks.end() && inside->second == outside->second;
}

std::map<int, int> CandidateRanks(const TQXList2<int>& candidates, const TQXList2<int>& ranks) {
    std::map<int, int> result;
    // Pairs by position and stops at the shorter list.
    for (int i = 1; i <= ranks.Count() && i <= candidates.Count(); ++i)
        result[candidates.Get(i)] = ranks.Get(i);
    return result;
}

void AppendNewNumbers(TQXList2<int>& selection, const TQXList2<int>& numbers) {
    std::unordered_set<int> present = SetOf(selection);
    for (int i = 1; i <= numbers.Count(); ++i)
        if (present.insert(numbers.Get(i)).second)
            selection.Add(numbers.Get(i));
}

void ReadStartListTexts(const TQXList2<WideString>& numberTexts,
                        const TQXList2<WideString>& timeTexts, const AnsiString& timePattern,
                        TQXList2<int>& numbers, TQXList2<int>& starts) {
    numbers.Clear();
    starts.Clear();
    for (int i = 1; i <= numberTexts.Count(); ++i) {
        // A text that is no number, or is 0, skips the line and its time. Time text i still pairs
        // with number text i.
        const int number = StrToIntDef(std::u16string_view(numberTexts.Get(i)), 0);
        if (number == 0)
            continue;
        numbers.Add(number);
        starts.Add(i <= timeTexts.Count()
                       ? ParseRaceTime(platform::WideToAnsi(timeTexts.Get(i)), timePattern)
                       : 0);
    }
}

void ApplyFileStartTimes(const TQXList2<int>& places, TQXList2<int>& starts,
                         const TQXList2<int>& fileNumbers, const TQXList2<int>& fileStarts) {
    for (int i = 1; i <= places.Count(); ++i) {
        if (places.Get(i) == 0)
            continue;
        // A k of 0 is taken as not found. The last line of a repeated number wins.
        const int k = fileNumbers.LastIndexOf(places.Get(i));
        // A file time of 0 keeps the place's current start time.
        if (k != 0 && fileStarts.Get(k) != 0)
            starts.Set(i, fileStarts.Get(k));
    }
}

void BuildTransferLists(const TQXList2<int>& numbers, const TQXList2<int>& starts,
                        TQXListUnique<int>& sendNumbers, TQXList2<int>& sendStarts) {
    sendNumbers.Clear();
    sendStarts.Clear();
    for (int i = 1; i <= numbers.Count(); ++i) {
        // A refused Add leaves the count unchanged, and then that place's start time is not sent
        // either.
        const int before = sendNumbers.Count();
        sendNumbers.Add(numbers.Get(i)); // refused when sent already
        if (sendNumbers.Count() > before)
            sendStarts.Add(starts.Get(i));
    }
}

bool HasStartTime(const TQXList2<int>& starts) {
    for (int i = 1; i <= starts.Count(); ++i)
        if (starts.Get(i) > 0)
            return true;
    return false;
}

int TransferProgressPosition(int64_t remaining) {
    int position = 1;
    // Each threshold above the remaining time adds a step. Remaining 1500 gives 1, 800 gives 3,
    // and 100 gives 6.
    for (int threshold : {1250, 1000, 750, 500, 250})
        if (remaining < threshold)
            ++position;
    return position;
}

void CutTrailingEmptyPlaces(TQXList2<int>& numbers, TQXList2<int>& starts) {
    while (numbers.Count() > 0 && numbers.Get(numbers.Count()) == 0) {
        // The start time is deleted first, while numbers.Count() still names the place being cut.
        starts.Delete(numbers.Count());
        numbers.Delete(numbers.Count());
    }
}

bool SetStartTimes(int type, int64_t first, int64_t gap, int row, int placeCount,
                   TQXList2<int>& starts) {
    // Any other type returns false and leaves starts unchanged.
    if (type != kMassStart && type != kIntervalStart)
        return false;
    TQXList2<int> result = GrowingCopy(starts);
    for (int i = row; i <= placeCount; ++i) {
        int time = 0;
        // Mass start always uses 0 steps; interval start steps by the distance from the row. For
        // example, first 36,000,000, gap 15,000 and row 3 give place 4 the time 36,015,000.
        if (!StartTimeOf(first, type == kMassStart ? 0 : int64_t{i} - row, gap, time))
            return false;
        result.Set(i, time);
    }
    starts.Assign(result);
    return true;
}

bool SetStartTimesByOffsets(int64_t first, const std::map<int, int64_t>& offsets,
                            const TQXList2<int>& numbers, TQXList2<int>& starts) {
    TQXList2<int> result = GrowingCopy(starts);
    for (int i = 1; i <= numbers.Count(); ++i) {
        if (numbers.Get(i) == 0)
            continue;
        const auto it = offsets.find(numbers.Get(i));
        int time = 0;
        // first + 1 × offset. A number without an offset gets 0.
        if (it != offsets.end() && !StartTimeOf(first, 1, it->second, time))
            return false;
        result.Set(i, time);
    }
    starts.Assign(result);
    return true;
}
