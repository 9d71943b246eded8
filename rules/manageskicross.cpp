/*
 * Answers a ski cross round's questions from a start list laid out in heats of numberBySerie_
 * lines and a result table with one row per heat. A bib's start-list line gives its heat and lane
 * by integer division and remainder, the lane selects the stored result, and that value reads as a
 * place or as a status depending on which side of kStatusOffset it falls. LoadParameters has to
 * run after SetLevel and before any lookup, because it sets the heat size, the heat count and the
 * colour lists that every other method reads. Colours come from an index, which is either the
 * bib's order or its seed order within its heat.
 */
#include "rules/manageskicross.h"

#include "Common/Qxlib/containers/qxlistref.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "rules/startlisteditor.h"

#include <algorithm>
#include <string>

namespace {

// Stored results above this are 10 + a status code.
constexpr int kStatusOffset = 10;

} // namespace

TQXManageSkicross::TQXManageSkicross() = default;

TQXManageSkicross::~TQXManageSkicross() = default;

void TQXManageSkicross::SetLevel(int level) { level_ = std::min(level, MaxLevel); }

void TQXManageSkicross::SetStartList(TQXDbStartList* startList, bool owned) {
    startList_.Reset(startList, owned);
}

void TQXManageSkicross::SetTimeInfos(TQXDbTimeInfos* timeInfos, bool owned) {
    timeInfos_.Reset(timeInfos, owned);
}

void TQXManageSkicross::SetSeeds(const std::map<int, int>& seeds) {
    if (&seeds != &seeds_)
        seeds_ = seeds;
}

void TQXManageSkicross::SetTextColors(TQXList2<WideString> textColors) {
    presetTextColors_.Assign(textColors);
}

void TQXManageSkicross::LoadParameters() {
    TQXDbParameters* p = parameters_;
    auto readBool = [p](const char* key) { return p && p->ReadBoolRetry(key, false); };
    auto readInt = [p](const char* key) { return p ? p->ReadIntegerRetry(key, 0) : 0; };
    numberBySerie_ = readInt("SKICROSS_NUMBER_BY_SERIE");
    // Level 1 (the final) has one heat, or two with a small final, and level 3 has four heats, or
    // five when forced. Other levels from 2 up double each time, so level 2 gives 2 heats and
    // level 4 gives 8. Level 0 or below gives 1.
    if (level_ == 1)
        heatCount_ = readBool("SKICROSS_SMALL_FINAL") ? 2 : 1;
    else if (level_ == 3)
        heatCount_ = readBool("SKICROSS_FORCE_5_SERIES") ? 5 : 4;
    else if (level_ >= 2)
        heatCount_ = 1 << (level_ - 1);
    else
        heatCount_ = 1;
    useColor_ = readBool("SKICROSS_USE_COLOR");
    colorMode_ = readInt("SKICROSS_COLOR_MODE");
    colors_.Clear();
    textColors_.Clear();
    // Both lists are cleared first so that a second load replaces the colours instead of appending
    // to them. Colour i comes from SKICROSS_COLORi, and is white without a parameters table. The
    // text-colour keys are read only while no preset list is set; a preset list replaces them
    // after the loop.
    for (int i = 1; i <= ColorCount; ++i) {
        const std::string n = std::to_string(i);
        colors_.Add(p ? p->ReadColorRetry("SKICROSS_COLOR" + n) : clWhite);
        if (presetTextColors_.Count() == 0)
            textColors_.Add(p ? p->ReadWideStringRetry("SKICROSS_TEXT_COLOR" + n) : WideString());
    }
    if (presetTextColors_.Count() != 0)
        textColors_.Assign(presetTextColors_);
}

int TQXManageSkicross::EditStartList() {
    // The editor gets the heat size and the total number of lines, heat size times heat count,
    // held at 0 when the heat size is negative.
    return EditHeatStartListThrough(startList_.Get(), competitors_, numberBySerie_,
                                    std::max(numberBySerie_ * heatCount_, 0));
}

int TQXManageSkicross::LineOf(int bib) const {
    // The numberBySerie_ check keeps every caller that divides by numberBySerie_ (GetHeatOf,
    // ResultOf) from dividing by zero.
    if (!startList_ || bib == 0 || numberBySerie_ <= 0)
        return 0;
    return startList_->LineOf(bib);
}

int TQXManageSkicross::GetHeatOf(int bib) {
    const int line = LineOf(bib);
    return line > 0 ? (line - 1) / numberBySerie_ + 1 : 0;
}

int TQXManageSkicross::GetBibAt(int heat, int lane) {
    if (!startList_ || heat <= 0 || lane < 1 || lane > numberBySerie_)
        return 0;
    return startList_->NumberAt((heat - 1) * numberBySerie_ + lane);
}

