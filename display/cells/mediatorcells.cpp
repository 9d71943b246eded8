/*
 * Turns one cell request of the display (a list kind, the zone's content code and a grid row) into
 * the text to paint, and sometimes sets the canvas's font or brush or draws a flag picture
 * instead. GetGridCellText looks up the zone's code and passes it to GetZoneCellText. That method
 * sends the parallel and skicross knock-out layouts to KnockoutCell; otherwise RowBib maps the row
 * to a bib, CompetitorCell answers the competitor fields, and RankingCell picks the time, speed or
 * common ranking cell. Loaded flag pictures are kept in flags_ until the flag cache hook installed
 * by the constructor clears them. A filter that RowBib applies stays applied while the rest of the
 * cell is worked out.
 */
#include "display/cells/mediatorcells.h"

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dbcompetitors.h"
#include "event/dbtimeinfos.h"
#include "event/parameters.h"
#include "rules/eventtimeclassification.h"
#include "rules/externqualifclassification.h"
#include "rules/heatclassification.h"
#include "rules/manageparallel.h"
#include "rules/manageskicross.h"

#include <algorithm>
#include <cstdint>
#include <string>

using platform::TCanvas;
using platform::TRect;

namespace {

// Whole seconds, for the codes that show times without decimals.
const AnsiString SecondsPattern = "HHMMSS";

// Heat results and the status codes of the time infos.
constexpr int FirstHeatResultCode = 901;
// Codes 901 to 909 are the per-heat results; code - 900 gives the heat number, 1 to 9.
constexpr int LastHeatResultCode = 909;
// The discipline in which every competitor counts as ranked and the heat
// results show the heat's status.
constexpr int DisciplineRankingAll = 41;

// The status words of the time infos ("DNS", "DNF", "DSQ", "DIC", not
// translated); empty for a valid competitor.
WideString StatusText(const TDbTimeInfos* timeInfos, int status) {
    // Status 0 and any value past StatusDic give no text, so a valid competitor's cell stays
    // empty.
    if (!timeInfos || status < 1 || status > TDbTimeInfos::StatusDic)
        return {};
    TQXDbCustomTimeInfos::TQXCodeTexts texts;
    // The words come from the status field's value list; a status missing from that list also
    // gives an empty text.
    timeInfos->FieldValueList(TQXDbTimeInfos::FieldStatus, texts);
    const auto found = texts.find(status);
    return found == texts.end() ? WideString() : found->second;
}

// "-" or "+" before a text, nothing when the text is empty.
WideString Signed(const char16_t* sign, const WideString& text) {
    // For example "-" and "0:01.50" give "-0:01.50".
    return text.empty() ? WideString() : sign + text;
}

// In brackets with a sign, nothing when the text is empty.
WideString Bracketed(const char16_t* sign, const WideString& text) {
    return text.empty() ? WideString() : u"(" + WideString(sign) + text + u")";
}

// The negation is done in 64 bits, so INT32_MIN becomes 2147483648, which saturates to INT32_MAX
// instead of overflowing.
int Absolute(int value) { return SaturateToInt32(value < 0 ? -int64_t{value} : int64_t{value}); }

// These codes, plus 901 to 909, are the ones RankingCell sends to the time or speed ranking cells;
// every other code goes to CommonRankingCell.
bool IsTimeRankingCode(int code) {
    switch (code) {
    case 102:
    case 141:
    case 103:
    case 142:
    case 104:
    case 121:
    case 122:
    case 131:
        return true;
    default:
        return code >= FirstHeatResultCode && code <= LastHeatResultCode;
    }
}

} // namespace

WideString FormatCellTime(int value, const AnsiString& pattern) {
    // Leading blanks left by FormatRaceTime are trimmed before the text is widened.
    return platform::AnsiToWide(TrimLeftBlanksAnsi(FormatRaceTime(value, pattern, true)));
}

