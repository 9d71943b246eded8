#pragma once
// The fixture of the tests that work on a realistic event as the display
// opens it: the event-context fixture's working folder and singleton context,
// a sample race built there (tests/support/sample) and opened by number, and
// a second connection on each of the event's two files (or `other`, on the
// file of one table) standing in for the timing program. Link qx_sample_event.

#include "tests/event/event_context_test.h"
#include "tests/support/sample/sample_event.h"

class SampleRaceTest : public EventContextTest {
protected:
    void TearDown() override {
        timingMain.Close();
        timingSecond.Close();
        EventContextTest::TearDown();
    }

    // Builds the race of the options in "Race/" and opens it by number.
    void OpenRace(const TSampleEventOptions& options = TSampleEventOptions()) {
        WideString error;
        ASSERT_TRUE(BuildSampleEvent(WidePath("Race"), options, &race, &error))
            << platform::Utf16ToUtf8(error);
        Context().GetSettings()->WriteWideString("EVENT_DIRECTORY", WidePath("Race/"));
        ASSERT_TRUE(Context().OpenEvent(false, options.event, true));
        ASSERT_TRUE(timingMain.Open(EventFile(options.event, 1), u"", u"", false));
        ASSERT_TRUE(timingSecond.Open(EventFile(options.event, 2), u"", u"", false));
    }

    // Builds the race and opens it in the context; false (with the reason
    // reported) when it cannot be built or opened. For fixtures that build
    // the race in their own SetUp, where an assertion cannot stop the test.
    bool BuildAndOpen(const TSampleEventOptions& options = TSampleEventOptions()) {
        WideString error;
        if (!BuildSampleEvent(WidePath("Race"), options, &race, &error)) {
            ADD_FAILURE() << platform::Utf16ToUtf8(error);
            return false;
        }
        Context().GetSettings()->WriteWideString("EVENT_DIRECTORY", WidePath("Race/"));
        if (!Context().OpenEvent(false, options.event, true)) {
            ADD_FAILURE() << "the sample race does not open";
            return false;
        }
        return true;
    }

    // Opens the event-context fixture's second connection (`other`) on the
    // file of a table's connection.
    bool OpenOther(const TQXDb& tableDb) {
        other.Close();
        return other.Open(tableDb.FileName(), u"", u"", false);
    }

    // The timing program's connection to the file that holds the table.
    TQXDb& TimingFileOf(const AnsiString& table) {
        return timingSecond.TableExists(table) ? timingSecond : timingMain;
    }

    TSampleEvent race;
    TQXDb timingMain{TQXDb::KindSqlite};
    TQXDb timingSecond{TQXDb::KindSqlite};

private:
    WideString EventFile(int number, int kind) {
        return WidePath("Race/") + Context().GetEventFileName(number, kind);
    }
};
