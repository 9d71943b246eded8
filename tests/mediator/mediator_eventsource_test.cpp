// Why the screen shows no event: a missing events folder, or a file that is
// no database, is said in one log line when the display starts on it, none
// more at the polls that meet it again, a new line when the cause changes,
// and never a box over the race.

#include "Common/Qxlib/utils/qxlibmsg.h"
#include "event/parameters.h"
#include "tests/mediator/mediator_fixture.h"
#include "tests/support/db_fixtures.h"
#include "tests/support/scripted_message_boxes.h"

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

class MediatorEventSourceTest : public MediatorTest {
protected:
    void SetUp() override {
        MediatorTest::SetUp();
        previousSink_ = SetLogSink([this](const WideString& text) { logged.push_back(text); });
    }
    void TearDown() override {
        SetLogSink(std::move(previousSink_));
        MediatorTest::TearDown();
    }

    // Bytes that no program wrote as a database.
    static std::string RandomBytes() {
        std::mt19937 random(46);
        std::string bytes(8192, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random() & 0xFF);
        return bytes;
    }
    // The loop running through several database polls, each followed by
    // passes of 100 ms (where a load that gave up is tried again).
    void RunPolls(int polls) {
        for (int i = 0; i < polls; ++i) {
            clock.Advance(TMediator::DatabasePollMs);
            M().Tick();
            for (int pass = 0; pass < 5; ++pass) {
                clock.Advance(100);
                M().Tick();
            }
        }
    }
    // Whether the line says both.
    static bool Says(const WideString& line, const WideString& what, const WideString& why) {
        return line.find(what) != WideString::npos && line.find(why) != WideString::npos;
    }

    std::vector<WideString> logged;
    ScriptedMessageBoxes boxes;

private:
    TLogSink previousSink_;
};

TEST_F(MediatorEventSourceTest, EachCauseOfAnEmptyScreenIsLoggedOnceAtStart) {
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* folder;
        WideString named;
        WideString why;
    } cases[] = {
        {"no events folder", [] {}, "Missing", u"Missing/", u"does not exist"},
        {"no Online.qxdb", [this] { std::filesystem::create_directories(Path("Empty")); }, "Empty",
         u"Empty/Online.qxdb", u"does not exist"},
        {"Online.qxdb of random bytes",
         [this] {
             BuildRace("Race", TSampleEventOptions());
             WriteBytes("Race/Online.qxdb", RandomBytes());
         },
         "Race", u"Race/Online.qxdb", u"is not a database"},
        {"event file of random bytes",
         [this] {
             BuildRace("Race", TSampleEventOptions());
             WriteBytes("Race/Event001.qxdb", RandomBytes());
         },
         "Race", u"Race/Event001.qxdb", u"is not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteMediator();
        logged.clear();
        c.prepare();
        M().SetEventDirectoryAndServer(WidePath(c.folder), u"");
        M().Tick();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_TRUE(Says(logged[0], WidePath("") + c.named, c.why))
            << platform::Utf16ToUtf8(logged[0]);
        RunPolls(4);
        EXPECT_FALSE(M().IsEventLoaded());
        EXPECT_EQ(logged.size(), 1u);
        // The same folder handed over again (a new host in the setup
        // dialog) is the same cause.
        M().SetEventDirectoryAndServer(WidePath(c.folder), u"localhost");
        RunPolls(1);
        EXPECT_EQ(logged.size(), 1u);
        EXPECT_TRUE(boxes.shown.empty());
    }
}

TEST_F(MediatorEventSourceTest, ANewCauseIsLoggedAndAnEventShownEndsTheLast) {
    M().SetEventDirectoryAndServer(WidePath("Later"), u"");
    M().Tick();
    ASSERT_EQ(logged.size(), 1u);

    // Another missing folder is another cause.
    M().SetEventDirectoryAndServer(WidePath("Elsewhere"), u"");
    RunPolls(2);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_TRUE(Says(logged[1], WidePath("Elsewhere/"), u"does not exist"));

    // The timing program makes the folder and its race: shown, nothing said.
    BuildRace("Elsewhere", TSampleEventOptions());
    RunPolls(2);
    ASSERT_TRUE(M().IsEventLoaded());
    EXPECT_EQ(logged.size(), 2u);

    // The first folder, still missing, is said again: the display moved
    // there from an event it showed.
    M().SetEventDirectoryAndServer(WidePath("Later"), u"");
    RunPolls(2);
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[2], logged[0]);

    // An event that Online.qxdb names but whose file is missing.
    BuildRace("Later", TSampleEventOptions());
    std::filesystem::remove(Path("Later/Event001.qxdb"));
    RunPolls(2);
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_TRUE(Says(logged[3], WidePath("Later/Event001.qxdb"), u"does not exist"));
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
