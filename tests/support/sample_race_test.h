#pragma once
// The fixture of the tests that work on a realistic event as the display
// opens it: a working folder of the test's own, a sample race built there
// (tests/support/sample) and opened by the singleton event context, and a
// second connection on each of the event's two files standing in for the
// timing program. Link qx_sample_event.

#include "Common/Qxlib/db/qxlibdb.h"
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
        timingMain.Close();
        timingSecond.Close();
        FreeParameters();
        TQXMessage::FreeInstance();
        workingFolder_.reset();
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

    TParameters& Context() { return *GetParameters(); }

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

    std::optional<ScopedWorkingFolder> workingFolder_;
};
