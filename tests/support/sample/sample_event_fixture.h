#pragma once
// The fixture of the tests that work on the sample race as the display
// opens it: a working folder of the test's own, the race built in its
// "Race/" folder, the event context opened on it by number, and a second
// connection standing in for the timing program on the file of a heat's
// tables. Link qx_sample_event.

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "tests/support/event_working_folder.h"
#include "tests/support/sample/sample_event.h"

#include <gtest/gtest.h>

class SampleRaceTest : public EventWorkingFolderTest {
protected:
    void TearDown() override {
        other.Close();
        EventWorkingFolderTest::TearDown();
    }

    // Builds the race and opens it in the context; false (with the reason
    // reported) when it cannot be built or opened.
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

    // Opens the timing program's connection on the file of a table's
    // connection.
    bool OpenOther(const TQXDb& tableDb) { return other.Open(tableDb.FileName(), u"", u"", false); }

    TSampleEvent race;
    TQXDb other{TQXDb::KindSqlite};
};
