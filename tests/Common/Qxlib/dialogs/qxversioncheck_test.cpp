// The version check against a loopback HTTP server standing in for the
// maker's: outcomes by reply and mode, the boxes shown, the request sent, and
// the failures that must never read as "up to date".

#include "Common/Qxlib/dialogs/qxversioncheck.h"

#include "tests/Common/Qxlib/dialogs/maker_settings_guard.h"
#include "tests/support/net/loopback_http_server.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using nettest::HttpTestReply;
using nettest::LoopbackHttpServer;

namespace {

// Each message below is compared whole against both the message the check returns and the text of
// any box it shows.
const WideString kFailed =
    u"Problème lors de la connexion. Vérifier que vous êtes bien connecté à Internet.";
const WideString kUpToDate = u"Vous disposez de la dernière version disponible.";

WideString NewVersion(const char16_t* v) {
    return u"Une nouvelle VERSION (version " + WideString(v) +
           u") est disponible sur notre site internet.";
}
WideString NewUpdate(const char16_t* v) {
    return u"Une nouvelle mise à jour (version " + WideString(v) +
           u") est disponible sur notre site internet.";
}

// Points the check at the loopback server, with a 4500 ms time-out unless a test passes a shorter
// one.
TQXMakerSettings ServerAt(const LoopbackHttpServer& server, int timeoutMs = 4500) {
    TQXMakerSettings s;
    s.VersionServer = server.Url("/");
    s.VersionTimeoutMs = timeoutMs;
    return s;
}

// The boxes shown, as "kind: text".
std::vector<std::pair<std::string, WideString>> Boxes(const ScriptedMessageBoxes& boxes) {
    // Collected as pairs so that a whole list of boxes, order included, compares in one
    // expectation.
    std::vector<std::pair<std::string, WideString>> out;
    for (const auto& b : boxes.shown)
        out.emplace_back(b.kind, b.text);
    return out;
}

} // namespace