// Accepts 1 to 8 ASCII letters or digits, so "FRA" passes while "../x", "a.b" or any non-ASCII
// code is rejected before NationCell builds a file name from it.
bool IsFlagCode(const WideString& code) {
    if (code.empty() || code.size() > 8)
        return false;
    for (const char16_t c : code)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

// ------------------------------------------------------------ life

TMediatorCells::TMediatorCells() : TMediatorCells(nullptr) {}

TMediatorCells::TMediatorCells(TMediator& mediator) : TMediatorCells(&mediator) {}

TMediatorCells::TMediatorCells(TMediator* mediator) : mediator_(mediator) {
    // The hook that clears this object's flag cache replaces the current one, which is kept so
    // that the destructor can put it back.
    previousHook_ = SetFlagCacheHook([this] { ClearFlagCache(); });
}

// Puts back the hook that was in place before this object was built.
TMediatorCells::~TMediatorCells() { SetFlagCacheHook(std::move(previousHook_)); }

// ------------------------------------------------------------ entry points

WideString TMediatorCells::GetGridCellText(int kind, int zone, int row, const TRect& rect,
                                           TCanvas& canvas) {
    if (!Mediator().IsEventLoaded())
        return {};
    // The zone's content code decides what the cell shows.
    return GetZoneCellText(kind, Mediator().GetZoneContent(kind, zone), row, rect, canvas);
}

WideString TMediatorCells::GetZoneCellText(int kind, int code, int row, const TRect& rect,
                                           TCanvas& canvas) {
    TMediator& m = Mediator();
    // Code 0 is an empty zone.
    if (!m.IsEventLoaded() || code == 0)
        return {};
    // In parallel mode only the ranking grid has cells; every other kind shows nothing.
    if (m.IsParallelMode())
        return kind == TMediator::GridRanking ? KnockoutCell(kind, code, row, rect, canvas)
                                              : WideString();
    const bool qualification = kind == TMediator::GridStartList || kind == GridQualification;
    // In skicross mode the start list and qualification grids follow the normal path; every other
    // kind uses the knock-out layout.
    if (m.IsSkicrossMode() && !qualification)
        return KnockoutCell(kind, code, row, rect, canvas);

    bool answered = false;
    WideString text;
    // RowBib can answer the cell itself (a filter's title row); its text is then final.
    const int bib = RowBib(kind, code, row, canvas, answered, text);
    if (answered)
        return text;
    if (bib == 0)
        return {};
    // CompetitorCell answers the number field and the codes 1 to 99.
    if (CompetitorCell(bib, code, rect, canvas, text))
        return text;
    // A code below 100 that no competitor field answered stays empty.
    if (code < 100)
        return {};
    if (m.IsSkicrossMode()) {
        // The qualification start list shows the qualification times.
        TExternQualifClassification* qualif = m.GetQualifRanking();
        if (code == 101 && qualif)
            return TimeText(qualif->GetQualifTime(bib));
        return {};
    }
    return RankingCell(kind, code, bib, canvas);
}

// ------------------------------------------------------------ rows

int TMediatorCells::PagedPosition(int row) const {
    // A row or page before the first has no competitor.
    if (row < 1 || Mediator().GetCurrentPage() < 1)
        return 0;
    // Computed in 64 bits; for example page 3 of 25 lines and row 4 give position 54. Positions
    // past INT32_MAX give 0.
    const int64_t pos =
        int64_t{Mediator().GetCurrentPage() - 1} * Mediator().GetLinesPerPage() + row;
    return pos >= 1 && pos <= INT32_MAX ? static_cast<int>(pos) : 0;
}

int TMediatorCells::RowBib(int kind, int code, int row, TCanvas& canvas, bool& answered,
                           WideString& text) {
    TMediator& m = Mediator();
    // The live lists are counted in the grid's own rows: the finished list
    // from the top, the running and at-start lists from the bottom row up.
    const auto listEntry = [](const TQXList2<int>& list, int index) {
        // An index outside the list gives 0, which means no competitor.
        return index >= 1 && index <= list.Count() ? list.Get(index) : 0;
    };
    switch (kind) {
    case TMediator::GridRanking: {
        const int pos = PagedPosition(row);
        TQXClassification* ranking = m.GetRanking();
        if (pos == 0 || !ranking)
            return 0;
        const TQXList2<TQXCompetitorsFilter*>& filters = m.GetFilters();
        // With fewer than two filters the position maps straight to the ranking's item.
        if (filters.Count() < 2)
            return ranking->Item(pos);
        // One group per filter, each led by a title row; the group's filter
        // stays applied while the cell is worked out, so that ranks and gaps
        // are those within the group.
        const std::vector<int>& counts = m.GetFilterGroupCounts();
        // Each group takes its count plus one title row. With counts {3, 5}: position 1 is group
        // 1's title, 2 to 4 are its items 1 to 3, position 5 is group 2's title (base 4), and
        // position 6 gives Item(6 - 1 - 4) = Item(1) under group 2's filter.
        int base = 0;
        for (int i = 1; i <= filters.Count(); ++i) {
            const int n = counts[static_cast<size_t>(i - 1)];
            if (pos <= base + n + 1) {
                m.ApplyFilter(filters.Get(i));
                if (pos - base == 1) {
                    answered = true;
                    if (code == FilterTitleCode) {
                        canvas.Font.SetStyle(canvas.Font.Style() | platform::fsBold);
                        canvas.Font.SetSize(canvas.Font.Size() + 2);
                        text = m.GetFilterTitle();
                    } else {
                        // Columns other than the title's are empty on a title row, and the filter
                        // is cleared again.
                        m.ApplyFilter(nullptr);
                    }
                    return 0;
                }
                return ranking->Item(pos - 1 - base);
            }
            base += n + 1;
        }
        // A position past every group has no competitor and leaves no filter applied.
        m.ApplyFilter(nullptr);
        return 0;
    }
    case TMediator::GridLastFinished:
        return listEntry(m.GetFinishedList(), row);
    case TMediator::GridRunning:
        // Counted from the bottom: with 6 running rows, row 6 is list entry 1 and row 1 is entry
        // 6.
        return row >= 1 ? listEntry(m.GetRunningList(), m.GetRunningRows() - row + 1) : 0;
    case TMediator::GridAtStart:
        return row >= 1 ? listEntry(m.GetAtStartList(), m.GetAtStartRows() - row + 1) : 0;
    case TMediator::GridStartList: {
        const int pos = PagedPosition(row);
        // In skicross mode the qualification start list is used when it exists.
        TQXDbStartList* list = m.IsSkicrossMode() && m.GetQualifStartList() ? m.GetQualifStartList()
                                                                            : m.GetStartList();
        return pos != 0 && list ? list->NumberAt(pos) : 0;
    }
    default:
        // Kind 10 has no defined competitor.
        return 0;
    }
}

// ------------------------------------------------------------ competitor

bool TMediatorCells::CompetitorCell(int bib, int code, const TRect& rect, TCanvas& canvas,
                                    WideString& text) {
    TQXDbCompetitors* table = Mediator().GetCompetitorTable();
    // Without a competitor table the field codes are still answered (empty), so they never fall
    // through to the ranking codes.
    if (!table)
        return code >= 1 && code <= 99;
    // The number field is checked before the 1 to 99 range, so it is answered whatever its code.
    // The searched bib gets its own background.
    if (code == table->NumberField()) {
        if (bib == Mediator().GetSearchedBib())
            canvas.Brush.Color = SearchedBibBrush;
        text = DecimalWide(bib);
        return true;
    }
    if (code < 1 || code > 99)
        return false;
    const int key = table->FindByNumber(bib);
    // A bib with no competitor record gives an answered, empty cell.
    if (key == 0)
        return true;
    text = table->FieldDisplayText(key, code);
    // NationCell may draw a flag in place of the nation's text.
    if (code == cfNation)
        text = NationCell(text, rect, canvas);
    return true;
}

WideString TMediatorCells::NationCell(const WideString& nation, const TRect& rect,
                                      TCanvas& canvas) {
    const WideString& folder = Mediator().GetFlagsDirectory();
    // A code that is not a plain nation code never reaches a file path.
    if (nation.empty() || folder.empty() || !IsFlagCode(nation))
        return nation;
    // The picture is four fifths of the row's height and one and a half times as wide: a 30-pixel
    // row gives h = 24 and w = 36, and the bitmap is stretched to 34 x 22 (even sizes minus 2).
    const int h = 4 * (rect.bottom - rect.top) / 5;
    const int w = h * 300 / 200;

    auto entry = flags_.find(nation);
    if (entry == flags_.end()) {
        // The entry is added with an empty picture before loading, so a file that fails to load is
        // not tried again until the cache is cleared.
        entry = flags_.emplace(nation, SmartPtr<TQXBitmap>()).first;
        SmartPtr<TQXBitmap> picture(new TQXBitmap);
        if (LoadPictureToBitmap(picture.get(), folder + nation + u".bmp")) {
            StretchBitmap(picture.get(), (w & ~1) - 2, (h & ~1) - 2);
            // The frame mixes the cell's background at first load with grey; the cached picture
            // keeps that frame afterwards.
            AddBitmapFrame(picture.get(), MixColors(canvas.Brush.Color, MakeColor(160, 160, 164)));
            entry->second = picture;
        }
    }
    TQXBitmap* picture = entry->second.get();
    if (!picture || picture->Empty())
        return nation;

    // The cell is filled with the current brush, then the picture is centred in a w x h box; Break
    // is returned instead of the nation text.
    canvas.FillRect(rect);
    const int cx = rect.left + (rect.right - rect.left) / 2;
    const int cy = rect.top + (rect.bottom - rect.top) / 2;
    canvas.StretchDraw(platform::Rect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2), *picture);
    return Break;
}

