// The results publisher against a recording server on loopback: the forms of
// every operation in order, the reading of the service's replies, the first
// publication of an event and its stored mark, the event list, and where the
// password may go.

#include "Common/Qxlib/online/qxlibonlineresults.h"

#include "Common/Qxlib/utils/qxlibutils_scramble.h"
#include "platform/core/clock.h"
#include "tests/support/net/loopback_http_server.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using nettest::HttpTestReply;
using nettest::HttpTestRequest;
using nettest::LoopbackHttpServer;
using Fields = std::vector<std::pair<std::string, std::string>>;

// A distinctive text that the tests search for in error messages.
const std::string kPassword = "s3cret-pw";

// The service's settings as a test sets them, restored afterwards.
class OnlineSettingsGuard {
public:
    // Keeps the current settings before setting the server and the password key; the destructor
    // puts them back even when an assertion ends the test early.
    explicit OnlineSettingsGuard(const AnsiString& server, const AnsiString& key = {})
        : saved_(GetOnlineResultsSettings()) {
        SetOnlineResultsSettings({server, key});
    }
    ~OnlineSettingsGuard() { SetOnlineResultsSettings(saved_); }
    OnlineSettingsGuard(const OnlineSettingsGuard&) = delete;
    OnlineSettingsGuard& operator=(const OnlineSettingsGuard&) = delete;

private:
    TQXOnlineResultsSettings saved_;
};

// A program's publisher with its event in memory. It notes the stored mark
// each time a form is built, to show when the mark was written.
class TestPublisher : public TQXOnlineResults {
public:
    AnsiString GetSoftwareName() override { return "TEST DISPLAY"; }
    AnsiString GetSoftwareVersion() override { return "3.1.4"; }
    // Called once for each form built, so markAtPost records the sent mark as it stood at each
    // post.
    AnsiString GetUsername() override {
        markAtPost.push_back(eventSent);
        return "club74";
    }
    AnsiString GetPassword() override { return kPassword; }
    // The event texts hold bytes above 127 to show that list texts are posted unchanged.
    void FillEventFields(TQXOnlineFields& fields) override {
        fields.Add("title1", "Coupe de Saint-\xC9tienne");
        fields.Add("title2", "Slalom g\xE9\x61nt");
        fields.Add("date_start", "20260114");
        fields.Add("title1", "ignored: a repeated key keeps its first value");
    }
    void FillEventTypeFields(TQXOnlineFields& fields) override {
        fields.Add("event_type_1", "2");
        fields.Add("event_type_3", "15");
    }
    void FillHeatFields(TQXOnlineFields& fields, int heat) override {
        fields.Add("title", "  Manche " + std::to_string(heat));
    }
    AnsiString GetEventUuid() override { return uuid; }
    void SetEventUuid(const AnsiString& value) override { uuid = value; }
    bool IsEventSent() override { return eventSent; }
    // markWrites records each write of the mark, so a test can tell a write of false from no write
    // at all.
    void SetEventSent(bool sent) override {
        eventSent = sent;
        markWrites.push_back(sent);
    }
    int GetCurrentHeat() override { return 1; }

    // eventSent starts true so that each operation posts only its own form; the first-publication
    // tests set it to false.
    AnsiString uuid = "ev_42_7";
    bool eventSent = true;
    std::vector<bool> markAtPost;
    std::vector<bool> markWrites;
};

// Parts keep their order in the request, so comparing these lists checks field order as well.
Fields PartsOf(const HttpTestRequest& request) {
    Fields out;
    for (const auto& part : request.parts)
        out.emplace_back(part.name, part.body);
    return out;
}

std::vector<std::string> DataTypes(const LoopbackHttpServer& server) {
    std::vector<std::string> out;
    for (const HttpTestRequest& r : server.Requests()) {
        // A request without a data_type part shows as "(none)" rather than being skipped, so the
        // list still has one entry per post.
        const auto* part = r.Part("data_type");
        out.push_back(part ? part->body : "(none)");
    }
    return out;
}

// The fields that close every form.
Fields Account(const std::string& dataType, const std::string& eventId) {
    return {{"data_type", dataType},
            {"username", "club74"},
            {"password", kPassword},
            {"event_uuid", eventId}};
}
Fields Software() { return {{"software", "TEST DISPLAY"}, {"software_version", "3.1.4"}}; }
Fields Join(std::initializer_list<Fields> pieces) {
    Fields out;
    for (const Fields& f : pieces)
        out.insert(out.end(), f.begin(), f.end());
    return out;
}

