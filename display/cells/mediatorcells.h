#pragma once
// TMediatorCells: the text of every data cell of a grid module, read from the
// mediator's state. It finds the competitor of the row (a page of the
// ranking, a filter group, the start list, the running, finished or at-start
// list counted as the grid shows it, or a knock-out round's block), then
// turns the column's content code into text: a competitor field, a rank, a
// time, a gap, a running time, a status, a medal, a nation flag. It may set
// the canvas font and brush first (leaders green, the others light red,
// knock-out titles inverted), which the grid then draws the text with; a
// flag it draws itself and answers "BREAK".
//
// Why here and not in the mediator: the cells draw on the canvas and keep
// pictures, and the mediator links no GUI library. The mediator stays the
// one state; this class only reads it through its getters, and applies its
// filters in turn for the filter groups (each filter's selection is the
// mediator's cached one, so a repaint runs no SQL).
//
// The nation flags are loaded, stretched and framed once per nation code
// (sized for the first row that shows it) and only stretch-drawn after; a
// code without a picture is remembered as such. The cache is emptied when
// the mediator forgets the display's cache (the hook registered here) and
// when the display calls ClearFlagCache. A nation code goes into a file path
// only when it is letters and digits, at most 8: any other shows as text.
//
// Everything runs on the user-interface thread.

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/utils/gui/qxlibpictures.h"
#include "mediator/mediator.h"
#include "platform/core/color.h"
#include "platform/core/text.h"
#include "platform/gui/graphics.h"
#include "platform/gui/types.h"

#include <map>
#include <vector>

class TQXClassification;
class TQXCompetitorsFilter;

class TMediatorCells {
public:
    // The answer of a cell drawn whole here.
    static constexpr const char16_t* Break = u"BREAK";
    // A grid kind that no grid module is made with: the qualification
    // start list of a ski-cross event without a competitor per row.
    static constexpr int GridQualification = 10;
    // The pseudo field that carries the filter-group titles.
    static constexpr int FilterTitleCode = 38;
    // Colours of a leader (or a better time) and of the others.
    static constexpr TColor Green = static_cast<TColor>(0x0000FF00);
    static constexpr TColor LightRed = static_cast<TColor>(0x004B4BFF);
    // The brush behind the bib searched with F3.
    static constexpr TColor SearchedBibBrush = static_cast<TColor>(0x0000FF00);

    // Reads the process's mediator, asked for on every call (so that a
    // DeleteMediator leaves nothing dangling), or the one given (not owned;
    // it must outlive the cells). Registers the flag-cache hook, giving the
    // previous one back when the cells go.
    TMediatorCells();
    explicit TMediatorCells(TMediator& mediator);
    ~TMediatorCells();
    TMediatorCells(const TMediatorCells&) = delete;
    TMediatorCells& operator=(const TMediatorCells&) = delete;

    // Empty while no event is loaded, else the cell of the zone's content
    // code.
    WideString GetGridCellText(int kind, int zone, int row, const platform::TRect& rect,
                               platform::TCanvas& canvas);
    // The cell of a content code in a grid of the kind, row from 1 among
    // its data rows.
    WideString GetZoneCellText(int kind, int code, int row, const platform::TRect& rect,
                               platform::TCanvas& canvas);
    // Forgets the flag pictures: the next cells load them again.
    void ClearFlagCache() { flags_.clear(); }
    // The nation codes met since the cache was last emptied (tests).
    size_t FlagCacheSize() const { return flags_.size(); }

private:
    // The grids' row arithmetic: the position of a paged row, 0 for none.
    int PagedPosition(int row) const;
    // The bib of a row outside the knock-out modes; 0 for none. May apply a
    // filter (the groups) and answer the title row's text instead.
    int RowBib(int kind, int code, int row, platform::TCanvas& canvas, bool& answered,
               WideString& text);
    // The knock-out round tables.
    WideString KnockoutCell(int kind, int code, int row, const platform::TRect& rect,
                            platform::TCanvas& canvas);
    // The bib column and the competitor fields; false when the code is
    // neither.
    bool CompetitorCell(int bib, int code, const platform::TRect& rect, platform::TCanvas& canvas,
                        WideString& text);
    WideString NationCell(const WideString& nation, const platform::TRect& rect,
                          platform::TCanvas& canvas);
    // Codes from 100 up outside the knock-out modes.
    WideString RankingCell(int kind, int code, int bib, platform::TCanvas& canvas);
    WideString TimeRankingCell(int kind, int code, int bib, TQXClassification& ranking,
                               platform::TCanvas& canvas);
    WideString SpeedRankingCell(int kind, int code, int bib, TQXClassification& ranking);
    WideString CommonRankingCell(int kind, int code, int bib, TQXClassification& ranking,
                                 platform::TCanvas& canvas);
    WideString GapCell(int kind, int code, int bib, TQXClassification& ranking,
                       platform::TCanvas& canvas);
    WideString MedalCell(int time);
    WideString ParallelCell(int code, int bib, platform::TCanvas& canvas);

    // Time and speed texts of the event's accuracies.
    AnsiString TimePattern() const;
    WideString TimeText(int value) const;
    WideString SpeedText(int value) const;

    explicit TMediatorCells(TMediator* mediator);
    TMediator& Mediator() const { return mediator_ ? *mediator_ : *GetMediator(); }

    TMediator* mediator_;
    TFlagCacheHook previousHook_;
    // Nation code -> its framed picture, or nothing when it has none.
    std::map<WideString, SmartPtr<TQXBitmap>> flags_;
};

// The time as the grids show it: the pattern with leading zero units
// blanked, the blanks in front removed.
WideString FormatCellTime(int value, const AnsiString& pattern);
// Whether a nation code may name a flag file: 1 to 8 ASCII letters and
// digits.
bool IsFlagCode(const WideString& code);