// ------------------------------------------------------------ rankings

WideString TMediatorCells::RankingCell(int kind, int code, int bib, TCanvas& canvas) {
    // On the start list, code 101 is the bib's line in the start list rather than a rank.
    if (code == 101 && kind == TMediator::GridStartList) {
        TQXDbStartList* list = Mediator().GetStartList();
        const int line = list ? list->LineOf(bib) : 0;
        return line != 0 ? DecimalWide(line) : WideString();
    }
    TQXClassification* ranking = Mediator().GetRanking();
    if (!ranking)
        return {};
    if (code == 101) {
        const int rank = ranking->RankOf(bib);
        return rank != 0 ? DecimalWide(rank) : WideString();
    }
    // Time-ranking codes go to the time or speed cell; a ranking that is neither falls through to
    // the common cells.
    if (IsTimeRankingCode(code)) {
        if (ranking->IsTimeRanking())
            return TimeRankingCell(kind, code, bib, *ranking, canvas);
        if (ranking->IsSpeedRanking())
            return SpeedRankingCell(kind, code, bib, *ranking);
    }
    return CommonRankingCell(kind, code, bib, *ranking, canvas);
}

WideString TMediatorCells::TimeRankingCell(int kind, int code, int bib, TQXClassification& ranking,
                                           TCanvas& canvas) {
    TMediator& m = Mediator();
    TParameters& context = *GetParameters();
    TDbTimeInfos* timeInfos = m.GetTimeInfos();
    // A time of 0 means no time.
    const int t = ranking.GetTime(bib);

    switch (code) {
    case 102:
    case 141: {
        // Whether the bib is ranked is judged in the heat ranking when one exists, ignoring any
        // filter.
        TQXClassification* ranks = m.GetHeatRanking() ? m.GetHeatRanking() : &ranking;
        const bool ranked =
            ranks->IndexOfUnfiltered(bib) != 0 || context.GetDiscipline() == DisciplineRankingAll;
        if (ranked && t != 0) {
            // On the running list the time is green when the leader's time is at least as long,
            // red otherwise.
            if (kind == TMediator::GridRunning)
                canvas.Font.SetColor(ranking.GetTimeAt(1) >= t ? Green : LightRed);
            WideString text = FormatCellTime(t, code == 141 ? SecondsPattern : TimePattern());
            if (kind == TMediator::GridStartList) {
                const int rank = ranking.RankOf(bib);
                if (rank != 0)
                    text += u" (" + DecimalWide(rank) + u")";
            }
            return text;
        }
        // A status is shown as it is; the running time never replaces it.
        const WideString status = StatusText(timeInfos, timeInfos ? timeInfos->StatusOf(bib) : 0);
        if (!status.empty())
            return status;
        if (kind != TMediator::GridRunning)
            return {};
        const int start = m.GetStartTime(bib);
        // A running time needs the bib's start time and a synchronized race clock.
        if (start == 0 || !m.GetRaceClock().IsSynchronized())
            return {};
        // Now plus the previous heats' time minus the start, in 64 bits then saturated; now
        // 3600000, previous 0 and start 3540000 give 60000.
        const int running = SaturateToInt32(int64_t{m.GetRaceClock().NowMs()} +
                                            ranking.GetPreviousHeatsTime(bib) - start);
        const AnsiString pattern =
            code == 141 ? SecondsPattern
                        : RaceTimeFormatNamePadded(
                              static_cast<unsigned>(std::max(0, context.GetTimeAccuracy())), false);
        return FormatCellTime(running, pattern);
    }
    case 103:
    case 142:
        return GapCell(kind, code, bib, ranking, canvas);
    case 104:
        // The penalty shows only for a ranked bib with a time.
        if (ranking.IndexOfUnfiltered(bib) == 0 || t == 0 || !timeInfos)
            return {};
        return TimeText(timeInfos->PenaltyOf(bib));
    case 121:
        return timeInfos ? TimeText(timeInfos->TimeOf(bib)) : WideString();
    case 122:
        return timeInfos ? platform::AnsiToWide(timeInfos->GetShotsText(bib)) : WideString();
    case 131:
        // A medal shows only for a ranked bib with a time.
        if (ranking.IndexOfUnfiltered(bib) == 0 || t == 0)
            return {};
        return MedalCell(t);
    default: {
        // 900 + n: the result of the n-th counted heat.
        auto* event = dynamic_cast<TEventTimeClassification*>(&ranking);
        if (!event)
            return {};
        const int n = code - 900;
        // In this discipline a heat's status replaces its time.
        if (context.GetDiscipline() == DisciplineRankingAll) {
            const WideString status = StatusText(m.GetTimeInfos(), event->GetHeatStatus(n, bib));
            if (!status.empty())
                return status;
        }
        return TimeText(event->GetHeatTime(n, bib));
    }
    }
}

