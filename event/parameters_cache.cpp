// The cached event settings of the event context and the heat names. The
// display asks these for every cell of every refresh: once read, an entry
// answers from memory until ClearCache.

#include "event/parameters.h"

#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dblicencecodes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// The fraction of the field that a knock-out level counts from the final:
// level 2 the semi-finals ("1/2"), level 3 the quarter-finals ("1/4"), ...
constexpr std::array<const char16_t*, 8> kLevelFractions{
    u"1/2", u"1/4", u"1/8", u"1/16", u"1/32", u"1/64", u"1/128", u"1/256",
};

// The number of a ticket code: what follows "TIC", 0 when that is no number.
// Read in 64 bits, so that a long code never wraps into the block.
int64_t TicketNumber(const WideString& code) {
    const AnsiString digits = platform::WideToAnsi(code.substr(std::min<size_t>(3, code.size())));
    int64_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() && end == digits.data() + digits.size() ? number : 0;
}

// A counter's write swallows a database error: the count in memory serves.
void WriteCounter(TQXDbParameters& parameters, const AnsiString& key, int value) {
    try {
        parameters.WriteInteger(key, value);
    } catch (const TQXDbException&) {
    }
}

} // namespace

void TParameters::ClearCache() { cache_ = SettingsCache(); }

void TParameters::ResetTicketCounters() {
    tickets_ = TicketCounters();
    RecountTickets();
}

// The block's codes are "TIC" and a number beginning with 61. Both counts
// are written only from reads that completed; after a give-up the counters
// stay unread (their getters answer what is stored) and the next opening
// counts again. An event the display may only read keeps its stored counts.
void TParameters::RecountTickets() {
    if (!IsEventOpen())
        return;
    // Until the count completes, the counters answer what is stored.
    tickets_.used = -1;
    tickets_.reserved = -1;
    const TQXDbRead<int> firstRead = eventParameters_->ReadIntegerChecked("FFSTICFIRST", 0);
    const TQXDbRead<int> countRead = eventParameters_->ReadIntegerChecked("FFSTICNUMBER", 0);
    if (!firstRead.Completed() || !countRead.Completed())
        return;
    const int64_t first = firstRead.Value();
    const int64_t count = countRead.Value();
    TDbLicenceCodes& codes = *licenceCodes_;

    std::unique_ptr<TQXCompetitorsFilter> ticketCodes(codes.NewFilter());
    ticketCodes->AddCondition(codes.TicketCodeField(), cfoStartsWith, u"TIC61");
    TQXList2<WideString> values;
    if (!codes.SelectDistinct(values, codes.TicketCodeField(), ticketCodes.get()))
        return;
    std::unique_ptr<TQXCompetitorsFilter> reservedCodes(codes.NewFilter());
    reservedCodes->AddCondition(codes.UsedByHeatField(), cfoEqual, u"0");
    reservedCodes->AddCondition(codes.TicketTypeField(), cfoEqual, u"1");
    TQXList2<int> reserved;
    if (!codes.Select(reserved, TQXList2<int>(), reservedCodes.get()))
        return;

    ticketCodes_.Clear();
    int used = 0;
    for (int i = 1; i <= values.Count(); ++i) {
        const int64_t number = TicketNumber(values.Get(i));
        if (number < first || number >= first + count)
            continue;
        ticketCodes_.Add(static_cast<int>(number));
        ++used;
    }
    if (readOnlyEvent_)
        return;
    tickets_.used = used;
    WriteCounter(*eventParameters_, "FFSTICUSED", used);
    tickets_.reserved = reserved.Count();
    WriteCounter(*eventParameters_, "FFSTICRESERVED", tickets_.reserved);
}

int TParameters::CachedTicketCounter(int& entry, const AnsiString& key) {
    return IsEventOpen() ? CachedEventInteger(entry, key) : 0;
}

int TParameters::GetTicketFirst() { return CachedTicketCounter(tickets_.first, "FFSTICFIRST"); }

int TParameters::GetTicketCount() { return CachedTicketCounter(tickets_.count, "FFSTICNUMBER"); }

int TParameters::GetTicketReserved() {
    return CachedTicketCounter(tickets_.reserved, "FFSTICRESERVED");
}

int TParameters::GetTicketUsed() { return CachedTicketCounter(tickets_.used, "FFSTICUSED"); }

int TParameters::GetTimeAccuracy() {
    return IsEventOpen() ? CachedEventInteger(cache_.timeAccuracy, "TIME_ACCURACY") : 5;
}

int TParameters::GetSpeedAccuracy() {
    return IsEventOpen() ? CachedEventInteger(cache_.speedAccuracy, "SPEED_ACCURACY") : 3;
}

int TParameters::GetAvgSpeedAccuracy() {
    return IsEventOpen() ? CachedEventInteger(cache_.avgSpeedAccuracy, "AVG_SPEED_ACCURACY") : 3;
}

bool TParameters::IsHandicapRace() {
    return IsEventOpen() && CachedEventInteger(cache_.handicapRace, "HANDICAP_RACE") == 1;
}

bool TParameters::IsRecordNetTimes() {
    return IsEventOpen() && CachedEventInteger(cache_.recordNetTimes, "RECORD_NET_TIMES") == 1;
}

// A judged event counts rounds, not heats.
int TParameters::GetHeatNumber() {
    if (!IsEventOpen())
        return 0;
    const char* key = IsJudgedDiscipline(GetDiscipline()) ? "ROUND_NUMBER" : "HEAT_NUMBER";
    return eventParameters_->ReadIntegerRetry(key, 0);
}

int TParameters::GetRunNumber() {
    return IsEventOpen() ? eventParameters_->ReadIntegerRetry("RUN_NUMBER", 0) : 0;
}

// The heats of a knock-out event are its rounds: the last heat is the final.
WideString TParameters::GetHeatName(int heat, bool withCount) {
    const int discipline = GetDiscipline();
    const int heatCount = GetHeatNumber();
    if (IsParallelDiscipline(discipline) || IsCrossDiscipline(discipline))
        return GetKnockoutLevelName(heatCount - heat + 1);
    WideString name =
        eventParameters_->ReadWideStringRetry("HEAT" + std::to_string(heat) + "_NAME");
    if (!withCount)
        return name;
    const WideString defaultName =
        StringReplaceAllWide(GetCommonMessageText(707, u"Manche %d"), u"%d", DecimalWide(heat));
    if (name == defaultName)
        return name + u" / " + DecimalWide(heatCount);
    return name + u" (" + DecimalWide(heat) + u" / " + DecimalWide(heatCount) + u")";
}

WideString TParameters::GetKnockoutLevelName(int level) {
    if (level == 1)
        return GetMessageText("CommonSki", "ParallelFinal", u"Finale");
    if (level < 2 || level > static_cast<int>(kLevelFractions.size()) + 1)
        return u"?";
    return StringReplaceAllWide(GetMessageText("CommonSki", "ParallelFinal_", u"%s Finale"), u"%s",
                                kLevelFractions[static_cast<size_t>(level - 2)]);
}
