#pragma once
// The fixture of the tests that work on the sample race as the display
// opens it: a working folder of the test's own, the race built in its
// "Race/" folder, the event context opened on it by number, and a second
// connection standing in for the timing program on the file of a heat's
// tables. Link qx_sample_event.

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "event/parameters.h"
#include "tests/support/db_fixtures.h"
#include "tests/support/sample/sample_event.h"
#include "tests/support/working_folder.h"

#include <gtest/gtest.h>

#include <optional>

class SampleRaceTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // A day of a race season: birth years are bounded by the current year.
        clock.SetNow({2026, 1, 15, 10, 0, 0, 0});
        workingFolder_.emplace(folder.Path());
    }
    void TearDown() override {
        other.Close();
        FreeParameters();
        TQXMessage::FreeInstance();
        workingFolder_.reset();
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

    // The singleton, made in the working folder on first use.
    TParameters& Context() { return *GetParameters(); }

    TSampleEvent race;
    TQXDb other{TQXDb::KindSqlite};

private:
    std::optional<ScopedWorkingFolder> workingFolder_;
};