// Event texts come before the account fields, and an operation's own fields come after them. A
// sent heat's number follows the account, and the software name and version come last. A heat of 0
// is left out of heat and document deletes.
TEST(OnlineResults, EachOperationPostsItsFieldsInOrder) {
    struct Case {
        const char* name;
        std::function<bool(TestPublisher&)> run;
        Fields fields;
    };
    const Fields eventFields = {{"title1", "Coupe de Saint-\xC9tienne"},
                                {"title2", "Slalom g\xE9\x61nt"},
                                {"date_start", "20260114"}};
    // The deletes carry the event id they are given, while the sends carry the publisher's own id,
    // which is empty when no event is open.
    const Case cases[] = {
        {"delete a competitor", [](TestPublisher& p) { return p.DeleteCompetitor("ev_9", 2, 17); },
         Join({Account("delete_heat", "ev_9"),
               {{"competitor_num", "17"}, {"heat", "2"}},
               Software()})},
        {"delete a document of no heat",
         [](TestPublisher& p) { return p.DeleteDocument("ev_9", 3, 0); },
         Join({Account("delete_document", "ev_9"), {{"doc_type", "3"}}, Software()})},
        {"delete a document of a heat",
         [](TestPublisher& p) { return p.DeleteDocument("ev_9", 3, 2); },
         Join(
             {Account("delete_document", "ev_9"), {{"doc_type", "3"}, {"heat", "2"}}, Software()})},
        {"delete heat 0", [](TestPublisher& p) { return p.DeleteHeat("ev_9", 0); },
         Join({Account("delete_heat", "ev_9"), Software()})},
        {"delete heat 4", [](TestPublisher& p) { return p.DeleteHeat("ev_9", 4); },
         Join({Account("delete_heat", "ev_9"), {{"heat", "4"}}, Software()})},
        {"delete the event", [](TestPublisher& p) { return p.DeleteEvent("ev_9"); },
         Join({Account("delete_event", "ev_9"), Software()})},
        {"event parameters", [](TestPublisher& p) { return p.SendEventParameters(); },
         Join({eventFields, Account("event_parameters", "ev_42_7"), Software()})},
        {"event type", [](TestPublisher& p) { return p.SendEventType(); },
         Join({{{"event_type_1", "2"}, {"event_type_3", "15"}},
               Account("event_type", "ev_42_7"),
               Software()})},
        {"heat parameters", [](TestPublisher& p) { return p.SendHeatParameters(3); },
         Join({{{"title", "  Manche 3"}},
               Account("heat_parameters", "ev_42_7"),
               {{"heat", "3"}},
               Software()})},
        {"event list",
         [](TestPublisher& p) {
             TQXOnlineFields list;
             return p.GetEventList(list);
         },
         Join({Account("event_list", "ev_42_7"), Software()})},
        {"no event open: an empty event id",
         [](TestPublisher& p) {
             p.uuid.clear();
             return p.SendEventType();
         },
         Join({{{"event_type_1", "2"}, {"event_type_3", "15"}},
               Account("event_type", ""),
               Software()})},
    };
    for (const Case& c : cases) {
        // A fresh server and fresh settings for each case keep every case's requests apart.
        LoopbackHttpServer server;
        server.Serve("/publish.php", HttpTestReply::Ok("200"));
        OnlineSettingsGuard settings(server.Url("/"));
        TestPublisher publisher;
        // With eventSent true no first publication is made, so each operation posts exactly one
        // form.
        EXPECT_TRUE(c.run(publisher)) << c.name;
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].method, "POST") << c.name;
        EXPECT_EQ(requests[0].path, "/publish.php") << c.name;
        EXPECT_EQ(PartsOf(requests[0]), c.fields) << c.name;
        // The texts of the program's lists go as they are, marked 8bit; the
        // fields of the form's own frame keep the client's default.
        for (const auto& part : requests[0].parts) {
            // A part counts as list text when its name starts with "title" or "event_type_", or is
            // "date_start".
            const bool listed = part.name.rfind("title", 0) == 0 || part.name == "date_start" ||
                                part.name.rfind("event_type_", 0) == 0;
            EXPECT_EQ(part.transferEncoding, listed ? "8bit" : "") << c.name << ": " << part.name;
        }
    }
}

