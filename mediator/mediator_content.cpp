// What the display modules ask of the mediator besides the cells: the live
// texts of text and shape modules, and the grids' kinds, rows, columns and
// headers. Everything here reads the state the core and the tick keep; only
// the row count of a ranking shown in filter groups switches its filter off.

#include "mediator/mediator.h"

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dbtimeinfos.h"
#include "event/parameters.h"
#include "rules/manageparallel.h"

#include <algorithm>
#include <string>

namespace {

// Text content keys.
enum : int {
    keyPcClock = 1,
    keyTitle = 13,
    keyTitle1 = 14,
    keyTitle2 = 15,
    keyRankingLabel = 91,
    keyRunningLabel = 95,
    keyAtStartLabel = 97,
    keyFinishLabel = 101,
    keyDnsLabel = 102,
    keyDnfLabel = 103,
    keyDsqLabel = 104,
    keyClassifiedLabel = 109,
    keyListLabel = 110,
    keyStartListLabel = 111,
    keyDnsCount = 112,
    keyDnfCount = 113,
    keyDsqCount = 114,
    keyClassifiedCount = 119,
    keyListCount = 120,
};

struct TTextKey {
    int key;
    const char16_t* caption;
};
const TTextKey kTextKeys[] = {
    {keyTitle, u"LABEL : TITLE"},
    {keyTitle1, u"LABEL : TITLE 1"},
    {keyTitle2, u"LABEL : TITLE 2"},
    {keyRankingLabel, u"LABEL : RANKING"},
    {keyRunningLabel, u"LABEL : RUNNING"},
    {keyAtStartLabel, u"LABEL : AT START"},
    {keyFinishLabel, u"LABEL : FINISH"},
    {keyDnsLabel, u"LABEL : DNS"},
    {keyDnfLabel, u"LABEL : DNF"},
    {keyDsqLabel, u"LABEL : DSQ"},
    {keyClassifiedLabel, u"LABEL : CLASSIFIED"},
    {keyListLabel, u"LABEL : LIST"},
    {keyStartListLabel, u"LABEL : START LIST"},
    {keyDnsCount, u"VALUE : DNS"},
    {keyDnfCount, u"VALUE : DNF"},
    {keyDsqCount, u"VALUE : DSQ"},
    {keyClassifiedCount, u"VALUE : CLASSIFIED"},
    {keyListCount, u"VALUE : LIST"},
    {keyPcClock, u"LABEL : PC CLOCK"},
};

// The translated labels of the keys that show a word of section "Common".
struct TTextLabel {
    int key;
    int common;
    const char16_t* french;
    bool withSuffix; // followed by " :"
};
const TTextLabel kTextLabels[] = {
    {keyRunningLabel, 677, u"En course", false},
    {keyAtStartLabel, 609, u"Départ", false},
    {keyFinishLabel, 610, u"Arrivée", false},
    {keyStartListLabel, 680, u"Liste de départ", false},
    {keyDnsLabel, 664, u"Absents", true},
    {keyDnfLabel, 666, u"Abandons", true},
    {keyDsqLabel, 668, u"Disqualifiés", true},
    {keyClassifiedLabel, 662, u"Classés", true},
    {keyListLabel, 80, u"Liste", true},
};

const TTextKey kGridKinds[] = {
    {TMediator::GridRanking, u"GRID : CLASSIFICATION"},
    {TMediator::GridStartList, u"GRID : START LIST"},
    {TMediator::GridLastFinished, u"GRID : LAST FINISHED"},
    {TMediator::GridRunning, u"GRID : RUNNING TIMES"},
    {TMediator::GridAtStart, u"GRID : AT START"},
};

// Status codes of the time infos.
constexpr int statusDns = 1;
constexpr int statusDnf = 2;
constexpr int statusDsq = 3;
constexpr int statusDic = 4;

// The grid kind that only the header and cell rules know: a start list of
// the qualification.
constexpr int gridQualifStartList = 10;

// A speaker-mode grid never holds fewer rows than this.
constexpr int minScrolledRows = 20;

WideString CommonText(int number, const char16_t* french) {
    return GetCommonMessageText(number, french);
}

// An event parameter of the event shown (TITLE1, BIATHLON_SHOTS_TITLE);
// empty while no event is open.
WideString EventText(const char* key) {
    TQXDbParameters* parameters = GetParameters()->GetDbParameters();
    return parameters ? parameters->ReadWideStringRetry(key) : WideString();
}

// Multi-line titles on one line.
WideString OneLine(const WideString& text) { return StringReplaceAllWide(text, u"\r\n", u" / "); }

} // namespace

