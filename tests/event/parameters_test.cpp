// The event context's construction: the settings files of the working folder,
// the lists database, the singleton and further contexts.

#include "event/parameters.h"

#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Adds two helpers over EventContextTest: a working-folder file read as lines, and the working
// folder written the way the program writes it into the settings keys.
class ContextFilesTest : public EventContextTest {
protected:
    // The lines of a file of the working folder, without their line ends.
    std::vector<std::string> Lines(const std::string& name) const {
        std::vector<std::string> lines;
        // The text is split on '\n' only, so each CRLF line keeps a trailing '\r' that is dropped
        // below; a last line without a line end is still read, and an empty file gives no lines.
        std::istringstream in(ReadBytes(name));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // The working folder as the program names it.
    std::string Here() const { return platform::Utf16ToUtf8(CurrentDirectory()); }
};

} // namespace

TEST_F(ContextFilesTest, FirstStartWritesTheDefaultsInOrderThenTheInstallationsOwn) {
    // The installation's defaults have two keys in [Parameters] and a LANGUAGE in another section,
    // which must not be taken.
    WriteBytes("DefaultEsf.ini", "[Parameters]\r\nREGULATION=11\r\nUNIT_LENGTHS=2\r\n"
                                 "[Other]\r\nLANGUAGE=5\r\n");
    Context();
    // Seven keys come in a fixed order: REGULATION takes the installation's 11 in its own place,
    // and LANGUAGE stays 0 because the defaults' LANGUAGE sits under [Other]. UNIT_LENGTHS is not
    // one of the seven, so it is appended after them.
    EXPECT_EQ(Lines("Nivora.ini"), (std::vector<std::string>{
                                       "[Parameters]",
                                       "EVENT_DIRECTORY=" + Here() + "Events/",
                                       "CONFIG_DIRECTORY=" + Here() + "Config/",
                                       "FLAGS_DIRECTORY=" + Here() + "Flags/",
                                       "SOFTWARE_VERSION=2.0.00",
                                       "REGULATION=11",
                                       "CHECK_VERSION=1",
                                       "LANGUAGE=0",
                                       "UNIT_LENGTHS=2",
                                   }));
    EXPECT_EQ(Context().GetSettings()->ReadIntegerRetry("REGULATION", -1), 11);
    // The file holds UNIT_LENGTHS=2, yet the length unit answered is 1, so GetLengthUnit does not
    // hand back the stored number as it is.
    EXPECT_EQ(Context().GetLengthUnit(), 1);
    // The folders that the keys name are made when they are first needed.
    EXPECT_FALSE(Exists("Events"));
}

TEST_F(ContextFilesTest, FirstStartWithoutInstallationDefaultsKeepsTheSevenKeys) {
    Context();
    const auto lines = Lines("Nivora.ini");
    // The section line plus the seven keys make 8 lines, with REGULATION at index 5 and LANGUAGE
    // at index 7.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5], "REGULATION=0");
    EXPECT_EQ(lines[7], "LANGUAGE=0");
}

// An existing settings file is only read: the defaults are not merged into it, its bytes stay the
// same, and keys it lacks, such as EVENT_DIRECTORY, read back empty instead of taking the default
// folders.
TEST_F(ContextFilesTest, LaterStartsLeaveTheSettingsFileAsItIs) {
    const std::string settings = "[Parameters]\r\nREGULATION=41\r\n";
    WriteBytes("Nivora.ini", settings);
    WriteBytes("DefaultEsf.ini", "[Parameters]\r\nREGULATION=11\r\n");
    Context();
    EXPECT_EQ(ReadBytes("Nivora.ini"), settings);
    EXPECT_EQ(Context().GetSettings()->ReadIntegerRetry("REGULATION", -1), 41);
    EXPECT_EQ(Context().GetSettings()->ReadWideStringRetry("EVENT_DIRECTORY"), u"");
}

