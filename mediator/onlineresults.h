#pragma once
// TOnlineResults: the display program's publisher of results to the online
// results service. The shared library's TQXOnlineResults builds, posts and
// checks the forms; this class answers what belongs to the program: its
// product name and version, the account kept in "Online.qxdb" (read through
// the mediator), and the event's header, type and heat fields and its two
// publishing keys, read from the event context it was made for.
//
// The event context makes one publisher at construction through the maker
// that the start-up registers (MakeOnlineResults); nothing in the display
// calls it yet. The service and the key of the stored password are settings
// (TQXOnlineResultsSettings): without a service nothing is posted.

#include "Common/Qxlib/online/qxlibonlineresults.h"

#include <memory>

class TParameters;

class TOnlineResults : public TQXOnlineResults {
public:
    // The event's publishing keys, in the event's own parameters.
    static constexpr const char* EventUuidKey = "ONLINER_EVENTUUID";
    static constexpr const char* EventSentKey = "ONLINER_EVENTSENDED";
    // The account, in the parameters of "Online.qxdb"; the password stored
    // scrambled under the settings' key.
    static constexpr const char* UsernameKey = "ONLINER_USERNAME";
    static constexpr const char* PasswordKey = "ONLINER_PASSWORD";

    // The context is the one that owns the publisher; it outlives it.
    explicit TOnlineResults(TParameters& context);

    AnsiString GetSoftwareName() override;
    AnsiString GetSoftwareVersion() override;
    AnsiString GetUsername() override;
    AnsiString GetPassword() override;
    void FillEventFields(TQXOnlineFields& fields) override;
    void FillEventTypeFields(TQXOnlineFields& fields) override;
    // "title": two blanks and the heat's name with its count, every "%d" in
    // it replaced by the heat number.
    void FillHeatFields(TQXOnlineFields& fields, int heat) override;
    // Empty while no event is open; made (MakeEventId) and stored on first
    // need otherwise.
    AnsiString GetEventUuid() override;
    // A failed write is not raised: the key then simply stays as it was (an
    // event not marked sent is published again by the next send).
    void SetEventUuid(const AnsiString& uuid) override;
    bool IsEventSent() override;
    void SetEventSent(bool sent) override;
    // The heat that the display shows.
    int GetCurrentHeat() override;

private:
    TParameters& context_;
};

// The maker that the start-up registers with SetResultsPublisherMaker.
std::shared_ptr<TQXOnlineResults> MakeOnlineResults(TParameters& context);