WideString TMediator::NumberedText(const WideString& pattern, int n) {
    return StringReplaceAllWide(pattern, u"%d", DecimalWide(n));
}

// ------------------------------------------------------------ text content

void TMediator::GetTextContentKeys(std::map<int, WideString>& keys) const {
    for (const TTextKey& entry : kTextKeys)
        keys[entry.key] = entry.caption;
}

WideString TMediator::GetTextContentValue(int key) {
    // A filter's name follows the title while one filter restricts the
    // ranking; with filter groups each group carries its own title.
    const auto withFilter = [this](WideString title) {
        if (filters_.Count() <= 1 && !filterTitle_.empty())
            title += u" [" + filterTitle_ + u"]";
        return title;
    };
    switch (key) {
    case keyTitle: {
        const WideString first = GetTextLineWide(EventText("TITLE1"), 1);
        const WideString second = GetTextLineWide(EventText("TITLE2"), 1);
        return withFilter(!first.empty() && !second.empty() ? first + u" - " + second
                                                            : first + second);
    }
    case keyTitle1:
        return withFilter(OneLine(EventText("TITLE1")));
    case keyTitle2:
        return OneLine(EventText("TITLE2"));
    case keyPcClock:
        return StringReplaceAllWide(
            platform::AnsiToWide(FormatRaceTime(DayTimeMs(), "HHMMSS", false)), u"h", u":");
    case keyRankingLabel:
        if (!eventLoaded_)
            return WideString();
        if (parallelMode_ || skicrossMode_)
            return GetParameters()->GetHeatName(heat_, false);
        return CommonText(646, u"Classement");
    default:
        break;
    }
    if (parallelMode_ || skicrossMode_)
        return WideString();

    for (const TTextLabel& label : kTextLabels)
        if (label.key == key) {
            const WideString text = CommonText(label.common, label.french);
            return label.withSuffix ? text + u" :" : text;
        }

    switch (key) {
    case keyDnsCount:
        return timeInfos_ ? DecimalWide(timeInfos_->CountWithStatus(statusDns)) : WideString();
    case keyDnfCount:
        return timeInfos_ ? DecimalWide(timeInfos_->CountWithStatus(statusDnf)) : WideString();
    case keyDsqCount:
        return timeInfos_ ? DecimalWide(timeInfos_->CountWithStatus(statusDsq) +
                                        timeInfos_->CountWithStatus(statusDic))
                          : WideString();
    case keyClassifiedCount:
        return ranking_ ? DecimalWide(GetClassificationRowCount()) : WideString();
    case keyListCount:
        return startList_ ? DecimalWide(startList_->Count()) : WideString();
    default:
        return WideString();
    }
}

// ------------------------------------------------------------ grid layout

void TMediator::GetGridContentKeys(std::map<int, WideString>& keys) const {
    for (const TTextKey& entry : kGridKinds)
        keys[entry.key] = entry.caption;
}

bool TMediator::IsGridScrolled(int kind) const {
    return (kind == GridRanking || kind == GridStartList) && speakerMode_;
}

TQXDbStartList* TMediator::ShownStartList() const {
    return skicrossMode_ && qualifStartList_ ? qualifStartList_.get() : startList_.get();
}

int TMediator::GetGridRowCount(int kind) {
    // The grid counts its title row among its rows: every count below holds
    // one row for it besides the rows drawn under it.
    if (!heatParameters_)
        return 0;
    if (kind == GridRanking) {
        if (filters_.Count() > 1) {
            // Every group's rows and its title row: counted group by group,
            // so that competitors in several groups or in none are shown as
            // the cells lay them out.
            const int rows = GetClassificationRowsDrawn();
            ApplyFilter(nullptr);
            return std::max(minScrolledRows, rows + 1);
        }
        // The round table's last block ends with an empty row, which leaves
        // room for the title row.
        if (parallelMode_ || skicrossMode_)
            return GetKnockoutRowCount();
        return std::max(minScrolledRows, (ranking_ ? ranking_->Count() : 0) + 1);
    }
    if (kind == GridStartList) {
        TQXDbStartList* list = ShownStartList();
        return std::max(minScrolledRows, (list ? list->Count() : 0) + 1);
    }
    return 0;
}