TEST_F(ContextFilesTest, ProgramDefinitionsGiveTheCountsAndTheTelevisionFlag) {
    struct Case {
        const char* definitions; // null: no "Nivora.def"
        int scoreboards;
        int chronos;
        bool qxtv;
    };
    // With no file there are 2 scoreboards and 2 chronos. A file without the keys gives 0
    // scoreboards and still 2 chronos. CHRONO_COUNT=12 falls back to 2 while 9 and 0 are kept.
    // Unreadable numbers and keys under another section fall back the same way. QXTV_ACTIVE
    // accepts 1 but not "yes".
    const Case cases[] = {
        {nullptr, 2, 2, false},
        {"[Parameters]\r\n", 0, 2, false},
        {"[Parameters]\r\nSCOREBOARDS_COUNT=5\r\nCHRONO_COUNT=9\r\nQXTV_ACTIVE=1\r\n", 5, 9, true},
        {"[Parameters]\r\nCHRONO_COUNT=12\r\n", 0, 2, false},
        {"[Parameters]\r\nCHRONO_COUNT=abc\r\nSCOREBOARDS_COUNT=x\r\n", 0, 2, false},
        {"[Parameters]\r\nCHRONO_COUNT=0\r\nQXTV_ACTIVE=yes\r\n", 0, 0, false},
        {"[Other]\r\nSCOREBOARDS_COUNT=5\r\n", 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definitions ? c.definitions : "no file");
        // Nothing here removes the file, so each case overwrites the one before. The null case
        // must come first to see no file at all.
        if (c.definitions)
            WriteBytes("Nivora.def", c.definitions);
        // A fresh context per case reads the definitions file written just before it.
        TParameters context;
        EXPECT_EQ(context.GetScoreboardCount(), c.scoreboards);
        EXPECT_EQ(context.GetChronoCount(), c.chronos);
        EXPECT_EQ(context.IsQxtvActive(), c.qxtv);
    }
}

TEST_F(ContextFilesTest, TheListsDatabaseIsMadeInTheWorkingFolder) {
    Context();
    // Constructing the context has already created lists.qxdb as an SQLite file that holds
    // TKEYVALUES.
    TQXDb lists(TQXDb::KindSqlite);
    ASSERT_TRUE(lists.Open(WidePath("lists.qxdb"), u"", u"", false));
    EXPECT_TRUE(lists.TableExists("TKEYVALUES"));
}

TEST_F(ContextFilesTest, AListsDatabaseThatCannotBeOpenedLeavesTheContextWorking) {
    // A folder in the database's place cannot be opened, yet the context still answers with list
    // number 0 and its settings store.
    folder.MakeFolder(u"lists.qxdb");
    EXPECT_EQ(Context().GetListNumber(), 0);
    EXPECT_NE(Context().GetSettings(), nullptr);
}

// Before any event, GetDbParameters still returns a store whose reads give the caller's defaults,
// and CloseEvent with nothing open is allowed.
TEST_F(ContextFilesTest, StoresAnswerTheirDefaultsWhileNoEventIsOpen) {
    TParameters& context = Context();
    EXPECT_FALSE(context.IsEventOpen());
    EXPECT_EQ(context.GetEventNumber(), 0);
    ASSERT_NE(context.GetDbParameters(), nullptr);
    EXPECT_EQ(context.GetDbParameters()->ReadIntegerRetry("LEVEL", 7), 7);
    EXPECT_EQ(context.GetDbParameters()->ReadWideStringRetry("TITLE1"), u"");
    context.CloseEvent();
    EXPECT_FALSE(context.IsEventOpen());
}

TEST_F(ContextFilesTest, AnEventIsOpenWhileBoundToItsFilesAndClosesOnce) {
    // The fixture's OpenEvent binds event 7. SEPARATE_FILES=1 is why Event007Ex.qxdb exists and
    // why the editing tables are made in the fixture's other database.
    OpenEvent({{"SEPARATE_FILES", "1"}, {"LEVEL", "1"}});
    TParameters& context = Context();
    EXPECT_TRUE(context.IsEventOpen());
    EXPECT_EQ(context.GetEventNumber(), 7);
    EXPECT_EQ(context.GetLevel(), 1);
    EXPECT_TRUE(other.TableExists("TEDITINGPARAMETERS"));
    EXPECT_TRUE(other.TableExists("TEDITINGFORMATS"));
    EXPECT_TRUE(Exists("Event007Ex.qxdb"));

    // Closing resets the level to 0 and unbinds the store, so LEVEL then gives the caller's
    // default. A second close changes nothing and leaves event number 0.
    context.CloseEvent();
    EXPECT_FALSE(context.IsEventOpen());
    EXPECT_EQ(context.GetLevel(), 0);
    EXPECT_EQ(context.GetDbParameters()->ReadIntegerRetry("LEVEL", -1), -1);
    context.CloseEvent();
    EXPECT_EQ(context.GetEventNumber(), 0);
}