// The document form starts with the title and the file, then the caller's fields, the account, the
// heat and the software. The file goes under the name the caller gives rather than its name on
// disk, typed as a PDF.
TEST(OnlineResults, ADocumentGoesFirstWithItsTitleAndFileName) {
    LoopbackHttpServer server;
    server.Serve("/base/publish.php", HttpTestReply::Ok("200"));
    OnlineSettingsGuard settings(server.Url("/base"));
    TestFolder folder;
    // Built with an explicit length of 19 because the content holds a NUL and a 0xFF byte, which
    // must reach the server unchanged.
    const std::string pdf = std::string("%PDF-1.4\n\0\xFF binary", 19);
    const WideString path = folder.Write(u"r\u00e9sultats.pdf", pdf);
    TestPublisher publisher;
    TQXOnlineFields fields;
    fields.Add("doc_type", "5");
    const AnsiString reply = publisher.PublishOnlineResults(
        "results", "ev_3", 16000, 1, 0, fields, "R\xE9sultats officiels", path, "results_h1.pdf");
    EXPECT_EQ(reply, "200");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(PartsOf(requests[0]),
              Join({{{"title", "R\xE9sultats officiels"}, {"data_file", pdf}, {"doc_type", "5"}},
                    Account("results", "ev_3"),
                    {{"heat", "1"}},
                    Software()}));
    const auto* file = requests[0].Part("data_file");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, "results_h1.pdf");
    EXPECT_EQ(file->contentType, "application/pdf");
    EXPECT_EQ(requests[0].Part("title")->transferEncoding, "8bit");

    // A document that cannot be read stops the post before it is made.
    EXPECT_THROW(publisher.PublishOnlineResults("results", "ev_3", 16000, 1, 0, {}, "t",
                                                folder / u"missing.pdf", "m.pdf"),
                 TQXOnlineResultsError);
    EXPECT_EQ(server.RequestCount(), 1u);
}

// A post succeeds only with a 2xx status and a body holding 200 as a whole number. A whole 404 in
// the body is a refusal: it is shown in an error box and wins over a 200 in either order. Numbers
// such as 2004, 1200, 2000 and 4040 count as neither. A non-2xx status fails without a box,
// whatever its body.
TEST(OnlineResults, RepliesReadAsWholeNumbersInA2xxReply) {
    struct Case {
        const char* name;
        HttpTestReply reply;
        bool success;
        bool refusalShown;
    };
    const Case cases[] = {
        {"exactly 200", HttpTestReply::Ok("200"), true, false},
        {"200 in a sentence", HttpTestReply::Ok("status: 200 (ok)\r\n"), true, false},
        {"200 among other lines", HttpTestReply::Ok("ok\r\n200\r\n"), true, false},
        {"an error page numbered 2004", HttpTestReply::Ok("error 2004"), false, false},
        {"1200 bytes", HttpTestReply::Ok("1200 bytes"), false, false},
        {"2000", HttpTestReply::Ok("2000"), false, false},
        {"neither number", HttpTestReply::Ok("done"), false, false},
        {"an empty reply", HttpTestReply::Ok(""), false, false},
        {"204 without a body", HttpTestReply::Status(204), false, false},
        {"404 refused", HttpTestReply::Ok("404"), false, true},
        {"refusal and success: the refusal wins", HttpTestReply::Ok("404 200"), false, true},
        {"success then refusal", HttpTestReply::Ok("200\r\n404"), false, true},
        {"4040 is no refusal", HttpTestReply::Ok("4040 200"), true, false},
        {"a 500 status whatever its body", HttpTestReply::Status(500, "200"), false, false},
        {"a 404 status is a failed post", HttpTestReply::Status(404, "404"), false, false},
        {"a redirect is not followed", HttpTestReply::Redirect(302, "/elsewhere"), false, false},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.Serve("/publish.php", c.reply);
        // /elsewhere answers 200, so a redirect that was followed would show up as a success and a
        // second request.
        server.Serve("/elsewhere", HttpTestReply::Ok("200"));
        OnlineSettingsGuard settings(server.Url("/"));
        ScriptedMessageBoxes boxes;
        TestPublisher publisher;
        EXPECT_EQ(publisher.DeleteEvent("ev_1"), c.success) << c.name;
        EXPECT_EQ(server.RequestCount(), 1u) << c.name;
        ASSERT_EQ(boxes.shown.size(), c.refusalShown ? 1u : 0u) << c.name;
        if (c.refusalShown) {
            EXPECT_EQ(boxes.shown[0].kind, "error");
            EXPECT_EQ(boxes.shown[0].text,
                      u"Vous n'avez pas souscrit d'accès à notre serveur. Si vous en souhaitez "
                      u"un, veuillez nous contacter.");
        }
    }
}