bool TMediator::IsRankZone(int kind, int zone) {
    if (parallelMode_ || skicrossMode_)
        return false;
    const int code = GetZoneContent(kind, zone);
    if (code == 161 || code == 162)
        return true;
    return kind != GridStartList && code == 101;
}

bool TMediator::IsBibZone(int kind, int zone) {
    return competitorTable_ && GetZoneContent(kind, zone) == competitorTable_->NumberField();
}

WideString TMediator::GetGridHeaderText(int kind, int zone) {
    if (!eventLoaded_)
        return WideString();
    return GetZoneHeaderText(kind, GetZoneContent(kind, zone));
}

WideString TMediator::GetZoneHeaderText(int kind, int code) {
    if (!eventLoaded_ || code == 0)
        return WideString();
    if (code >= 1 && code <= 99)
        return competitorTable_ ? competitorTable_->Caption(code) : WideString();
    if (parallelMode_)
        return KnockoutHeaderText(code);

    TParameters& context = *GetParameters();
    switch (code) {
    case 101:
        if ((kind == GridStartList || kind == gridQualifStartList) && skicrossMode_)
            return GetMessageText("CommonParallel", "Qualif", u"Qualification");
        if (kind == GridStartList)
            return CommonText(681, u"Ordre");
        return CommonText(647, u"Clt");
    case 102:
    case 141:
        if (ranking_ && ranking_->IsTimeRanking())
            return CommonText(640, u"Temps");
        if (ranking_ && ranking_->IsSpeedRanking())
            return CommonText(644, u"Vitesse");
        return WideString();
    case 103:
    case 142:
        return CommonText(650, u"Ecart");
    case 104:
        return CommonText(642, u"Pénalité");
    case 121:
        return GetMessageText("CommonSki", "BiathlonSkiTime", u"Temps Ski");
    case 122: {
        const WideString title = EventText("BIATHLON_SHOTS_TITLE");
        return title.empty() ? GetMessageText("CommonSki", "BiathlonShots", u"Tirs") : title;
    }
    case 131:
        return u"Médaille";
    case 161:
    case 162:
        return u"[" + CommonText(647, u"Clt") + u"]";
    default:
        break;
    }
    if (code > 200 && code <= 200 + interCount_)
        return context.GetInterName(code - 200);
    if (code > 400 && code <= 400 + interCount_ + 1)
        return context.GetSectorName(code - 400);
    if (code > 600 && code <= 600 + interCount_)
        return NumberedText(CommonText(612, u"Vitesse %d"), code - 600);
    if (code > 900 && code <= 909)
        return context.GetHeatName(code - 900, false);
    return WideString();
}

// The columns of a parallel round: the result, three runs with their
// gaps, intermediates and sectors.
WideString TMediator::KnockoutHeaderText(int code) {
    if (code == 101)
        return GetMessageText("CommonParallel", "Result", u"Résultat");
    if (code == 121 && parallelManager_ && parallelManager_->GetRunNumber() == 1)
        return CommonText(640, u"Temps");
    if ((code >= 121 && code <= 123) || (code >= 131 && code <= 133))
        return NumberedText(CommonText(707, u"Manche %d"), code % 10);
    const int run = (code % 100) / 10;
    const int inter = code % 10;
    if (run < 1 || run > 3 || inter < 1 || inter > 3)
        return WideString();
    if (code / 100 == 2)
        return GetParameters()->GetInterName(inter);
    if (code / 100 == 4)
        return GetParameters()->GetSectorName(inter);
    return WideString();
}

int TMediator::GetCategoryRank(int bib) {
    if (!competitorTable_)
        return 0;
    return GetRankInGroup(bib, competitorTable_->CategoryField(), competitorTable_, ranking_.get());
}

int TMediator::GetSexRank(int bib) {
    if (!competitorTable_)
        return 0;
    return GetRankInGroup(bib, competitorTable_->SexField(), competitorTable_, ranking_.get());
}
