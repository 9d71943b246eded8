#pragma once
// TQXManageSkicross: one knock-out round of a cross event (DISCIPLINE 24, 42
// and 142), in which small groups race together in heats and the best half
// of each heat goes on. The manager answers what the display and the final
// ranking ask about the round: a bib's heat and place, who finished where,
// the result text, who qualifies, and the colour of each competitor's bib or
// helmet on the screen.
//
// It only reads what the timing program writes. Heat h stands on start-list
// lines (h - 1) n + 1 to h n in lane order, n competitors per heat; a line
// with bib 0 is an empty lane. The result table holds one row per heat, keyed
// by the heat number: C_DATA1 .. C_DATA8 give the result of lanes 1 to 8, the
// finishing place (1..n) or 10 + a status code (11 DNS, 12 DNF, 13 DSQ, 14
// DIC); lanes beyond 8 have no result.
//
// Seeds are the bibs' positions in the qualifying event's ranking (1 the
// best); they order the colours in the seed colour mode.
//
// A round without a heat size (n of 0) has no heats: every heat and lane
// lookup answers 0 or an empty text. The level is held to 9. Qt-free.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxownedholder.h"
#include "platform/core/color.h"
#include "platform/core/text.h"

#include <map>

class TQXDbCompetitors;
class TQXDbParameters;
class TQXDbStartList;
class TQXDbTimeInfos;

class TQXManageSkicross {
public:
    static constexpr int MaxLevel = 9;
    // The lanes that have a result column.
    static constexpr int ResultLanes = 8;
    static constexpr int ColorCount = 6;
    // The seed of a bib that the qualifying event did not rank.
    static constexpr int NoSeed = 999999;

    TQXManageSkicross();
    virtual ~TQXManageSkicross();
    TQXManageSkicross(const TQXManageSkicross&) = delete;
    TQXManageSkicross& operator=(const TQXManageSkicross&) = delete;

    // A level above MaxLevel is held to it.
    virtual void SetLevel(int level);
    virtual void SetDbParameters(TQXDbParameters* parameters) { parameters_ = parameters; }
    virtual void SetDbCompetitors(TQXDbCompetitors* competitors) { competitors_ = competitors; }
    // Each deletes the previous object when it was owned.
    virtual void SetStartList(TQXDbStartList* startList, bool owned);
    virtual void SetTimeInfos(TQXDbTimeInfos* timeInfos, bool owned);
    // Bib to seed.
    virtual void SetSeeds(const std::map<int, int>& seeds);
    // Text colours that replace the SKICROSS_TEXT_COLOR keys when not empty.
    virtual void SetTextColors(TQXList2<WideString> textColors);
    // Reads the round's settings from the parameters table (SKICROSS_*).
    virtual void LoadParameters();

    virtual TQXDbParameters* GetDbParameters() { return parameters_; }
    virtual TQXDbCompetitors* GetDbCompetitors() { return competitors_; }
    virtual TQXDbStartList* GetStartList() { return startList_.Get(); }
    virtual TQXDbTimeInfos* GetTimeInfos() { return timeInfos_.Get(); }
    // The registered start-list editor on the round's list, in heats; its
    // modal result, 0 while none is registered.
    virtual int EditStartList();
    virtual int GetLevel() { return level_; }
    virtual int GetHeatCount() { return heatCount_; }
    virtual int GetNumberBySerie() { return numberBySerie_; }
    // The bib's heat; 0 when the bib is not in the start list.
    virtual int GetHeatOf(int bib);
    // 0 for a heat below 1, a lane outside 1..n, or an empty or absent line.
    virtual int GetBibAt(int heat, int lane);
    // The bib's finishing place in its heat; 0 without one.
    virtual int GetPlace(int bib);
    // The bib that finished at the place; a place of 0 gives the first lane
    // without a result.
    virtual int GetBibAtPlace(int heat, int place);
    // The bib's status code in its heat (1 DNS, 2 DNF, 3 DSQ, 4 DIC); 0
    // without one.
    virtual int GetStatus(int bib);
    // The place, else the status text, else empty.
    virtual WideString GetResultText(int bib);
    virtual bool GetUseColor() { return useColor_; }
    // White while colours are off or the bib has no colour.
    virtual TColor GetColor(int bib);
    // Empty while colours are off or the bib has no text colour.
    virtual AnsiString GetTextColor(int bib);
    // The bibs placed in the better half of their heat (places 1 to n / 2),
    // in start-list order.
    virtual void GetQualified(TQXList2<int>& out);

    // The colour index by bib order: the lowest bib of the heat is 1.
    int GetBibOrderInHeat(int bib);
    // The colour index by seed: the best-seeded bib of the heat is 1, the
    // unseeded ones last in lane order.
    int GetSeedOrderInHeat(int bib);

private:
    // The start-list line of the bib; 0 without one or without heats.
    int LineOf(int bib) const;
    // The stored result of a lane of a heat; 0 beyond the result lanes.
    int LaneResult(int heat, int lane) const;
    // The stored result of the bib's lane; 0 without one.
    int ResultOf(int bib) const;
    int ColorIndex(int bib);
    // The non-zero bibs of the bib's heat in lane order; empty without one.
    TQXList2<int> HeatBibs(int bib);

    int level_ = 0;
    int heatCount_ = 0;
    int numberBySerie_ = 0;
    bool useColor_ = false;
    int colorMode_ = 0;
    TQXList2<TColor> colors_;
    TQXList2<WideString> textColors_;
    TQXList2<WideString> presetTextColors_;
    TQXDbParameters* parameters_ = nullptr;
    TQXDbCompetitors* competitors_ = nullptr;
    TQXOwnedHolder<TQXDbStartList> startList_;
    TQXOwnedHolder<TQXDbTimeInfos> timeInfos_;
    std::map<int, int> seeds_;
};
