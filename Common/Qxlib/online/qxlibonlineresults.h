#pragma once
// TQXOnlineResults: the publisher of an event's data to the online results
// service. Every operation is one multipart form POSTed to the service's
// "publish.php": the event's header, its type and heats, result documents and
// deletions, authenticated by the account kept in the event. What depends on
// the program (its name, the account, the event's keys and fields) is
// abstract; the program's publisher derives from this class.
//
// The service reads the form's texts as Windows-1252, so fields go as the
// narrow texts' own bytes. Its reply is a text in which "200" stands for
// success and "404" for an account without access; they count only as whole
// numbers ("2004" is neither) and only in a 2xx reply, and a refusal wins
// over a success.
//
// The first send of an event publishes the event itself (parameters and
// type) before its own form. The event is marked sent only once both forms
// went through, so a failed first publication is tried again by the next
// send; the nested sends are kept from starting it again by a flag in memory.
//
// The form always carries the account's password: it goes only to an https
// endpoint (or to this computer, for tests and a local service), and is
// checked before any connection. No message or exception text holds it.
//
// Every operation blocks the calling thread, bounded by the time-outs of the
// request (connect 4.5 s, read 16 s or 26 s).

#include "Common/Qxlib/containers/qxlistref.h"
#include "platform/core/text.h"

#include <cstdint>
#include <stdexcept>

// Where the results service lives; registered once at start-up from the
// program's settings.
struct TQXOnlineResultsSettings {
    // The service: scheme, host and an optional folder
    // ("https://results.example.org/"); empty: nothing is published.
    AnsiString Server;
    // The key text under which the event stores the account's password; an
    // empty text means the built-in one. It must match the program that
    // stores the password.
    AnsiString PasswordKey;
};

void SetOnlineResultsSettings(const TQXOnlineResultsSettings& settings);
const TQXOnlineResultsSettings& GetOnlineResultsSettings();

// The publishing address of a server: the server, a "/" when it has none at
// its end, and "publish.php"; empty for an empty server.
AnsiString OnlineResultsEndpoint(const AnsiString& server);
// The account's password from its stored (scrambled) form, under the key of
// the settings.
AnsiString UnscrambleOnlinePassword(const AnsiString& stored);
// Whether a form holding the password may go to the URL: https to any host,
// http only to this computer ("localhost", 127.x.y.z in four decimal parts,
// "[::1]"). Any other scheme, and any address it cannot read plainly, is
// refused.
bool MayCarryPassword(const AnsiString& url);

// What the service's reply says.
enum class TQXOnlineReply {
    Unknown, // neither number: a failure without a message
    Success, // "200"
    Refused, // "404": the account has no access
};
// Reads the reply: "404" as a whole number anywhere makes it Refused, else
// "200" as a whole number makes it Success.
TQXOnlineReply ClassifyOnlineReply(const AnsiString& reply);

// The error of a post that could not be made or had no 2xx reply; its text
// names the server, never the form's values.
class TQXOnlineResultsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keys in insertion order, each with its text value; a repeated key keeps
// its first value.
using TQXOnlineFields = TQXListRef<AnsiString, AnsiString>;

class TQXOnlineResults {
public:
    // The data types of the forms.
    static constexpr const char* EventList = "event_list";
    static constexpr const char* EventParameters = "event_parameters";
    static constexpr const char* EventType = "event_type";
    static constexpr const char* HeatParameters = "heat_parameters";
    static constexpr const char* DeleteEventType = "delete_event";
    static constexpr const char* DeleteHeatType = "delete_heat";
    static constexpr const char* DeleteDocumentType = "delete_document";

    // The callers of EnsureEventSent: the form that the caller sends itself
    // right after it.
    static constexpr int CallerEventType = 100;
    static constexpr int CallerEventParameters = 101;
    static constexpr int CallerHeatParameters = 102;

    // Read time-outs of the forms, in milliseconds.
    static constexpr int ShortReadTimeoutMs = 16000;
    static constexpr int LongReadTimeoutMs = 26000;
    static constexpr int ConnectTimeoutMs = 4500;
    // The largest reply read; the service answers a few lines.
    static constexpr int64_t MaxReplyBytes = int64_t{4} << 20;