// Result 1 means a newer release is on the server, and 0 means anything else. Mode 0 shows a box
// for every outcome, mode 1 only for a newer release, and mode 2 none, yet the message is set in
// every mode. A newer major number gives the "VERSION" text, while a newer minor or build gives
// the update text. Numbers compare as numbers, so 2.0.10 is above 2.0.9 and 3.0.0 is above 2.5.3.
TEST(CheckLatestVersion, OutcomeByReplyAndMode) {
    struct Case {
        const char* name;
        const char* current;
        HttpTestReply reply;
        int mode;
        int result;
        WideString message;
        const char* box; // "" for none
    } cases[] = {
        {"update", "2.0.9", HttpTestReply::Ok("2.1.0"), 1, 1, NewUpdate(u"2.1.0"), "information"},
        {"update, silent", "2.0.9", HttpTestReply::Ok("2.1.0"), 2, 1, NewUpdate(u"2.1.0"), ""},
        {"build update", "2.0.9", HttpTestReply::Ok("2.0.10"), 0, 1, NewUpdate(u"2.0.10"),
         "information"},
        {"new version", "2.0.9", HttpTestReply::Ok("3.0.0"), 1, 1, NewVersion(u"3.0.0"),
         "information"},
        {"new version with a lower minor", "2.5.3", HttpTestReply::Ok("3.0.0"), 0, 1,
         NewVersion(u"3.0.0"), "information"},
        {"same, mode 1", "2.0.9", HttpTestReply::Ok("2.0.9"), 1, 0, kUpToDate, ""},
        {"same, mode 0", "2.0.9", HttpTestReply::Ok("2.0.9"), 0, 0, kUpToDate, "information"},
        {"older on the server", "2.0.9", HttpTestReply::Ok("1.9.9"), 0, 0, kUpToDate,
         "information"},
        {"higher minor of an older major", "3.0.0", HttpTestReply::Ok("2.9.9"), 0, 0, kUpToDate,
         "information"},
        {"line end after the version", "2.0.9", HttpTestReply::Ok("2.1.0\r\n"), 1, 1,
         NewUpdate(u"2.1.0"), "information"},
        {"blanks around the version", "2.0.9", HttpTestReply::Ok(" 2.1.0 \n"), 1, 1,
         NewUpdate(u"2.1.0"), "information"},
        {"leading zeros: the numbers read", "2.0.9", HttpTestReply::Ok("02.01.00"), 1, 1,
         NewUpdate(u"2.1.0"), "information"},
        {"empty reply, mode 0", "2.0.9", HttpTestReply::Ok(""), 0, 0, kUpToDate, "information"},
        {"empty reply, mode 1", "2.0.9", HttpTestReply::Ok("\r\n"), 1, 0, kUpToDate, ""},
        {"HTML page, mode 0", "2.0.9", HttpTestReply::Ok("<html><body>Maintenance</body></html>"),
         0, 0, kFailed, "error"},
        {"HTML page, mode 1", "2.0.9", HttpTestReply::Ok("<html>9.9.9</html>"), 1, 0, kFailed, ""},
        {"version followed by markup", "2.0.9", HttpTestReply::Ok("3.0.0<script>x</script>"), 0, 0,
         kFailed, "error"},
        {"four numbers", "2.0.9", HttpTestReply::Ok("2.1.0.1"), 0, 0, kFailed, "error"},
        {"two numbers", "2.0.9", HttpTestReply::Ok("2.1"), 0, 0, kFailed, "error"},
        {"404", "2.0.9", HttpTestReply::Status(404, "2.1.0"), 0, 0, kFailed, "error"},
        {"500 with a version", "2.0.9", HttpTestReply::Status(500, "3.0.0"), 1, 0, kFailed, ""},
        {"reply over the cap", "2.0.9", HttpTestReply::Ok("3.0.0\r\n" + std::string(5000, ' ')), 0,
         0, kFailed, "error"},
    };
    // An empty or blank reply reads as up to date. Text that is not three numbers, a non-2xx
    // status, or a reply past the size cap is a failure, and a failure never gives result 1, even
    // when the body holds a higher version.
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.Serve("/checklastversion.php", c.reply);
        MakerSettingsGuard settings(ServerAt(server));
        ScriptedMessageBoxes boxes;
        // Starting from a text the check never writes shows that every outcome sets the message.
        WideString message = u"unchanged";
        EXPECT_EQ(CheckLatestVersion("Race Display", c.current, c.mode, message), c.result)
            << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        std::vector<std::pair<std::string, WideString>> expected;
        if (*c.box)
            expected.emplace_back(c.box, c.message);
        EXPECT_EQ(Boxes(boxes), expected) << c.name;
        // Each case sends exactly one request, so no outcome comes from a retry.
        EXPECT_EQ(server.RequestCount(), 1u) << c.name;
    }
}

// Without a server address or a connection, the check fails at once in every mode, with an error
// box only in mode 0. The server never sees a connection, as the count after the loop checks.
TEST(CheckLatestVersion, WithoutAServerOrAConnectionNothingIsSent) {
    LoopbackHttpServer server;
    server.Serve("/checklastversion.php", HttpTestReply::Ok("9.0.0"));
    struct Case {
        const char* name;
        TQXMakerSettings settings;
        bool connected;
    } cases[] = {
        {"no server set", TQXMakerSettings{}, true},
        {"no connection", ServerAt(server), false},
    };
    for (const Case& c : cases) {
        MakerSettingsGuard settings(c.settings, c.connected);
        for (int mode : {0, 1, 2}) {
            ScriptedMessageBoxes boxes;
            WideString message;
            EXPECT_EQ(CheckLatestVersion("Race Display", "2.0.9", mode, message), 0) << c.name;
            EXPECT_EQ(message, kFailed) << c.name;
            EXPECT_EQ(boxes.shown.size(), mode == 0 ? 1u : 0u) << c.name << " mode " << mode;
            if (mode == 0 && !boxes.shown.empty()) {
                EXPECT_EQ(boxes.shown[0].kind, "error");
            }
        }
    }
    EXPECT_EQ(server.ConnectionCount(), 0u);
}