int TQXManageSkicross::LaneResult(int heat, int lane) const {
    if (!timeInfos_ || lane < 1 || lane > ResultLanes)
        return 0;
    // The row is keyed by the heat number and the column is the lane.
    return timeInfos_->DataOf(heat, lane);
}

int TQXManageSkicross::ResultOf(int bib) const {
    const int line = LineOf(bib);
    if (line == 0)
        return 0;
    return LaneResult((line - 1) / numberBySerie_ + 1, (line - 1) % numberBySerie_ + 1);
}

int TQXManageSkicross::GetPlace(int bib) {
    // A stored 0 gives place 0, which callers read as no place.
    const int result = ResultOf(bib);
    // A heat larger than the status offset cannot tell a place from a status:
    // the status wins.
    return result >= 0 && result <= numberBySerie_ && result <= kStatusOffset ? result : 0;
}

int TQXManageSkicross::GetStatus(int bib) {
    const int result = ResultOf(bib);
    // A stored 13 gives status 3.
    return result > kStatusOffset ? result - kStatusOffset : 0;
}

int TQXManageSkicross::GetBibAtPlace(int heat, int place) {
    // Lanes are scanned in order and the first match wins, so two lanes holding the same result
    // yield the lower lane's bib.
    if (heat <= 0 || place > numberBySerie_)
        return 0;
    for (int lane = 1; lane <= numberBySerie_; ++lane)
        if (LaneResult(heat, lane) == place)
            return GetBibAt(heat, lane);
    return 0;
}

WideString TQXManageSkicross::GetResultText(int bib) {
    // The place is tried first, so a status text appears only for a bib without a place.
    if (const int place = GetPlace(bib); place > 0)
        return DecimalWide(place);
    if (const int status = GetStatus(bib); status > 0 && timeInfos_)
        return timeInfos_->StatusText(status);
    return WideString();
}

int TQXManageSkicross::ColorIndex(int bib) {
    // Colour mode 0 orders by bib and mode 1 by seed; any other mode gives index 0, which the
    // colour getters turn into white or empty.
    switch (colorMode_) {
    case 0:
        return GetBibOrderInHeat(bib);
    case 1:
        return GetSeedOrderInHeat(bib);
    default:
        return 0;
    }
}

TColor TQXManageSkicross::GetColor(int bib) {
    if (!useColor_)
        return MakeColor(255, 255, 255);
    const int index = ColorIndex(bib);
    // Indices are 1-based into the six colours read by LoadParameters.
    return index >= 1 && index <= colors_.Count() ? colors_.Get(index) : MakeColor(255, 255, 255);
}

AnsiString TQXManageSkicross::GetTextColor(int bib) {
    if (!useColor_)
        return AnsiString();
    const int index = ColorIndex(bib);
    return index >= 1 && index <= textColors_.Count() ? platform::WideToAnsi(textColors_.Get(index))
                                                      : AnsiString();
}

void TQXManageSkicross::GetQualified(TQXList2<int>& out) {
    out.Clear();
    if (!startList_)
        return;
    // The halving uses integer division: with 5 per heat, only places 1 and 2 qualify.
    const int last = numberBySerie_ / 2;
    for (int line = 1; line <= startList_->Count(); ++line) {
        const int bib = startList_->NumberAt(line);
        // A bib that stands on more than one line is added only once, because LastIndexOf answers
        // non-zero once the bib is already in the output.
        if (bib == 0 || out.LastIndexOf(bib) != 0)
            continue;
        const int place = GetPlace(bib);
        if (place >= 1 && place <= last)
            out.Add(bib);
    }
}

TQXList2<int> TQXManageSkicross::HeatBibs(int bib) {
    TQXList2<int> bibs;
    const int heat = GetHeatOf(bib);
    if (heat == 0)
        return bibs;
    for (int lane = 1; lane <= numberBySerie_; ++lane)
        if (const int other = GetBibAt(heat, lane); other != 0)
            bibs.Add(other);
    return bibs;
}

int TQXManageSkicross::GetBibOrderInHeat(int bib) {
    TQXList2<int> bibs = HeatBibs(bib);
    bibs.Sort();
    // The position is 1-based in ascending bib order: a heat of bibs 17, 4 and 9 sorts to 4, 9,
    // 17, so bib 9 gets 2.
    return bibs.LastIndexOf(bib);
}

int TQXManageSkicross::GetSeedOrderInHeat(int bib) {
    const TQXList2<int> bibs = HeatBibs(bib);
    TQXListRef<int, int> bySeed;
    // Each bib is paired with its seed, or NoSeed when the map lacks it, which puts unseeded bibs
    // after every seeded one; the bib's position after sorting is its colour index.
    for (int i = 1; i <= bibs.Count(); ++i) {
        const auto seed = seeds_.find(bibs.Get(i));
        bySeed.Add(bibs.Get(i), seed != seeds_.end() ? seed->second : NoSeed);
    }
    bySeed.Sort();
    return bySeed.IndexOf(bib);
}
