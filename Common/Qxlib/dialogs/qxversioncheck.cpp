/*
 * Runs one blocking version check against the maker's server, and keeps the maker settings in a
 * function-local static that SetMakerSettings overwrites and GetMakerSettings reads.
 * CheckLatestVersion builds the address with VersionCheckUrl and PercentEncode, fetches the reply
 * with bounded time-outs and size, and reads it strictly with ReadVersionReply. It then reads the
 * program's own version leniently and compares the two; three local outcomes decide the message
 * and whether a box is shown.
 */
#include "Common/Qxlib/dialogs/qxversioncheck.h"

#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/net/http.h"

#include <string>

namespace {

// A version text is a few bytes; anything much longer is no version.
constexpr int64_t kMaxReplyBytes = 1024;

TQXMakerSettings& Settings() {
    static TQXMakerSettings settings;
    return settings;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Digits only, 1 to 9 of them (so the value fits in 32 bits).
std::optional<int32_t> ReadNumber(std::string_view text) {
    // Nine digits reach at most 999999999, below the 32-bit limit, so the loop cannot overflow; an
    // empty run, as in "2..0", is refused.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A reply of nothing but blanks and line ends.
bool IsEmptyReply(std::string_view reply) {
    for (char c : reply)
        if (!IsBlank(c) && c != '\r' && c != '\n')
            return false;
    return true;
}

WideString VersionText(const TQXVersionNumbers& v) {
    return platform::AsciiToWide(std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." +
                                 std::to_string(v.Build));
}

} // namespace

void SetMakerSettings(const TQXMakerSettings& settings) { Settings() = settings; }

const TQXMakerSettings& GetMakerSettings() { return Settings(); }

std::optional<TQXVersionNumbers> ReadVersionReply(std::string_view reply) {
    // Only the first line counts; with no CR or LF the whole reply is the line.
    std::string_view line = reply.substr(0, reply.find_first_of("\r\n"));
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    int32_t numbers[3];
    for (int i = 0; i < 3; ++i) {
        const size_t dot = i < 2 ? line.find('.') : std::string_view::npos;
        if (i < 2 && dot == std::string_view::npos)
            return std::nullopt;
        std::optional<int32_t> n = ReadNumber(line.substr(0, dot));
        if (!n)
            return std::nullopt;
        numbers[i] = *n;
        line = i < 2 ? line.substr(dot + 1) : std::string_view();
    }
    return TQXVersionNumbers{numbers[0], numbers[1], numbers[2]};
}

TQXVersionNumbers ReadCurrentVersion(std::string_view version) {
    auto field = [&](int n) {
        // Fields are numbered from 1; "3.2" gives 3, 2 and 0.
        return StrToIntDef(GetSeparatedFieldAnsi(version, n, ".", "", true), 0);
    };
    return {field(1), field(2), field(3)};
}

AnsiString PercentEncode(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    AnsiString out;
    // Three bytes per input byte is the longest the output can get.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

AnsiString VersionCheckUrl(const AnsiString& server, std::string_view name) {
    AnsiString url = server;
    if (url.empty() || url.back() != '/')
        url += '/';
    return url + "checklastversion.php?soft=" + PercentEncode(name);
}

int CheckLatestVersion(const AnsiString& name, const AnsiString& currentVersion, int mode,
                       WideString& message) {
    const WideString failed = GetCommonMessageText(
        225, u"Problème lors de la connexion. Vérifier que vous êtes bien connecté à Internet.");
    const WideString upToDate =
        GetCommonMessageText(828, u"Vous disposez de la dernière version disponible.");

    // Failure and up to date both answer 0 and show a box only in vcmShowAll; a newer version
    // answers 1 and shows in vcmShowAll and vcmShowNewer, so vcmSilent and unknown modes show
    // nothing.
    auto fail = [&] {
        if (mode == vcmShowAll)
            MsgError(failed);
        message = failed;
        return 0;
    };
    auto current = [&] {
        if (mode == vcmShowAll)
            MsgInformation(upToDate);
        message = upToDate;
        return 0;
    };
    auto newer = [&](const WideString& text, const TQXVersionNumbers& latest) {
        // Every "%s" of the text becomes the numbers read, such as "2.4.1".
        message = StringReplaceAllWide(text, u"%s", VersionText(latest));
        if (mode == vcmShowAll || mode == vcmShowNewer)
            MsgInformation(message);
        return 1;
    };

    const TQXMakerSettings& settings = GetMakerSettings();
    if (settings.VersionServer.empty() || !IsInternetConnected())
        return fail();

    std::string reply;
    // Any exception from the request becomes the connection failure.
    try {
        platform::HttpOptions options;
        // With the default 4500 ms setting, the whole request is cut at 9000 ms.
        options.connectTimeoutMs = settings.VersionTimeoutMs;
        options.idleTimeoutMs = settings.VersionTimeoutMs;
        // A server that trickles its reply is cut off as well.
        options.totalTimeoutMs = 2 * settings.VersionTimeoutMs;
        options.maxBodyBytes = kMaxReplyBytes;
        if (!platform::HttpGet(VersionCheckUrl(settings.VersionServer, name), reply, options).Ok())
            return fail();
    } catch (...) {
        return fail();
    }

    // A server with nothing to announce.
    if (IsEmptyReply(reply))
        return current();
    const std::optional<TQXVersionNumbers> latest = ReadVersionReply(reply);
    if (!latest)
        return fail();

    const TQXVersionNumbers mine = ReadCurrentVersion(currentVersion);
    // A higher first number is a new version. With the same first number, the three numbers
    // compared in order decide an update: 2.1.3 against 2.2.0 is an update, and 3.0.0 against
    // 2.9.9 is up to date.
    if (mine.Major < latest->Major)
        return newer(GetCommonMessageText(826, u"Une nouvelle VERSION (version %s) est disponible "
                                               u"sur notre site internet."),
                     *latest);
    if (mine.Major == latest->Major && mine < *latest)
        return newer(GetCommonMessageText(827, u"Une nouvelle mise à jour (version %s) est "
                                               u"disponible sur notre site internet."),
                     *latest);
    return current();
}