// A reply one byte past MaxReplyBytes fails even though every byte is '2'. The event list it would
// have filled stays empty.
TEST(OnlineResults, AnOversizedReplyIsAFailedPost) {
    LoopbackHttpServer server;
    server.Serve("/publish.php",
                 HttpTestReply::Ok(std::string(TQXOnlineResults::MaxReplyBytes + 1, '2')));
    OnlineSettingsGuard settings(server.Url("/"));
    TestPublisher publisher;
    EXPECT_FALSE(publisher.DeleteEvent("ev_1"));
    TQXOnlineFields list;
    EXPECT_FALSE(publisher.GetEventList(list));
    EXPECT_EQ(list.Count(), 0);
}

// The first send of an event publishes the event before its own form; the
// event is marked sent only when both of the event's forms went through.
TEST(OnlineResults, FirstPublicationPostsTheEventAndMarksItOnlyOnSuccess) {
    struct Case {
        const char* name;
        std::function<bool(TestPublisher&)> send;
        std::string failing; // the data type the service fails, "" none
        std::vector<std::string> posts;
        bool marked;
    };
    auto heat = [](TestPublisher& p) { return p.SendHeatParameters(2); };
    auto parameters = [](TestPublisher& p) { return p.SendEventParameters(); };
    auto type = [](TestPublisher& p) { return p.SendEventType(); };
    // A heat send first posts the event parameters, then the event type. Each of the event's two
    // forms, sent on its own, first posts the other one.
    const std::vector<std::string> fromHeat = {"event_parameters", "event_type", "heat_parameters"};
    const std::vector<std::string> fromParameters = {"event_type", "event_parameters"};
    const std::vector<std::string> fromType = {"event_parameters", "event_type"};
    const Case cases[] = {
        {"heat, all accepted", heat, "", fromHeat, true},
        {"heat, all failing", heat, "*", fromHeat, false},
        {"heat, event type failing", heat, "event_type", fromHeat, false},
        {"heat, event parameters failing", heat, "event_parameters", fromHeat, false},
        {"heat, only the heat failing", heat, "heat_parameters", fromHeat, true},
        {"parameters, all accepted", parameters, "", fromParameters, true},
        {"parameters, its own form failing", parameters, "event_parameters", fromParameters, false},
        {"parameters, event type failing", parameters, "event_type", fromParameters, false},
        {"type, all accepted", type, "", fromType, true},
        {"type, its own form failing", type, "event_type", fromType, false},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        const std::string failing = c.failing;
        // A failing form gets a 500 status with a "200" body, so only the status makes it fail;
        // "*" fails every form.
        server.SetHandler([failing](const HttpTestRequest& r) {
            const auto* part = r.Part("data_type");
            const std::string type = part ? part->body : "";
            if (failing == "*" || type == failing)
                return HttpTestReply::Status(500, "200");
            return HttpTestReply::Ok("200");
        });
        OnlineSettingsGuard settings(server.Url("/"));
        TestPublisher publisher;
        publisher.eventSent = false;
        // The publisher starts unmarked, so this first send must publish the event.
        c.send(publisher);
        EXPECT_EQ(DataTypes(server), c.posts) << c.name;
        // Not marked while its forms are posted.
        EXPECT_EQ(publisher.markAtPost.front(), false) << c.name;
        // A failing heat form does not stop the mark, which depends only on the event's two forms;
        // the mark is written once, and only on success.
        EXPECT_EQ(publisher.eventSent, c.marked) << c.name;
        EXPECT_EQ(publisher.markWrites, c.marked ? std::vector<bool>{true} : std::vector<bool>{})
            << c.name;

        // The next send publishes the event again only when it was not
        // marked; a marked event is never sent again.
        const size_t before = server.RequestCount();
        c.send(publisher);
        // A marked event sends just its one form again, while an unmarked one repeats every post
        // of the first send.
        EXPECT_EQ(server.RequestCount() - before, c.marked ? 1u : c.posts.size()) << c.name;
    }
}

