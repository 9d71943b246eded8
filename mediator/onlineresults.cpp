/*
 * Supplies the answers the shared online-results publisher asks the program for: product name and
 * version, the stored account, and the event's header, type and heat fields. Account values come
 * from the mediator's event parameters. Event fields, the event id and the sent flag are read from
 * and written to the database parameters of the context given at construction. Every text read
 * from the store is narrowed from wide to ANSI before it goes into a form. GetEventUuid can write
 * the store, so FillEventFields may create the id on first use.
 */
#include "mediator/onlineresults.h"

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/parameters.h"
#include "mediator/mediator.h"

#include <string>

namespace {

// A text of the store narrowed to the code page the service reads.
AnsiString NarrowValue(TQXDbParameters& parameters, const char* key) {
    return platform::WideToAnsi(parameters.ReadWideStringRetry(key));
}

} // namespace

TOnlineResults::TOnlineResults(TParameters& context) : context_(context) {}

AnsiString TOnlineResults::GetSoftwareName() { return TParameters::EditionWord; }

AnsiString TOnlineResults::GetSoftwareVersion() {
    return platform::WideToAnsi(GetMediator()->GetVersion());
}

AnsiString TOnlineResults::GetUsername() {
    return NarrowValue(*GetMediator()->GetEventParameters(), UsernameKey);
}

AnsiString TOnlineResults::GetPassword() {
    // The value is stored scrambled, so it is narrowed first and then unscrambled, and the service
    // receives the plain password.
    return UnscrambleOnlinePassword(NarrowValue(*GetMediator()->GetEventParameters(), PasswordKey));
}

void TOnlineResults::FillEventFields(TQXOnlineFields& fields) {
    TQXDbParameters& event = *context_.GetDbParameters();
    fields.Add("title1", NarrowValue(event, "TITLE1"));
    fields.Add("title2", NarrowValue(event, "TITLE2"));
    // Numeric parameters are sent as decimal text, and a missing DATE or CODEX becomes "0". The
    // end date is always sent as "0".
    fields.Add("date_start", std::to_string(event.ReadIntegerRetry("DATE", 0)));
    fields.Add("date_end", "0");
    fields.Add("organisation", NarrowValue(event, "ORGANISATION"));
    fields.Add("nation", NarrowValue(event, "ORGA_NATION"));
    fields.Add("codex", std::to_string(event.ReadIntegerRetry("CODEX", 0)));
    fields.Add("location", NarrowValue(event, "LOCATION"));
    fields.Add("comite", NarrowValue(event, "COMMITTEE"));
    fields.Add("respchrono", NarrowValue(event, "TIMING_BY"));
    // The id the forms carry as "event_uuid", made now when it is missing,
    // so that both always name the same event.
    fields.Add("sportidx", GetEventUuid());
}

void TOnlineResults::FillEventTypeFields(TQXOnlineFields& fields) {
    fields.Add("event_type_1", std::to_string(context_.GetLevel()));
    fields.Add("event_type_2", std::to_string(context_.GetDisciplineType()));
    fields.Add("event_type_3", std::to_string(context_.GetDiscipline()));
    fields.Add("heat_number", std::to_string(context_.GetHeatNumber()));
    fields.Add("intermediate", std::to_string(context_.GetInterNumber()));
}

void TOnlineResults::FillHeatFields(TQXOnlineFields& fields, int heat) {
    // The heat name may hold a "%d" placeholder: with heat 3, "Heat %d" becomes "Heat 3" before
    // the two leading blanks are added.
    const WideString name =
        StringReplaceAllWide(context_.GetHeatName(heat, true), u"%d", DecimalWide(heat));
    fields.Add("title", "  " + platform::WideToAnsi(name));
}

AnsiString TOnlineResults::GetEventUuid() {
    if (!context_.IsEventOpen())
        return {};
    AnsiString uuid = NarrowValue(*context_.GetDbParameters(), EventUuidKey);
    // An empty stored id means none was made yet, so one is built from the event number and
    // written back, and later calls return it. If that write fails, the key stays empty and the
    // next call builds one again.
    if (uuid.empty()) {
        uuid = MakeEventId(context_.GetEventNumber());
        SetEventUuid(uuid);
    }
    return uuid;
}

void TOnlineResults::SetEventUuid(const AnsiString& uuid) {
    try {
        context_.GetDbParameters()->WriteWideString(EventUuidKey, platform::AnsiToWide(uuid));
    } catch (const TQXDbException&) {
    }
}

bool TOnlineResults::IsEventSent() {
    // A missing key reads as false, so an event counts as not sent until SetEventSent(true)
    // succeeds.
    return context_.GetDbParameters()->ReadBoolRetry(EventSentKey, false);
}

void TOnlineResults::SetEventSent(bool sent) {
    try {
        context_.GetDbParameters()->WriteBool(EventSentKey, sent);
    } catch (const TQXDbException&) {
    }
}

int TOnlineResults::GetCurrentHeat() { return GetMediator()->GetHeat(); }

std::shared_ptr<TQXOnlineResults> MakeOnlineResults(TParameters& context) {
    return std::make_shared<TOnlineResults>(context);
}