WideString TMediatorCells::GapCell(int kind, int code, int bib, TQXClassification& ranking,
                                   TCanvas& canvas) {
    TMediator& m = Mediator();
    const AnsiString pattern = code == 142 ? SecondsPattern : TimePattern();
    const int t = ranking.GetTime(bib);
    // IndexOf is the position under the current filter.
    const int position = ranking.IndexOf(bib);

    if (position != 0 && t != 0) {
        // The leader's advance: leader 60000 and second 61500 give "-" followed by 1500 formatted.
        if (kind == TMediator::GridRunning && position == 1) {
            // The leader shows its advance on the second.
            canvas.Font.SetColor(Green);
            if (ranking.Count() < 2)
                return {};
            return Signed(u"-", FormatCellTime(ranking.GetTimeAt(2) - t, pattern));
        }
        if (kind == TMediator::GridRunning)
            canvas.Font.SetColor(LightRed);
        const int gap = t - ranking.GetTimeAt(1);
        // A time better than the first one's gives no gap.
        if (gap < 0)
            return {};
        return Signed(u"+", FormatCellTime(gap, pattern));
    }

    // Without a finishing time, the gap is taken at the last intermediate both have passed,
    // starting from the previous heats' times. Leader at 20000 and 41000, bib at 20500 and none:
    // 20500 - 20000 gives a red "(+...)".
    if (kind == TMediator::GridRunning || kind == TMediator::GridAtStart) {
        // On course: the gap at the last intermediate both have passed.
        const int leader = ranking.Item(1);
        TDbTimeInfos* timeInfos = m.GetTimeInfos();
        if (leader == 0 || !timeInfos)
            return {};
        int lv = ranking.GetPreviousHeatsTime(leader);
        int bv = ranking.GetPreviousHeatsTime(bib);
        for (int n = 1; n <= m.GetInterCount(); ++n) {
            const int a = timeInfos->InterOf(leader, n);
            const int b = timeInfos->InterOf(bib, n);
            if (a == 0 || b == 0)
                break;
            lv = a;
            bv = b;
        }
        // The difference is taken in 64 bits and saturated when formatted.
        const int64_t d = int64_t{bv} - lv;
        if (d < 0) {
            canvas.Font.SetColor(Green);
            return Bracketed(u"-", FormatCellTime(SaturateToInt32(-d), pattern));
        }
        if (d > 0) {
            canvas.Font.SetColor(LightRed);
            return Bracketed(u"+", FormatCellTime(SaturateToInt32(d), pattern));
        }
        return {};
    }

    // Elsewhere only a heat classification's gap worked out from an intermediate is shown, in
    // brackets with its sign.
    auto* heat = dynamic_cast<THeatClassification*>(&ranking);
    if (!heat)
        return {};
    bool byInter = false;
    const int gap = heat->GetGap(bib, byInter);
    if (!byInter || gap == 0)
        return {};
    return Bracketed(gap > 0 ? u"+" : u"-", FormatCellTime(Absolute(gap), pattern));
}