// EnsureEventSent answers false when it had to post and true when the event was already marked.
// For the event-type caller it posts only the event parameters and then marks the event.
TEST(OnlineResults, EnsureEventSentAnswersWhetherNothingHadToBeSent) {
    LoopbackHttpServer server;
    server.Serve("/publish.php", HttpTestReply::Ok("200"));
    OnlineSettingsGuard settings(server.Url("/"));
    TestPublisher publisher;
    publisher.eventSent = false;
    // Called by the sender of the event type: only the parameters go here.
    EXPECT_FALSE(publisher.EnsureEventSent(TQXOnlineResults::CallerEventType));
    EXPECT_EQ(DataTypes(server), std::vector<std::string>{"event_parameters"});
    EXPECT_TRUE(publisher.eventSent);
    EXPECT_TRUE(publisher.EnsureEventSent(TQXOnlineResults::CallerHeatParameters));
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST(OnlineResults, EventListReadsOneEventPerLine) {
    struct Case {
        const char* name;
        HttpTestReply reply;
        bool answer;
        Fields events;
    };
    // Each line is an id, a bar and a title. A line with an empty id is skipped, and one without a
    // bar gets an empty title. The title loses its trailing blanks and anything after a second
    // bar, and a repeated id keeps its first title.
    const Case cases[] = {
        {"lines",
         HttpTestReply::Ok("ev_1|Coupe d'\xC9t\xE9\r\n|no id\r\nev_2\r\nev_3|Slalom  |more\r\n"
                           "ev_1|again\r\n"),
         true,
         {{"ev_1", "Coupe d'\xC9t\xE9"}, {"ev_2", ""}, {"ev_3", "Slalom"}}},
        {"a trailing line end", HttpTestReply::Ok("ev_5|Five\r\n"), true, {{"ev_5", "Five"}}},
        {"no events but an answer", HttpTestReply::Ok("\r\n"), true, {}},
        {"an empty reply", HttpTestReply::Ok(""), false, {}},
        {"a failed post", HttpTestReply::Status(503, "ev_1|x"), false, {}},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.Serve("/publish.php", c.reply);
        OnlineSettingsGuard settings(server.Url("/"));
        TestPublisher publisher;
        TQXOnlineFields list;
        EXPECT_EQ(publisher.GetEventList(list), c.answer) << c.name;
        Fields got;
        // The list is indexed from 1 to Count.
        for (int32_t i = 1; i <= list.Count(); ++i)
            got.emplace_back(list.GetKey(i), list.GetValueAt(i));
        EXPECT_EQ(got, c.events) << c.name;
    }
}

// The form carries the password: it goes over https, or http to this
// computer, and is refused before any connection otherwise.
TEST(OnlineResults, PasswordGoesOnlyOverHttpsOrToThisComputer) {
    struct Case {
        std::string url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://results.example.org/publish.php", true},
        {"HTTPS://results.example.org/publish.php", true},
        {"https://10.0.0.5:8443/x/publish.php", true},
        {"http://results.example.org/publish.php", false},
        {"http://10.0.0.5/publish.php", false},
        {"http://127.0.0.1.example.org/publish.php", false},
        {"http://127.0.0.1@results.example.org/publish.php", false},
        {"http://127.0.0.1:80@results.example.org/publish.php", false},
        {"http://results.example.org\\@127.0.0.1/publish.php", false},
        {"http://user@127.0.0.1:8080/publish.php", true},
        {"http://127.0.0.1/publish.php", true},
        {"http://127.8.9.10:81/publish.php", true},
        {"http://LOCALHOST:81/publish.php", true},
        {"http://[::1]:81/publish.php", true},
        {"http://[::1]x/publish.php", false},
        {"http://128.0.0.1/publish.php", false},
        {"http://0.0.0.0/publish.php", false},
        {"http://127.0.0.256/publish.php", false},
        {"ftp://127.0.0.1/publish.php", false},
        {"//127.0.0.1/publish.php", false},
        {"127.0.0.1/publish.php", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayCarryPassword(c.url), c.allowed) << c.url;
}

TEST(OnlineResults, RefusedEndpointsAreNeverContacted) {
    LoopbackHttpServer server;
    server.Serve("/publish.php", HttpTestReply::Ok("200"));
    const std::string port = std::to_string(server.Port());
    struct Case {
        std::string server;
        bool reached;
    };
    // The refused forms all lead to the loopback server if they were sent:
    // numbers the client reads as 127.0.0.1 but that are not written plainly,
    // and schemes other than http(s).
    const Case cases[] = {
        {"http://127.0.0.1:" + port + "/", true},
        {"http://localhost:" + port + "/", true},
        {"HTTP://127.0.0.1:" + port, true},
        {"http://2130706433:" + port + "/", false},
        {"http://0x7f000001:" + port + "/", false},
        {"http://127.1:" + port + "/", false},
        {"http://127.0.0.1.:" + port + "/", false},
        {"ftp://127.0.0.1:" + port + "/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        ScriptedMessageBoxes boxes;
        // Each case posts to the address under test through a new publisher.
        OnlineSettingsGuard settings(c.server);
        TestPublisher publisher;
        const size_t before = server.ConnectionCount();
        EXPECT_EQ(publisher.DeleteEvent("ev_1"), c.reached) << c.server;
        EXPECT_EQ(server.ConnectionCount() - before, c.reached ? 1u : 0u) << c.server;
        if (!c.reached) {
            // A refused address makes PublishOnlineResults throw, and the error message must not
            // contain the password.
            try {
                publisher.PublishOnlineResults("delete_event", "ev_1", 16000, 0, 0, {}, {}, {}, {});
                ADD_FAILURE() << c.server << ": no error";
            } catch (const TQXOnlineResultsError& e) {
                EXPECT_EQ(std::string(e.what()).find(kPassword), std::string::npos);
            }
        }
        // A refusal of the address itself shows no box.
        EXPECT_TRUE(boxes.shown.empty()) << c.server;
    }
    EXPECT_EQ(server.ConnectionCount(), 3u);
}

TEST(OnlineResults, ErrorsNeverNameThePassword) {
    LoopbackHttpServer server;
    // The body of the 500 reply is the password itself; the error must name the status but not
    // repeat that text.
    server.Serve("/publish.php", HttpTestReply::Status(500, kPassword));
    OnlineSettingsGuard settings(server.Url("/"));
    TestPublisher publisher;
    try {
        publisher.PublishOnlineResults("delete_event", "ev_1", 16000, 0, 0, {}, {}, {}, {});
        ADD_FAILURE() << "no error";
    } catch (const TQXOnlineResultsError& e) {
        EXPECT_EQ(std::string(e.what()).find(kPassword), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("500"), std::string::npos) << e.what();
    }
}

TEST(OnlineResults, EndpointAndPasswordKeyComeFromTheSettings) {
    // The endpoint is the server address with "publish.php" appended, and a "/" is added between
    // them when missing. An empty server gives no endpoint.
    EXPECT_EQ(OnlineResultsEndpoint("https://r.example.org"), "https://r.example.org/publish.php");
    EXPECT_EQ(OnlineResultsEndpoint("https://r.example.org/v2/"),
              "https://r.example.org/v2/publish.php");
    EXPECT_EQ(OnlineResultsEndpoint(""), "");
    {
        // A publisher made before the settings posts where they say.
        TestPublisher publisher;
        OnlineSettingsGuard settings("https://r.example.org/");
        // The endpoint comes from the settings in force when it is asked for, not when the
        // publisher was built.
        EXPECT_EQ(publisher.GetEndpoint(), "https://r.example.org/publish.php");
    }

    // The password is stored scrambled under the key of the settings.
    // Every key unit is "z", so each scrambled byte stays a plain Latin-1 one.
    const WideString key = u"zzzz";
    const AnsiString stored = platform::WideToAnsi(ScrambleText(u"pass", key));
    {
        OnlineSettingsGuard settings("", platform::WideToAnsi(key));
        // Under the key the password was scrambled with, the stored text reads back.
        EXPECT_EQ(UnscrambleOnlinePassword(stored), "pass");
    }
    OnlineSettingsGuard settings("", "");
    // Under an empty key it does not, and an empty stored password always reads back as empty.
    EXPECT_NE(UnscrambleOnlinePassword(stored), "pass");
    EXPECT_EQ(UnscrambleOnlinePassword(""), "");
}

TEST(OnlineResults, EventIdsCarryTheTimeOfDayAndTheEventNumber) {
    // The id is "ev_", a time-of-day count, "_" and the event number. At 10:20:30.456 the day is
    // 37230456 ms old, and the id carries that count times 1000, 37230456000; at midnight the
    // count is 0.
    platform::ManualClock clock({2026, 1, 14, 10, 20, 30, 456});
    platform::ScopedClock scoped(clock);
    EXPECT_EQ(TQXOnlineResults::MakeEventId(12), "ev_37230456000_12");
    clock.SetNow({2026, 1, 14, 0, 0, 0, 0});
    EXPECT_EQ(TQXOnlineResults::MakeEventId(0), "ev_0_0");
}

} // namespace
