// The display's results publisher on a sample race, against a recording
// server on loopback: the publisher the event context makes through its
// hook, the fields of the event, its type and a heat as the service
// receives them, the account from "Online.qxdb", the event's publishing
// keys, and no post without a service.

#include "mediator/onlineresults.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_scramble.h"
#include "event/parameters.h"
#include "tests/mediator/mediator_fixture.h"
#include "tests/support/net/loopback_http_server.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using nettest::HttpTestReply;
using nettest::HttpTestRequest;
using nettest::LoopbackHttpServer;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Every unit of the key is "z": each scrambled letter stays one byte.
const AnsiString kPasswordKey = "zzzz";

class OnlineResultsTest : public MediatorTest {
protected:
    void SetUp() override {
        // Before the event context is made: it makes its publisher then.
        previousMaker_ = SetResultsPublisherMaker(&MakeOnlineResults);
        previousSettings_ = GetOnlineResultsSettings();
        MediatorTest::SetUp();
    }
    void TearDown() override {
        MediatorTest::TearDown();
        SetResultsPublisherMaker(std::move(previousMaker_));
        SetOnlineResultsSettings(previousSettings_);
    }

    // The race with its account in "Online.qxdb", as the timing program
    // stores it, and its header in the event's parameters.
    void ShowRaceWithAccount() {
        BuildRace("Race", TSampleEventOptions());
        {
            TQXDb db(TQXDb::KindSqlite);
            ASSERT_TRUE(db.Open(WidePath("Race/Online.qxdb"), u"", u"", false));
            TQXDbParameters online(false, "TPARAMETERS", "Parameters");
            online.SetDb(&db);
            online.WriteWideString(TOnlineResults::UsernameKey, u"club74");
            online.WriteWideString(TOnlineResults::PasswordKey,
                                   ScrambleText(u"s3cret", platform::AnsiToWide(kPasswordKey)));
            db.Close();
        }
        Show("Race");
        TQXDbParameters& event = *Context().GetDbParameters();
        event.WriteWideString("TITLE1", u"Coupe de Saint-Étienne");
        event.WriteWideString("TITLE2", u"Slalom géant");
        event.WriteInteger("DATE", 46036);
        event.WriteWideString("ORGANISATION", u"SC Praz");
        event.WriteWideString("ORGA_NATION", u"FRA");
        event.WriteInteger("CODEX", 5012);
        event.WriteWideString("LOCATION", u"Praz-sur-Arly");
        event.WriteWideString("COMMITTEE", u"MB");
        event.WriteWideString("TIMING_BY", u"Chrono 74");
        event.WriteWideString("HEAT2_NAME", u"Run %d");
    }

    void UseService(const LoopbackHttpServer& server) {
        SetOnlineResultsSettings({server.Url("/results/"), kPasswordKey});
    }

    TQXOnlineResults& Publisher() {
        TQXOnlineResults* publisher = Context().GetResultsPublisher();
        EXPECT_NE(dynamic_cast<TOnlineResults*>(publisher), nullptr);
        return *publisher;
    }

    static Fields PartsOf(const HttpTestRequest& request) {
        Fields out;
        for (const auto& part : request.parts)
            out.emplace_back(part.name, part.body);
        return out;
    }

private:
    TResultsPublisherMaker previousMaker_;
    TQXOnlineResultsSettings previousSettings_;
};