WideString TMediatorCells::MedalCell(int time) {
    // Reads come from the event's parameters; no parameters or a base time of 0 give no medal.
    TQXDbParameters* online = Mediator().GetEventParameters();
    const int base = GetParameters()->GetEsfBaseTime(Mediator().GetHeat());
    if (!online || base == 0)
        return {};
    // A medal's limit is the base time plus its points in hundredths of a
    // percent; the first medal whose limit the time is within.
    for (int i = 1; i <= 10; ++i) {
        const AnsiString number = std::to_string(i);
        const WideString name = online->ReadWideStringRetry("MEDALS" + number);
        if (name.empty())
            continue;
        const int points = online->ReadIntegerRetry("POINTS" + number, 0);
        if (points == 0)
            continue;
        // With base 100000 and 1500 points: 100000 x (15 + 100) x 0.01 = 115000, so a time of at
        // most 115000 earns that medal.
        const int limit = RoundToInt(base * (points * 0.01 + 100) * 0.01);
        if (limit >= time)
            return name;
    }
    return {};
}

WideString TMediatorCells::SpeedRankingCell(int kind, int code, int bib,
                                            TQXClassification& ranking) {
    TDbTimeInfos* timeInfos = Mediator().GetTimeInfos();
    const int speed = ranking.GetSpeed(bib);
    switch (code) {
    case 102: {
        // A speed with its rank on the start list, as for times.
        if (ranking.IndexOfUnfiltered(bib) != 0 && speed != 0) {
            WideString text = SpeedText(speed);
            const int rank = ranking.RankOf(bib);
            if (kind == TMediator::GridStartList && rank != 0)
                text += u" (" + DecimalWide(rank) + u")";
            return text;
        }
        // Statuses 1 to 3 get a translated word, with the French text as fallback.
        switch (timeInfos ? timeInfos->StatusOf(bib) : 0) {
        case 1:
            return GetCommonMessageText(663, u"Absent");
        case 2:
            return GetCommonMessageText(665, u"Abandon");
        case 3:
            return GetCommonMessageText(667, u"Disqualifié");
        default:
            return {};
        }
    }
    case 103:
        if (ranking.IndexOf(bib) == 0 || speed == 0)
            return {};
        // The gap is the fastest speed minus this one, shown with "-".
        return Signed(u"-", SpeedText(ranking.GetSpeedAt(1) - speed));
    case 104:
        return timeInfos ? SpeedText(timeInfos->PenaltyOf(bib)) : WideString();
    default:
        // Heat results are shown only for an event speed classification.
        if (code >= FirstHeatResultCode && code <= LastHeatResultCode) {
            if (auto* event = dynamic_cast<TEventSpeedClassification*>(&ranking))
                return SpeedText(event->GetHeatSpeed(code - 900, bib));
        }
        return {};
    }
}

