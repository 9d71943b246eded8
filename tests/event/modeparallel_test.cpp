// The codex settings of knock-out events, answered from the event of the
// context that asks.

#include "event/modeparallel.h"

#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

namespace {

using ModeParallelTest = EventContextTest;

} // namespace

// With no event opened, the context's mode object is the one the free GetModeParallel returns, and
// every getter gives its empty answer: no category, and zero finals, sex and grid.
TEST_F(ModeParallelTest, WithoutAnEventNothingIsActive) {
    TModeParallel& mode = Context().GetModeParallel();
    EXPECT_EQ(GetModeParallel(), &mode);
    EXPECT_FALSE(mode.IsActive());
    EXPECT_EQ(mode.GetCategory(), "");
    EXPECT_EQ(mode.GetFinalCount(), 0);
    EXPECT_EQ(mode.GetSex(), 0);
    EXPECT_EQ(mode.GetGridCategories(), 0);
}

TEST_F(ModeParallelTest, OnlyParallelAndCrossDisciplinesAreKnockOut) {
    struct Case {
        const char* discipline;
        bool active;
    };
    // Only 15, 24, 42 and 142 are knock-out here; for the other four the finals, category and grid
    // read zero or empty even though HEAT_NUMBER, CODEX_CATEGORY and GRID_CATEGORIES are stored.
    for (const Case& c :
         {Case{"15", true}, Case{"24", true}, Case{"42", true}, Case{"142", true},
          Case{"14", false}, Case{"41", false}, Case{"141", false}, Case{"2", false}}) {
        OpenEvent({{"DISCIPLINE", c.discipline},
                   {"HEAT_NUMBER", "3"},
                   {"CODEX_CATEGORY", "U18"},
                   {"CODEX_SEX", "2"},
                   {"GRID_CATEGORIES", "1111"}});
        TModeParallel& mode = Context().GetModeParallel();
        EXPECT_EQ(mode.IsActive(), c.active) << c.discipline;
        EXPECT_EQ(mode.GetFinalCount(), c.active ? 3 : 0) << c.discipline;
        EXPECT_EQ(mode.GetCategory(), c.active ? "U18" : "") << c.discipline;
        EXPECT_EQ(mode.GetGridCategories(), c.active ? 1111 : 0) << c.discipline;
        // The sex is the event's whatever the discipline.
        EXPECT_EQ(mode.GetSex(), 2) << c.discipline;
        // Each case opens its own event, so the previous one is forgotten before the next
        // discipline is written.
        ForgetEvent();
    }
}

TEST_F(ModeParallelTest, ANumberedCodexReadsItsOwnKeys) {
    OpenEvent({{"DISCIPLINE", "142"},
               {"HEAT_NUMBER", "4"},
               {"CODEX_CATEGORY", "*"},
               {"PARALLEL_CODEX2_CATEGORY", "U21"},
               {"PARALLEL_CODEX2_FINALS", "2"},
               {"FFS_CODEX2_SEX", "1"}});
    TModeParallel& mode = Context().GetModeParallel();
    EXPECT_EQ(mode.GetCategory(), "*");
    // A codex above zero reads the numbered keys PARALLEL_CODEX2_CATEGORY, PARALLEL_CODEX2_FINALS
    // and FFS_CODEX2_SEX. Codex 3 has none stored, so it reads 0 finals and an empty category.
    // Back at codex 0, the finals are the heat count, 4.
    mode.SetCodex(2);
    EXPECT_EQ(mode.GetCategory(), "U21");
    EXPECT_EQ(mode.GetFinalCount(), 2);
    EXPECT_EQ(mode.GetSex(), 1);
    mode.SetCodex(3);
    EXPECT_EQ(mode.GetFinalCount(), 0);
    EXPECT_EQ(mode.GetCategory(), "");
    mode.SetCodex(0);
    EXPECT_EQ(mode.GetFinalCount(), 4);
}

// A judged knock-out event would count its rounds: the heat count of the
// context answers.
TEST_F(ModeParallelTest, CodexZeroCountsTheEventsHeats) {
    OpenEvent({{"DISCIPLINE", "15"}, {"HEAT_NUMBER", "5"}});
    EXPECT_EQ(GetModeParallel()->GetFinalCount(), 5);
    // No ClearCache is needed: the final count follows the stored HEAT_NUMBER on each call, 5 and
    // then 2.
    SetParameter("HEAT_NUMBER", "2");
    EXPECT_EQ(GetModeParallel()->GetFinalCount(), 2);
}