TEST_F(ContextFilesTest, EventFilesThatCannotBeOpenedLeaveNoEventOpen) {
    // A folder where the extra file should be makes AttachEventFiles fail, and it leaves no event
    // open and no LEVEL readable.
    folder.MakeFolder(u"Event008Ex.qxdb");
    EXPECT_FALSE(TParametersTestAccess::AttachEventFiles(Context(), 8, WidePath("Event008.qxdb"),
                                                         WidePath("Event008Ex.qxdb")));
    EXPECT_FALSE(Context().IsEventOpen());
    EXPECT_EQ(Context().GetDbParameters()->ReadIntegerRetry("LEVEL", -1), -1);
}

TEST_F(ContextFilesTest, OnlyTheExactEditionWordIsThisEdition) {
    // The comparison is exact and case-sensitive: lower case, a trailing space and an empty text
    // all fail.
    EXPECT_TRUE(Context().IsEdition("NIVORA PRO"));
    EXPECT_FALSE(Context().IsEdition("nivora pro"));
    EXPECT_FALSE(Context().IsEdition("NIVORA PRO "));
    EXPECT_FALSE(Context().IsEdition(""));
}

// ---------------------------------------------------------------------------
// The singleton and further contexts

TEST_F(ContextFilesTest, TheSingletonIsMadeOnceAndRegisteredWithTheLibrary) {
    // Nothing is registered until the first GetParameters, which makes the singleton and registers
    // it; later calls return that same pointer.
    EXPECT_EQ(GetQXParameters(), nullptr);
    TParameters* first = GetParameters();
    EXPECT_EQ(GetParameters(), first);
    EXPECT_EQ(GetQXParameters(), first);

    // FreeParameters unregisters the singleton, and a second call with nothing to free is allowed.
    FreeParameters();
    EXPECT_EQ(GetQXParameters(), nullptr);
    FreeParameters();

    // A fresh context reads the settings files again.
    WriteBytes("Nivora.def", "[Parameters]\r\nCHRONO_COUNT=4\r\n");
    // The context made after freeing is a new one, so it picks up the definitions written since,
    // with CHRONO_COUNT=4.
    TParameters* second = GetParameters();
    EXPECT_EQ(second->GetChronoCount(), 4);
    EXPECT_EQ(GetQXParameters(), second);
}

TEST_F(ContextFilesTest, AFurtherContextLeavesTheSingletonAndTheLibraryAlone) {
    // CreateParameters makes a separate context: it is neither registered nor the singleton, and
    // opening an event in it or deleting it leaves the singleton's state alone.
    TParameters* further = CreateParameters();
    EXPECT_EQ(GetQXParameters(), nullptr);
    TParameters* singleton = GetParameters();
    EXPECT_NE(further, singleton);

    ASSERT_TRUE(TParametersTestAccess::AttachEventFiles(*further, 3, WidePath("Event003.qxdb"),
                                                        WidePath("Event003Ex.qxdb")));
    EXPECT_TRUE(further->IsEventOpen());
    EXPECT_FALSE(singleton->IsEventOpen());
    EXPECT_EQ(GetQXParameters(), singleton);

    delete further;
    EXPECT_EQ(GetQXParameters(), singleton);
    EXPECT_FALSE(singleton->IsEventOpen());
}

TEST_F(ContextFilesTest, TheResultsPublisherIsMadeByTheRegisteredMakerAndOwned) {
    std::vector<TParameters*> madeFor;
    int released = 0;
    // The maker is called once per constructed context with that context, and it returns the
    // previous maker so that it can be put back afterwards.
    TResultsPublisherMaker previous = SetResultsPublisherMaker([&](TParameters& context) {
        madeFor.push_back(&context);
        // A null pointer with a counting deleter: a shared_ptr runs its deleter even on null, so
        // released counts when the context lets go of it.
        return std::shared_ptr<TQXOnlineResults>(nullptr, [&](TQXOnlineResults*) { ++released; });
    });
    TParameters* context = CreateParameters();
    EXPECT_EQ(madeFor, std::vector<TParameters*>{context});
    EXPECT_EQ(released, 0);
    // Deleting the context drops the publisher it owns, which runs the deleter exactly once.
    delete context;
    EXPECT_EQ(released, 1);

    SetResultsPublisherMaker(previous);
    // With the previous maker restored, a new context no longer calls the test's maker, so madeFor
    // keeps its one entry.
    delete CreateParameters();
    EXPECT_EQ(madeFor.size(), 1u);
}
