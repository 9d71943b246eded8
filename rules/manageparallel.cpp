#include "rules/manageparallel.h"

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "rules/startlisteditor.h"

#include <algorithm>
#include <string>

TQXManageParallel::TQXManageParallel() = default;

TQXManageParallel::~TQXManageParallel() = default;

// Capped at MaxLevel, with no lower bound.
void TQXManageParallel::SetLevel(int level) { level_ = std::min(level, MaxLevel); }

void TQXManageParallel::SetStartList(TQXDbStartList* startList, bool owned) {
    startList_.Reset(startList, owned);
}

void TQXManageParallel::SetRunTimeInfos(int run, TQXDbTimeInfos* timeInfos, bool owned) {
    if (run >= 1 && run <= MaxRun)
        runs_[run].Reset(timeInfos, owned);
}

void TQXManageParallel::LoadParameters() {
    TQXDbParameters* p = parameters_;
    // Lane 1 is red unless PARALLEL_TRACKS_COLOR is set; without parameters it stays red.
    lane1Red_ = !(p && p->ReadBoolRetry("PARALLEL_TRACKS_COLOR", false));
    // A ranked event has one run and no duels whatever its level, and the parameters below are not
    // read.
    if (IsRanked()) {
        level_ = 0;
        runNumber_ = 1;
        duelCount_ = 0;
        maxGapRun1_ = 0;
        return;
    }
    runNumber_ = p ? p->ReadIntegerRetry("PARALLEL_RUN_NUMBER", 0) : 0;
    maxGapRun1_ = p ? p->ReadIntegerRetry("PARALLEL_MAX_GAP_RUN_1", 0) : 0;
    // Level 1 is the final, with a second duel for the small final; from level 2 each level
    // doubles: level 3 gives 4 duels. A level of 0 or below leaves the count as it was.
    if (level_ == 1)
        duelCount_ = p && p->ReadBoolRetry("PARALLEL_SMALL_FINAL", false) ? 2 : 1;
    else if (level_ >= 2)
        duelCount_ = 1 << (level_ - 1);
}

TQXDbTimeInfos* TQXManageParallel::GetRunTimeInfos(int run) { return Table(run); }

TQXDbTimeInfos* TQXManageParallel::Table(int run) const {
    // A run outside 1..MaxRun gives null, which every reader below turns into 0.
    return run >= 1 && run <= MaxRun ? runs_[run].Get() : nullptr;
}

int TQXManageParallel::EditStartList() {
    // Two lanes per duel, so 4 duels give 8 lines; 0 when no duel count is known.
    return EditHeatStartListThrough(startList_.Get(), competitors_, 2,
                                    duelCount_ != 0 ? 2 * duelCount_ : 0);
}

TColor TQXManageParallel::GetLane1Color() {
    return lane1Red_ ? MakeColor(255, 0, 0) : MakeColor(0, 120, 255);
}

TColor TQXManageParallel::GetLane2Color() {
    return lane1Red_ ? MakeColor(0, 120, 255) : MakeColor(255, 0, 0);
}

int TQXManageParallel::GetDuelOf(int bib) {
    const int line = startList_ && bib != 0 ? startList_->LineOf(bib) : 0;
    return line > 0 ? (line - 1) / 2 + 1 : 0;
}

int TQXManageParallel::GetBibAt(int duel, int lane) {
    if (!startList_ || duel <= 0 || lane < 1 || lane > 2)
        return 0;
    return startList_->NumberAt(2 * duel - 2 + lane);
}

int TQXManageParallel::GetOpponent(int bib) {
    const int duel = bib != 0 ? GetDuelOf(bib) : 0;
    if (duel == 0)
        return 0;
    const int first = GetBibAt(duel, 1);
    // A bib in lane 1 gets lane 2's bib, which may be 0 for a duel without opponent; a bib in lane
    // 2 gets lane 1's.
    return first != bib ? first : GetBibAt(duel, 2);
}

int TQXManageParallel::GetStatus(int bib) {
    const TQXDbTimeInfos* run1 = Table(1);
    return run1 ? run1->StatusOf(bib) : 0;
}

// A run count above MaxCountedRun is capped there; a negative one gives 0.
int TQXManageParallel::CountedRuns() const { return std::clamp(runNumber_, 0, MaxCountedRun); }

