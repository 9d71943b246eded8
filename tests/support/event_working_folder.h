#pragma once
// The base fixture of the tests that use the event context: a working folder
// of the test's own (where the context keeps its settings files), a clock
// set on a day of a race season, and the context made there on first use,
// freed with the language texts when the test ends.

#include "Common/Qxlib/db/qxlibmessages.h"
#include "event/parameters.h"
#include "tests/support/db_fixtures.h"
#include "tests/support/working_folder.h"

#include <gtest/gtest.h>

#include <optional>

class EventWorkingFolderTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // A day of a race season: birth years are bounded by the current year.
        clock.SetNow({2026, 1, 15, 10, 0, 0, 0});
        workingFolder_.emplace(folder.Path());
    }
    void TearDown() override {
        FreeParameters();
        TQXMessage::FreeInstance();
        workingFolder_.reset();
    }

    // The singleton, made in the working folder on first use.
    TParameters& Context() { return *GetParameters(); }

private:
    std::optional<ScopedWorkingFolder> workingFolder_;
};