WideString TMediatorCells::CommonRankingCell(int kind, int code, int bib,
                                             TQXClassification& ranking, TCanvas& canvas) {
    TMediator& m = Mediator();
    TDbTimeInfos* timeInfos = m.GetTimeInfos();
    const int inters = m.GetInterCount();
    const bool running = kind == TMediator::GridRunning;

    // Category and sex ranks are drawn two points smaller and need no time infos.
    if (code == 161 || code == 162) {
        canvas.Font.SetSize(canvas.Font.Size() - 2);
        const int rank = code == 161 ? m.GetCategoryRank(bib) : m.GetSexRank(bib);
        return rank != 0 ? DecimalWide(rank) : WideString();
    }
    if (!timeInfos)
        return {};

    // Intermediate n plus the previous heats' time. On the running list it is coloured against the
    // leader's value at the same intermediate; when the leader has none, the colour stays.
    if (code > 200 && code <= 200 + inters) {
        const int n = code - 200;
        const int inter = timeInfos->InterOf(bib, n);
        if (inter == 0)
            return {};
        const int v = SaturateToInt32(int64_t{inter} + ranking.GetPreviousHeatsTime(bib));
        if (running) {
            const int leader = ranking.Item(1);
            const int lv = leader ? SaturateToInt32(int64_t{ranking.GetPreviousHeatsTime(leader)} +
                                                    timeInfos->InterOf(leader, n))
                                  : 0;
            if (leader != 0 && lv != 0)
                canvas.Font.SetColor(v <= lv ? Green : LightRed);
        }
        return TimeText(v);
    }

    // Sector codes run from 401 to 400 + inters + 1; with 2 intermediates, 403 runs from
    // intermediate 2 to the finish.
    if (code > 400 && code <= 400 + inters + 1) {
        const int n = code - 400;
        // The time of sector n: from intermediate n - 1 (the start for the
        // first) to intermediate n (the finish for the last).
        const auto sector = [&](int who) {
            const int end = n == inters + 1 ? timeInfos->TimeOf(who) : timeInfos->InterOf(who, n);
            if (end == 0)
                return 0;
            if (n == 1)
                return end;
            const int begin = timeInfos->InterOf(who, n - 1);
            // A missing start of the sector gives 0, and the cell stays empty.
            return begin == 0 ? 0 : SaturateToInt32(int64_t{end} - begin);
        };
        const int v = sector(bib);
        if (v == 0)
            return {};
        if (running) {
            const int leader = ranking.Item(1);
            const int lv = leader ? sector(leader) : 0;
            if (lv != 0)
                canvas.Font.SetColor(v <= lv ? Green : LightRed);
        }
        return TimeText(v);
    }

    // The speed measured at intermediate code - 600.
    if (code > 600 && code <= 600 + inters)
        return SpeedText(timeInfos->SpeedOf(bib, code - 600));
    return {};
}