TQXManageParallel::Totals TQXManageParallel::TimeTotals(int bib, int opponent, bool pairedOnly) {
    Totals totals;
    for (int run = 1; run <= CountedRuns(); ++run) {
        const int a = GetRunTime(bib, run);
        const int b = GetRunTime(opponent, run);
        // Paired, a run counts only when both have a time: run 1 at 30100 against 30500 and run 2
        // at 0 against 29900 give 30100 against 30500.
        if (pairedOnly && (a == 0 || b == 0))
            continue;
        totals.bib += a;
        totals.opponent += b;
    }
    return totals;
}

TQXManageParallel::Totals TQXManageParallel::Data1Totals(int bib, int opponent) {
    Totals totals;
    for (int run = 1; run <= CountedRuns(); ++run) {
        totals.bib += GetRunData1(bib, run);
        totals.opponent += GetRunData1(opponent, run);
    }
    return totals;
}

int TQXManageParallel::GetDuelResult(int bib) {
    // 1 for the winner, 2 for the loser, 0 when both are out or the totals are equal.
    if (bib == 0)
        return 0;
    if (IsRanked()) {
        // In a ranked event, the bib's rank once it is updated in the ranking.
        classification_->Update(bib);
        return classification_->RankOf(bib);
    }
    const int opponent = GetOpponent(bib);
    // A bib without an opponent goes through.
    if (opponent == 0)
        return 1;
    const bool bibOut = GetStatus(bib) > 0;
    const bool opponentOut = GetStatus(opponent) > 0;
    if (bibOut || opponentOut)
        return bibOut && opponentOut ? 0 : (opponentOut ? 1 : 2);
    Totals totals = TimeTotals(bib, opponent, true);
    // No run with both times: the first data field decides, the lower sum winning.
    if (totals.bib == 0 && totals.opponent == 0)
        totals = Data1Totals(bib, opponent);
    if (totals.bib < totals.opponent)
        return 1;
    if (totals.opponent < totals.bib)
        return 2;
    return 0;
}

int TQXManageParallel::GetDuelBibWithResult(int duel, int result) {
    if (duel == 0 || IsRanked())
        return 0;
    // Lanes in order, so lane 1 is returned when both lanes match.
    for (int lane = 1; lane <= 2; ++lane) {
        const int bib = GetBibAt(duel, lane);
        if (GetDuelResult(bib) == result)
            return bib;
    }
    return 0;
}

WideString TQXManageParallel::WinnerText() const {
    return GetMessageText("CommonParallel", "Winner", u"Vainqueur");
}

WideString TQXManageParallel::GapText(int gap) const {
    const TQXDbTimeInfos* run1 = Table(1);
    const AnsiString pattern =
        run1 ? RaceTimeFormatName(static_cast<unsigned>(std::max(run1->TimePrecision(), 0)),
                                  run1->TimeInSeconds())
             : RaceTimeFormatName(5, false);
    return platform::AnsiToWide(TrimLeftBlanksAnsi(FormatRaceTime(gap, pattern, true)));
}

WideString TQXManageParallel::GetResultText(int bib) {
    if (bib == 0)
        return WideString();
    const TQXDbTimeInfos* run1 = Table(1);
    if (IsRanked()) {
        classification_->Update(bib);
        const int rank = classification_->RankOf(bib);
        if (rank == 0) {
            const int status = GetStatus(bib);
            return status > 0 && run1 ? run1->StatusText(status) : WideString();
        }
        // The gap to the time at position 1: rank 3 at 61500 against 61000 reads "+", the
        // formatted 500 and " (3)"; a gap below 1 shows the rank alone.
        const int gap = classification_->GetTime(bib) - classification_->GetTimeAt(1);
        if (gap < 1)
            return u"(" + DecimalWide(rank) + u")";
        return u"+" + GapText(gap) + u" (" + DecimalWide(rank) + u")";
    }
    const int opponent = GetOpponent(bib);
    if (opponent == 0)
        return WinnerText();
    const int bibStatus = GetStatus(bib);
    const bool opponentOut = GetStatus(opponent) > 0;
    // Both out shows nothing, an opponent out makes the bib the winner, and a bib out shows its
    // run 1 status text.
    if (bibStatus > 0 && opponentOut)
        return WideString();
    if (opponentOut)
        return WinnerText();
    if (bibStatus > 0)
        return run1 ? run1->StatusText(bibStatus) : WideString();
    // The same totals as GetDuelResult, so the text agrees with the result.
    Totals totals = TimeTotals(bib, opponent, true);
    if (totals.bib == 0 && totals.opponent == 0)
        totals = Data1Totals(bib, opponent);
    if (totals.bib < totals.opponent)
        return WinnerText();
    if (totals.opponent < totals.bib)
        return u"+" + GapText(totals.bib - totals.opponent);
    return WideString();
}