// The server accepts the connection and then holds its reply for 20 s. The client's 300 ms
// time-out must end the check as a failure well before that.
TEST(CheckLatestVersion, AStalledServerFailsAtTheTimeOut) {
    LoopbackHttpServer server;
    HttpTestReply stalled = HttpTestReply::Ok("3.0.0");
    stalled.headerDelayMs = 20000; // accepts, then says nothing
    server.Serve("/checklastversion.php", stalled);
    MakerSettingsGuard settings(ServerAt(server, 300));
    ScriptedMessageBoxes boxes;
    WideString message;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CheckLatestVersion("Race Display", "2.0.9", 0, message), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(message, kFailed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "error");
    // Ended by the client's time-out, not by the server giving up after its
    // stall (a loaded machine may take seconds over the time-out itself).
    EXPECT_LT(waited, std::chrono::milliseconds(15000));
}

// The script name is joined to an address that has no trailing slash. The program name is
// percent-encoded, with a space as %20 rather than '+'. Mode 2 with an equal version returns the
// up-to-date text and shows no box.
TEST(CheckLatestVersion, TheWholeNameIsEncodedInTheQuery) {
    LoopbackHttpServer server;
    server.Serve("/updates/checklastversion.php", HttpTestReply::Ok("1.0.0"));
    TQXMakerSettings s;
    s.VersionServer = server.Url("/updates"); // no "/" at the end
    MakerSettingsGuard settings(s);
    ScriptedMessageBoxes boxes;
    WideString message;
    CheckLatestVersion("Race Display & Co+", "1.0.0", 2, message);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target,
              "/updates/checklastversion.php?soft=Race%20Display%20%26%20Co%2B");
    EXPECT_EQ(message, kUpToDate);
}

// Unreserved characters pass unchanged, and every other byte becomes % and two upper-case hex
// digits. Bytes above 127 are encoded one by one and a NUL is encoded too, which is why that input
// is built with an explicit length of 3.
TEST(VersionCheckTexts, PercentEncoding) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"&=?#/+%", "%26%3D%3F%23%2F%2B%25"},
        {"\xE9t\xE9", "%E9t%E9"}, // the name's own bytes
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentEncode(c.in), c.out) << c.in;
}

// Blanks around the reply and anything after its first line end are ignored. Otherwise the reply
// must be exactly three unsigned numbers separated by single dots, with nothing before, after or
// between them.
TEST(VersionCheckTexts, TheReplyMustBeThreeNumbers) {
    struct Case {
        const char* reply;
        std::optional<TQXVersionNumbers> read;
    } cases[] = {
        {"2.1.0", TQXVersionNumbers{2, 1, 0}},
        {"10.20.300\r\nanything after", TQXVersionNumbers{10, 20, 300}},
        {"\t1.2.3 \n", TQXVersionNumbers{1, 2, 3}},
        {"999999999.0.1", TQXVersionNumbers{999999999, 0, 1}},
        {"", std::nullopt},
        {"2.1", std::nullopt},
        {"2.1.", std::nullopt},
        {".1.2", std::nullopt},
        {"2..1", std::nullopt},
        {"2.1.0.5", std::nullopt},
        {"v2.1.0", std::nullopt},
        {"2.1.0 beta", std::nullopt},
        {"-2.1.0", std::nullopt},
        {"2 .1.0", std::nullopt},
        {"1234567890.0.0", std::nullopt}, // more than fits
        {"<html>", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadVersionReply(c.reply), c.read) << c.reply;
}

// The program's own version never fails: missing parts read 0, so "2.0" gives 2.0.0, and a part
// that is not a number also reads 0.
TEST(VersionCheckTexts, TheProgramsOwnVersionReadsLeniently) {
    struct Case {
        const char* version;
        TQXVersionNumbers read;
    } cases[] = {
        {"2.0.9", {2, 0, 9}}, {"2.0", {2, 0, 0}},       {"", {0, 0, 0}},
        {"x.1.2", {0, 1, 2}}, {"3.4.5\r\n", {3, 4, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadCurrentVersion(c.version), c.read) << c.version;
}