// ------------------------------------------------------------ knock-out

WideString TMediatorCells::KnockoutCell(int kind, int code, int row, const TRect& rect,
                                        TCanvas& canvas) {
    (void)kind;
    TMediator& m = Mediator();
    TQXManageParallel* parallel = m.IsParallelMode() ? m.GetParallelManager() : nullptr;
    TQXManageSkicross* skicross = m.IsSkicrossMode() ? m.GetSkicrossManager() : nullptr;
    if (!parallel && !skicross)
        return {};
    const int pos = PagedPosition(row);
    if (pos == 0)
        return {};

    // Blocks of a title row, the competitors and an empty row.
    const int per = parallel ? parallel->GetLaneCount() : skicross->GetNumberBySerie();
    const int blocks = parallel ? parallel->GetDuelCount() : skicross->GetHeatCount();
    // A negative count gives no cell; otherwise per + 2 is at least 2.
    if (per < 0)
        return {};
    // With per = 4 a block takes 6 rows: position 1 is block 1's title, positions 2 to 5 are
    // places 1 to 4, position 6 is the empty row (place 5) and position 7 is block 2's title.
    const int block = (pos - 1) / (per + 2) + 1;
    const int place = (pos - 1) % (per + 2);
    if (block > blocks)
        return {};

    if (place == 0) {
        // The title row's colours are inverted in every column, but only the widest zone's column
        // gets the text.
        canvas.Font.SetColor(InvertColor(canvas.Font.Color()));
        canvas.Brush.Color = InvertColor(canvas.Brush.Color);
        if (code != m.GetWidestZoneContent())
            return {};
        // In the last heat, block 1 is the final and block 2 the small final.
        const bool lastHeat = m.GetHeat() == GetParameters()->GetHeatNumber();
        if (lastHeat && block == 1)
            return GetMessageText("CommonParallel", "Final", u"Finale");
        if (lastHeat && block == 2)
            return GetMessageText("CommonParallel", "SmallFinal", u"Petite Finale");
        return GetMessageText("CommonParallel", "Serie", u"Série") + u" " + DecimalWide(block);
    }

    // The row after the competitors (place > per) has no bib.
    const int bib = place > per ? 0
                    : parallel  ? parallel->GetBibAt(block, place)
                                : skicross->GetBibAt(block, place);
    if (bib == 0)
        return {};
    WideString text;
    if (CompetitorCell(bib, code, rect, canvas, text))
        return text;
    if (code < 100)
        return {};
    if (parallel)
        return ParallelCell(code, bib, canvas);
    if (code != 101)
        return {};
    // The qualifying places of the heat, its better half, in green.
    const int placeInHeat = skicross->GetPlace(bib);
    // With 4 per heat, places 1 and 2 are green.
    if (placeInHeat > 0 && placeInHeat <= per / 2)
        canvas.Font.SetColor(Green);
    return skicross->GetResultText(bib);
}