int TQXManageParallel::GetRunData1(int bib, int run) {
    // 0 in a ranked event; the other run readers below do not check this.
    if (IsRanked())
        return 0;
    const TQXDbTimeInfos* table = bib != 0 ? Table(run) : nullptr;
    return table ? table->DataOf(bib, 1) : 0;
}

int TQXManageParallel::GetRunTime(int bib, int run) {
    const TQXDbTimeInfos* table = bib != 0 ? Table(run) : nullptr;
    return table ? table->TimeOf(bib) : 0;
}

int TQXManageParallel::GetRunData2(int bib, int run) {
    const TQXDbTimeInfos* table = bib != 0 ? Table(run) : nullptr;
    return table ? table->DataOf(bib, 2) : 0;
}

int TQXManageParallel::GetRunInter(int bib, int run, int n) {
    const TQXDbTimeInfos* table = bib != 0 ? Table(run) : nullptr;
    return table ? table->InterOf(bib, n) : 0;
}

int TQXManageParallel::GetRunSpeed(int bib, int run, int n) {
    const TQXDbTimeInfos* table = bib != 0 ? Table(run) : nullptr;
    return table ? table->SpeedOf(bib, n) : 0;
}

int TQXManageParallel::GetGap(int bib) {
    if (bib == 0 || IsRanked())
        return 0;
    const int opponent = GetOpponent(bib);
    if (opponent == 0 || GetStatus(bib) > 0 || GetStatus(opponent) > 0)
        return 0;
    // All counted runs, paired or not; the gap is how far the bib's sum exceeds the opponent's.
    Totals totals = TimeTotals(bib, opponent, false);
    if (totals.opponent < totals.bib)
        return totals.bib - totals.opponent;
    // A bib ahead or level gives 0; only a bib with no time at all goes on to the first data
    // field, added to both sums.
    if (totals.bib != 0)
        return 0;
    const Totals data = Data1Totals(bib, opponent);
    totals.bib += data.bib;
    totals.opponent += data.opponent;
    return totals.bib > totals.opponent ? totals.bib - totals.opponent : 0;
}

int TQXManageParallel::GetTotalTime(int bib, int runs) {
    if (bib == 0)
        return 0;
    // The runs that the duel's result counts: a run count above them would
    // read runs without a table, and every total would be 0.
    int total = 0;
    for (int run = 1; run <= std::min(runs, MaxCountedRun); ++run) {
        const int time = GetRunTime(bib, run);
        // A run without a time makes the total 0: 30100 and 29800 give 59900, and a missing run 2
        // gives 0.
        if (time == 0)
            return 0;
        total += time;
    }
    return total;
}

void TQXManageParallel::SetBibAt(int duel, int lane, int bib) {
    if (!startList_ || duel <= 0 || lane < 1 || lane > 2)
        return;
    const int line = 2 * duel - 2 + lane;
    try {
        TQXDbTransactionGuard guard;
        guard.Begin(startList_.Get());
        while (startList_->Count() < line)
            startList_->Add(0, 0);
        startList_->SetNumber(line, bib);
        guard.Commit();
    } catch (const TQXDbException&) {
        // The guard rolled the table back; memory took the lines written
        // before the failure, so it is read again.
        startList_->Load();
    }
}

void TQXManageParallel::SwapLanes(int duel) {
    if (!startList_ || duel <= 0)
        return;
    try {
        startList_->Exchange(2 * duel - 1, 2 * duel);
    } catch (const TQXDbException&) {
        // The list stays as it was.
    }
}

void TQXManageParallel::GetWinners(TQXList2<int>& out) {
    out.Clear();
    if (IsRanked() || !startList_)
        return;
    for (int line = 1; line <= startList_->Count(); ++line) {
        const int bib = startList_->NumberAt(line);
        // Each bib once, in list order; a bib alone in its duel counts as a winner.
        if (bib != 0 && out.LastIndexOf(bib) == 0 && GetDuelResult(bib) == 1)
            out.Add(bib);
    }
}
