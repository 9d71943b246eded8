/*
 * Publishes a race's data to the results service as form POSTs, and keeps the service settings in
 * a function-local static. PublishOnlineResults is the single path to the network: it refuses to
 * send the password unless the address is https or http to the local machine, builds the form and
 * throws on failure. PublishAndCheck turns that into true or false by the reply's code, and the
 * event, heat and delete calls go through it. The event's parameter and type forms go out together
 * until both succeed, tracked by publishing_ and publicationOk_.
 */
#include "Common/Qxlib/online/qxlibonlineresults.h"

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_listfiles.h"
#include "Common/Qxlib/utils/qxlibutils_scramble.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/net/http.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// The key of the stored password when the settings name none.
const AnsiString kDefaultPasswordKey = "qXoNLine7";

TQXOnlineResultsSettings& Settings() {
    static TQXOnlineResultsSettings settings;
    return settings;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only A to Z are lowered; bytes outside ASCII are kept as they are.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

AnsiString LowerAscii(std::string_view text) {
    AnsiString out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

// The number occurs with no digit just before or after it.
bool HasWholeNumber(std::string_view text, std::string_view number) {
    // The search restarts one byte after each hit, so in "12003 200" the first "200" is rejected
    // for the 1 before it and the second is accepted; "2004" never matches "200".
    for (size_t at = text.find(number); at != std::string_view::npos;
         at = text.find(number, at + 1)) {
        const bool before = at > 0 && IsDigit(text[at - 1]);
        const size_t end = at + number.size();
        const bool after = end < text.size() && IsDigit(text[end]);
        if (!before && !after)
            return true;
    }
    return false;
}

// 127.x.y.z written as four decimal numbers of 0 to 255 each.
bool IsLoopbackIpv4(std::string_view host) {
    int parts = 0;
    int first = -1;
    size_t i = 0;
    while (true) {
        size_t digits = 0;
        int value = 0;
        // The loop stops after four digits so that a longer run is caught by the check below
        // instead of growing the value.
        while (i < host.size() && IsDigit(host[i]) && digits < 4) {
            value = value * 10 + (host[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        if (parts == 0)
            first = value;
        ++parts;
        if (i == host.size())
            break;
        if (host[i] != '.' || parts == 4)
            return false;
        ++i;
    }
    return parts == 4 && first == 127;
}

bool IsLoopbackHost(std::string_view host) {
    const AnsiString h = LowerAscii(host);
    return h == "localhost" || h == "[::1]" || IsLoopbackIpv4(h);
}

// The scheme (lower case) and the host of an URL read plainly, as the
// client will read it: the authority runs from "//" to the first "/", "?" or
// "#"; a user part ends at its last "@"; a port follows the host's ":".
// False for anything unusual in the authority (a blank, a control
// character, a backslash, a byte outside ASCII).
bool ReadSchemeAndHost(std::string_view url, AnsiString& scheme, AnsiString& host) {
    const size_t sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0)
        return false;
    for (char c : url.substr(0, sep))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    scheme = LowerAscii(url.substr(0, sep));
    std::string_view authority = url.substr(sep + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    for (char c : authority) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '\\')
            return false;
    }
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        host = AnsiString(authority.substr(0, close + 1));
        const std::string_view rest = authority.substr(close + 1);
        return rest.empty() || rest.front() == ':';
    }
    host = AnsiString(authority.substr(0, authority.find(':')));
    return !host.empty();
}

platform::HttpFormField Field(const AnsiString& name, const AnsiString& value,
                              bool eightBit = false) {
    platform::HttpFormField f;
    f.name = name;
    f.value = value;
    f.eightBit = eightBit;
    return f;
}

} // namespace

void SetOnlineResultsSettings(const TQXOnlineResultsSettings& settings) { Settings() = settings; }

const TQXOnlineResultsSettings& GetOnlineResultsSettings() { return Settings(); }

AnsiString OnlineResultsEndpoint(const AnsiString& server) {
    if (server.empty())
        return {};
    return server + (server.back() == '/' ? "" : "/") + "publish.php";
}

AnsiString UnscrambleOnlinePassword(const AnsiString& stored) {
    const AnsiString& key = Settings().PasswordKey;
    return UnscrambleTextAnsi(stored, key.empty() ? kDefaultPasswordKey : key);
}

bool MayCarryPassword(const AnsiString& url) {
    AnsiString scheme, host;
    if (!ReadSchemeAndHost(url, scheme, host))
        return false;
    // An unreadable address never carries the password; https always may, and plain http only to
    // localhost, [::1] or 127.x.y.z.
    return scheme == "https" || (scheme == "http" && IsLoopbackHost(host));
}

TQXOnlineReply ClassifyOnlineReply(const AnsiString& reply) {
    // 404 is tested first, so a reply holding both codes counts as refused.
    if (HasWholeNumber(reply, "404"))
        return TQXOnlineReply::Refused;
    if (HasWholeNumber(reply, "200"))
        return TQXOnlineReply::Success;
    return TQXOnlineReply::Unknown;
}

TQXOnlineResults::TQXOnlineResults() = default;

TQXOnlineResults::~TQXOnlineResults() = default;

AnsiString TQXOnlineResults::GetEndpoint() { return OnlineResultsEndpoint(Settings().Server); }

AnsiString TQXOnlineResults::PublishOnlineResults(const AnsiString& dataType,
                                                  const AnsiString& eventId, int readTimeoutMs,
                                                  int heat, int number, TQXOnlineFields fields,
                                                  const AnsiString& documentTitle,
                                                  const WideString& documentPath,
                                                  const AnsiString& documentName) {
    // Three conditions throw TQXOnlineResultsError: no server set, an address that may not carry
    // the password, and a request that did not succeed.
    const AnsiString endpoint = GetEndpoint();
    if (endpoint.empty())
        throw TQXOnlineResultsError("No results service is set");
    const std::string display = platform::HttpUrlForDisplay(endpoint);
    if (!MayCarryPassword(endpoint))
        throw TQXOnlineResultsError("The results service must be reached over https (" + display +
                                    ")");

    std::vector<platform::HttpFormField> form;
    // A document path adds the title and a PDF file part before the caller's fields; without a
    // path, neither is sent.
    if (!documentPath.empty()) {
        form.push_back(Field("title", documentTitle, true));
        platform::HttpFormField file = Field("data_file", {});
        file.filePath = documentPath;
        file.fileName = documentName;
        file.contentType = "application/pdf";
        form.push_back(std::move(file));
    }
    for (int32_t i = 1; i <= fields.Count(); ++i) {
        form.push_back(Field(fields.GetKey(i), fields.GetValueAt(i), true));
    }
    form.push_back(Field("data_type", dataType));
    form.push_back(Field("username", GetUsername()));
    form.push_back(Field("password", GetPassword()));
    form.push_back(Field("event_uuid", eventId));
    // The same number goes out as doc_type for a document deletion and as competitor_num for a
    // heat deletion; zero or any other data type sends neither.
    if (number != 0 && dataType == DeleteDocumentType)
        form.push_back(Field("doc_type", std::to_string(number)));
    if (number != 0 && dataType == DeleteHeatType)
        form.push_back(Field("competitor_num", std::to_string(number)));
    if (heat != 0)
        form.push_back(Field("heat", std::to_string(heat)));
    form.push_back(Field("software", GetSoftwareName()));
    form.push_back(Field("software_version", GetSoftwareVersion()));

    platform::HttpOptions options;
    // With a connect time-out of 5 s and a read time-out of 10 s, the whole request is cut at 45
    // s.
    options.connectTimeoutMs = ConnectTimeoutMs;
    options.idleTimeoutMs = readTimeoutMs;
    // A service that trickles its reply (or a slow upload) still ends.
    options.totalTimeoutMs = ConnectTimeoutMs + 4 * readTimeoutMs;
    options.maxBodyBytes = MaxReplyBytes;
    std::string reply;
    const platform::HttpResult result = platform::HttpPostForm(endpoint, form, reply, options);
    if (!result.Ok())
        throw TQXOnlineResultsError(result.message);
    return reply;
}

bool TQXOnlineResults::PublishAndCheck(const AnsiString& dataType, const AnsiString& eventId,
                                       int readTimeoutMs, int heat, int number,
                                       const TQXOnlineFields& fields,
                                       const AnsiString& documentTitle,
                                       const WideString& documentPath,
                                       const AnsiString& documentName) {
    AnsiString reply;
    try {
        reply = PublishOnlineResults(dataType, eventId, readTimeoutMs, heat, number, fields,
                                     documentTitle, documentPath, documentName);
    } catch (const std::exception&) {
        return false;
    }
    switch (ClassifyOnlineReply(reply)) {
    case TQXOnlineReply::Success:
        return true;
    case TQXOnlineReply::Refused:
        MsgError(GetMessageText("Common", "MarlekServerAcessRefused",
                                u"Vous n'avez pas souscrit d'accès à notre serveur. Si vous en "
                                u"souhaitez un, veuillez nous contacter."));
        return false;
    case TQXOnlineReply::Unknown:
        break;
    }
    return false;
}

bool TQXOnlineResults::GetEventList(TQXOnlineFields& list) {
    AnsiString reply;
    try {
        reply = PublishOnlineResults(EventList, GetEventUuid(), ShortReadTimeoutMs, 0, 0, {}, {},
                                     {}, {});
    } catch (const std::exception&) {
        return false;
    }
    // An empty reply or a failed request gives false and adds nothing.
    if (reply.empty())
        return false;
    TQXList2<AnsiString> lines;
    SplitLinesToListAnsi(lines, reply);
    // Each line "id|name" adds one entry ("ev_1|Cross" adds ev_1 with Cross). Lines with no id are
    // skipped, and entries are appended to what the list already holds.
    for (int32_t i = 1; i <= lines.Count(); ++i) {
        const AnsiString& line = lines.Get(i);
        const AnsiString id = GetSeparatedFieldAnsi(line, 1, "|", "", true);
        if (!id.empty())
            list.Add(id, GetSeparatedFieldAnsi(line, 2, "|", "", true));
    }
    return true;
}

bool TQXOnlineResults::DeleteEvent(const AnsiString& eventId) {
    return PublishAndCheck(DeleteEventType, eventId, ShortReadTimeoutMs, 0, 0, {}, {}, {}, {});
}

bool TQXOnlineResults::DeleteHeat(const AnsiString& eventId, int heat) {
    return PublishAndCheck(DeleteHeatType, eventId, ShortReadTimeoutMs, heat, 0, {}, {}, {}, {});
}

bool TQXOnlineResults::DeleteDocument(const AnsiString& eventId, int documentType, int heat) {
    return PublishAndCheck(DeleteDocumentType, eventId, ShortReadTimeoutMs, heat, documentType, {},
                           {}, {}, {});
}

// A competitor is deleted through the heat deletion type; the bib fills the number, which goes out
// as competitor_num.
bool TQXOnlineResults::DeleteCompetitor(const AnsiString& eventId, int heat, int bib) {
    return PublishAndCheck(DeleteHeatType, eventId, ShortReadTimeoutMs, heat, bib, {}, {}, {}, {});
}

bool TQXOnlineResults::StartEventPublication(int callerCode) {
    // False when a publication is already running or the event is marked sent; the caller then has
    // opened nothing and must not end it.
    if (publishing_ || IsEventSent())
        return false;
    publishing_ = true;
    publicationOk_ = true;
    try {
        // The form the caller is sending itself is skipped here, so it is not sent twice.
        if (callerCode != CallerEventParameters)
            SendEventParameters();
        if (callerCode != CallerEventType)
            SendEventType();
    } catch (...) {
        // publishing_ is reset before rethrowing, so a later call can start again.
        publishing_ = false;
        throw;
    }
    return true;
}

void TQXOnlineResults::NoteEventForm(bool sent) {
    // Outside a publication the outcome is not recorded; inside, one failed form keeps
    // publicationOk_ false until the next start.
    if (publishing_)
        publicationOk_ = publicationOk_ && sent;
}

void TQXOnlineResults::EndEventPublication() {
    publishing_ = false;
    // The event is marked sent only when every form noted since the start succeeded; otherwise the
    // next EnsureEventSent tries again.
    if (publicationOk_)
        SetEventSent(true);
}

bool TQXOnlineResults::EnsureEventSent(int callerCode) {
    // True means nothing was started (already sent or a publication running); false means both
    // event forms were just sent, whatever their outcome.
    if (!StartEventPublication(callerCode))
        return true;
    EndEventPublication();
    return false;
}

bool TQXOnlineResults::SendEventForm(int callerCode, const char* dataType, bool parameters) {
    // Trace of SendEventParameters with the event not yet sent: the start opens a publication and
    // calls SendEventType. That call's own start returns false because publishing_ is set, so it
    // only sends and notes the type form. Back here, the parameters form is sent and noted, and
    // EndEventPublication marks the event sent if both succeeded.
    const bool opened = StartEventPublication(callerCode);
    try {
        // A form filled from settings that could not be read (the timing
        // program held the file) is not sent: it counts as not sent and
        // goes at a later publication.
        const TQXDbGiveUpWatch watch;
        TQXOnlineFields fields;
        if (parameters)
            FillEventFields(fields);
        else
            FillEventTypeFields(fields);
        const bool sent =
            !watch.GaveUp() &&
            PublishAndCheck(dataType, GetEventUuid(), LongReadTimeoutMs, 0, 0, fields, {}, {}, {});
        NoteEventForm(sent);
        if (opened)
            EndEventPublication();
        return sent;
    } catch (...) {
        // Only the call that opened the publication resets it; an inner call leaves that to the
        // start that called it, whose catch sees the rethrown exception.
        if (opened)
            publishing_ = false;
        throw;
    }
}

bool TQXOnlineResults::SendEventParameters() {
    return SendEventForm(CallerEventParameters, EventParameters, true);
}

bool TQXOnlineResults::SendEventType() { return SendEventForm(CallerEventType, EventType, false); }

bool TQXOnlineResults::SendHeatParameters(int heat) {
    // The heat form follows whether or not the event forms got through.
    EnsureEventSent(CallerHeatParameters);
    const TQXDbGiveUpWatch watch;
    TQXOnlineFields fields;
    FillHeatFields(fields, heat);
    // When reading the heat settings gave up, nothing is sent and the call gives false.
    return !watch.GaveUp() && PublishAndCheck(HeatParameters, GetEventUuid(), LongReadTimeoutMs,
                                              heat, 0, fields, {}, {}, {});
}

AnsiString TQXOnlineResults::MakeEventId(int eventNumber) {
    // Event number 3 gives "ev_", the value of DayTimeUs, then "_3".
    return "ev_" + std::to_string(DayTimeUs()) + "_" + std::to_string(eventNumber);
}