// The first heat sent publishes the event first; every form carries the
// account, the event's id and the program, the texts in Windows-1252.
TEST_F(OnlineResultsTest, FirstHeatSentPostsTheEventItsTypeAndTheHeat) {
    ShowRaceWithAccount();
    LoopbackHttpServer server;
    server.Serve("/results/publish.php", HttpTestReply::Ok("200"));
    UseService(server);
    ASSERT_FALSE(Publisher().IsEventSent());

    EXPECT_TRUE(Publisher().SendHeatParameters(2));

    const AnsiString uuid = platform::WideToAnsi(
        Context().GetDbParameters()->ReadWideStringRetry(TOnlineResults::EventUuidKey));
    EXPECT_EQ(uuid.rfind("ev_", 0), 0u) << uuid;
    EXPECT_EQ(uuid.substr(uuid.size() - 2), "_1") << uuid; // event 1
    const auto closing = [&](const std::string& dataType, Fields between) {
        Fields f = {{"data_type", dataType},
                    {"username", "club74"},
                    {"password", "s3cret"},
                    {"event_uuid", uuid}};
        f.insert(f.end(), between.begin(), between.end());
        f.push_back({"software", "NIVORA PRO"});
        f.push_back({"software_version", "2.0.00"});
        return f;
    };
    const auto join = [](Fields a, const Fields& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Fields> expected = {
        join({{"title1", "Coupe de Saint-\xC9tienne"},
              {"title2", "Slalom g\xE9\x61nt"},
              {"date_start", "46036"},
              {"date_end", "0"},
              {"organisation", "SC Praz"},
              {"nation", "FRA"},
              {"codex", "5012"},
              {"location", "Praz-sur-Arly"},
              {"comite", "MB"},
              {"respchrono", "Chrono 74"},
              {"sportidx", uuid}},
             closing("event_parameters", {})),
        join({{"event_type_1", std::to_string(Context().GetLevel())},
              {"event_type_2", "41"},
              {"event_type_3", "2"},
              {"heat_number", "2"},
              {"intermediate", "2"}},
             closing("event_type", {})),
        join({{"title", "  Run 2 (2 / 2)"}}, closing("heat_parameters", {{"heat", "2"}})),
    };
    const std::vector<HttpTestRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].path, "/results/publish.php");
        EXPECT_EQ(PartsOf(requests[i]), expected[i]);
    }

    // Marked in the event once its forms went through: the next heat goes
    // alone, under the same id.
    EXPECT_TRUE(Context().GetDbParameters()->ReadBoolRetry(TOnlineResults::EventSentKey, false));
    EXPECT_TRUE(Publisher().SendHeatParameters(1));
    ASSERT_EQ(server.RequestCount(), 4u);
    const HttpTestRequest last = server.Requests().back();
    ASSERT_NE(last.Part("event_uuid"), nullptr);
    EXPECT_EQ(last.Part("event_uuid")->body, uuid);
    ASSERT_NE(last.Part("title"), nullptr);
    EXPECT_EQ(last.Part("title")->body, "  Manche 1 / 2"); // the default name
    EXPECT_EQ(Publisher().GetCurrentHeat(), M().GetHeat());
}

// Without a service nothing is posted and the event stays unpublished; a
// service that fails leaves the event to be published again.
TEST_F(OnlineResultsTest, NoServiceOrAFailedOneLeavesTheEventUnpublished) {
    ShowRaceWithAccount();
    LoopbackHttpServer server;
    server.Serve("/results/publish.php", HttpTestReply::Status(503, "200"));
    struct Case {
        const char* name;
        AnsiString service;
        size_t requests;
    };
    const Case cases[] = {
        {"no service", "", 0},
        {"a failing service", server.Url("/results/"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = server.RequestCount();
        SetOnlineResultsSettings({c.service, kPasswordKey});
        EXPECT_FALSE(Publisher().SendEventType());
        EXPECT_EQ(server.RequestCount() - before, c.requests);
        EXPECT_FALSE(Publisher().IsEventSent());
    }
}

// The event's id is made on first need and kept; with no event open it is
// empty, and so is the field the forms carry.
TEST_F(OnlineResultsTest, EventIdIsMadeOnceAndEmptyWithoutAnEvent) {
    LoopbackHttpServer server;
    server.Serve("/results/publish.php", HttpTestReply::Ok("a|Event A\r\n|skipped\r\nb\r\n"));
    UseService(server);
    EXPECT_EQ(Publisher().GetEventUuid(), "");
    TQXOnlineFields events;
    EXPECT_TRUE(Publisher().GetEventList(events));
    ASSERT_EQ(server.RequestCount(), 1u);
    const HttpTestRequest request = server.Requests().front();
    ASSERT_NE(request.Part("event_uuid"), nullptr);
    EXPECT_EQ(request.Part("event_uuid")->body, "");
    EXPECT_EQ(request.Part("data_type")->body, "event_list");
    EXPECT_EQ(events.Count(), 2);

    ShowRaceWithAccount();
    const AnsiString made = Publisher().GetEventUuid();
    EXPECT_EQ(made.rfind("ev_", 0), 0u);
    EXPECT_EQ(Publisher().GetEventUuid(), made);
    EXPECT_EQ(platform::WideToAnsi(
                  Context().GetDbParameters()->ReadWideStringRetry(TOnlineResults::EventUuidKey)),
              made);
}

} // namespace