// Each run has its own codes: 120 + run is the time, 130 + run and 190 + run the two data values,
// 200 + 10 x run + j intermediate j, and 400 + 10 x run + s sector s. For run 2, 222 is its
// intermediate 2 and 423 its sector 3.
WideString TMediatorCells::ParallelCell(int code, int bib, TCanvas& canvas) {
    TQXManageParallel& manager = *Mediator().GetParallelManager();
    if (code == 101) {
        if (manager.GetDuelResult(bib) == 1)
            canvas.Font.SetColor(Green);
        return manager.GetResultText(bib);
    }
    // Runs are tried in order, and the first match answers the code.
    for (int run = 1; run <= TQXManageParallel::MaxCountedRun; ++run) {
        if (code == 120 + run)
            return TimeText(manager.GetRunTime(bib, run));
        if (code == 130 + run) {
            const int v = manager.GetRunData1(bib, run);
            return v != 0 ? Signed(u"+", TimeText(v)) : WideString();
        }
        if (code == 190 + run) {
            const int v = manager.GetRunData2(bib, run);
            if (v == 0)
                return {};
            return Signed(v < 0 ? u"-" : u"+", TimeText(Absolute(v)));
        }
        const int j = code - 200 - 10 * run;
        if (j >= 1 && j <= 9)
            return TimeText(manager.GetRunInter(bib, run, j));
        const int sector = code - 400 - 10 * run;
        if (sector >= 1 && sector <= 9) {
            int previous = 0;
            // A sector after the first needs the previous intermediate; without it the cell is
            // empty.
            if (sector > 1) {
                previous = manager.GetRunInter(bib, run, sector - 1);
                if (previous == 0)
                    return {};
            }
            // The last sector, one past the number of intermediates, ends at the run's time.
            const int t = sector == GetParameters()->GetInterNumber() + 1
                              ? manager.GetRunTime(bib, run)
                              : manager.GetRunInter(bib, run, sector);
            if (t == 0)
                return {};
            return TimeText(SaturateToInt32(int64_t{t} - previous));
        }
    }
    return {};
}

// ------------------------------------------------------------ texts

AnsiString TMediatorCells::TimePattern() const {
    // A negative accuracy is taken as 0 before the cast to unsigned.
    return RaceTimeFormatName(
        static_cast<unsigned>(std::max(0, GetParameters()->GetTimeAccuracy())), false);
}

WideString TMediatorCells::TimeText(int value) const {
    return FormatCellTime(value, TimePattern());
}

WideString TMediatorCells::SpeedText(int value) const {
    // Speeds are written by FormatSecondsText with the event's speed accuracy.
    return platform::AnsiToWide(FormatSecondsText(value, GetParameters()->GetSpeedAccuracy()));
}