    TQXOnlineResults();
    virtual ~TQXOnlineResults();
    TQXOnlineResults(const TQXOnlineResults&) = delete;
    TQXOnlineResults& operator=(const TQXOnlineResults&) = delete;

    // The publishing address of the settings registered at the time of the
    // call, so that a publisher made before the program's settings were read
    // still posts where they say.
    static AnsiString GetEndpoint();

    // ---- What the program answers ----
    virtual AnsiString GetSoftwareName() = 0;
    virtual AnsiString GetSoftwareVersion() = 0;
    virtual AnsiString GetUsername() = 0;
    // The password in clear, for the form only.
    virtual AnsiString GetPassword() = 0;
    virtual void FillEventFields(TQXOnlineFields& fields) = 0;
    virtual void FillEventTypeFields(TQXOnlineFields& fields) = 0;
    virtual void FillHeatFields(TQXOnlineFields& fields, int heat) = 0;

    // Asks the service for its events: each reply line "id|name" adds the
    // key id with the value name (a line with an empty id is skipped). False
    // when the post failed or the reply is empty.
    virtual bool GetEventList(TQXOnlineFields& list);

    // The service's id of the open event (made and stored on first need);
    // empty with no event.
    virtual AnsiString GetEventUuid() = 0;
    virtual void SetEventUuid(const AnsiString& uuid) = 0;
    // The stored mark that the event itself was published.
    virtual bool IsEventSent() = 0;
    virtual void SetEventSent(bool sent) = 0;

    virtual bool DeleteEvent(const AnsiString& eventId);
    virtual bool DeleteHeat(const AnsiString& eventId, int heat);
    virtual bool DeleteDocument(const AnsiString& eventId, int documentType, int heat);
    virtual bool DeleteCompetitor(const AnsiString& eventId, int heat, int bib);
    virtual bool SendHeatParameters(int heat);
    virtual int GetCurrentHeat() = 0;

    // Posts one form (fields in the service's order) and answers the reply
    // body as it came. A document is sent when its path is not empty. Raises
    // TQXOnlineResultsError when no server is set, the endpoint may not carry
    // the password, the document cannot be read, or the request fails or is
    // answered outside 2xx; nothing is sent in the first three cases.
    AnsiString PublishOnlineResults(const AnsiString& dataType, const AnsiString& eventId,
                                    int readTimeoutMs, int heat, int number, TQXOnlineFields fields,
                                    const AnsiString& documentTitle, const WideString& documentPath,
                                    const AnsiString& documentName);
    // Posts and reads the reply: true on success; a refusal shows its message
    // and answers false; a failed post answers false without a message.
    bool PublishAndCheck(const AnsiString& dataType, const AnsiString& eventId, int readTimeoutMs,
                         int heat, int number, const TQXOnlineFields& fields,
                         const AnsiString& documentTitle, const WideString& documentPath,
                         const AnsiString& documentName);

    // Publishes the event once, before the caller's own form (caller codes
    // above): the forms other than the caller's, event parameters before
    // event type. True when nothing had to be sent (the event is marked sent,
    // or its first publication is already running); false when this call
    // started the first publication.
    bool EnsureEventSent(int callerCode);
    bool SendEventParameters();
    bool SendEventType();

    // "ev_", the local time of day in microseconds, "_" and the event number.
    static AnsiString MakeEventId(int eventNumber);

private:
    // Starts the first publication when the event is not marked sent and
    // none runs: sends the forms other than the caller's and answers true;
    // the publication stays open for the caller's own form.
    bool StartEventPublication(int callerCode);
    // Counts the result of one of the event's own forms while its first
    // publication runs.
    void NoteEventForm(bool sent);
    // Ends the first publication; the event is marked sent when every form
    // of it went through.
    void EndEventPublication();
    // An event form (parameters or type) with the first publication before it.
    bool SendEventForm(int callerCode, const char* dataType, bool parameters);

    bool publishing_ = false;   // the event's first publication runs
    bool publicationOk_ = true; // every form of it went through so far
};
