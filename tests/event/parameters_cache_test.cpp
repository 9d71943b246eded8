// The cached event settings of the event context and the heat names.

#include "event/parameters.h"

#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

namespace {

using CachedSettingsTest = EventContextTest;

} // namespace

// These defaults hold only while no event is open: accuracies 5, 3 and 3, with every count, flag
// and ticket value at zero.
TEST_F(CachedSettingsTest, WithoutAnEventTheGettersAnswerTheirOwnDefaults) {
    TParameters& context = Context();
    EXPECT_EQ(context.GetTimeAccuracy(), 5);
    EXPECT_EQ(context.GetSpeedAccuracy(), 3);
    EXPECT_EQ(context.GetAvgSpeedAccuracy(), 3);
    EXPECT_EQ(context.GetHeatNumber(), 0);
    EXPECT_EQ(context.GetRunNumber(), 0);
    EXPECT_FALSE(context.IsHandicapRace());
    EXPECT_FALSE(context.IsRecordNetTimes());
    EXPECT_EQ(context.GetTicketFirst(), 0);
    EXPECT_EQ(context.GetTicketUsed(), 0);
}

// Once an event is open, a missing key reads 0 instead of the defaults 5 and 3 above.
TEST_F(CachedSettingsTest, AnEventWithoutTheKeysAnswersZero) {
    OpenEvent();
    TParameters& context = Context();
    EXPECT_EQ(context.GetTimeAccuracy(), 0);
    EXPECT_EQ(context.GetSpeedAccuracy(), 0);
    EXPECT_EQ(context.GetAvgSpeedAccuracy(), 0);
    EXPECT_EQ(context.GetHeatNumber(), 0);
    EXPECT_EQ(context.GetRunNumber(), 0);
    EXPECT_FALSE(context.IsHandicapRace());
    EXPECT_FALSE(context.IsRecordNetTimes());
}

// The accuracies and the two flags are cached at the first read, so later stored values stay
// hidden until ClearCache.
TEST_F(CachedSettingsTest, ATimingProgramWriteIsSeenOnlyAfterTheCacheIsCleared) {
    OpenEvent({{"TIME_ACCURACY", "3"},
               {"SPEED_ACCURACY", "1"},
               {"AVG_SPEED_ACCURACY", "2"},
               {"HANDICAP_RACE", "2"},
               {"RECORD_NET_TIMES", "1"}});
    TParameters& context = Context();
    EXPECT_EQ(context.GetTimeAccuracy(), 3);
    EXPECT_EQ(context.GetSpeedAccuracy(), 1);
    EXPECT_EQ(context.GetAvgSpeedAccuracy(), 2);
    // The stored HANDICAP_RACE 2 answers false here, while 1 answers true below and 0 false.
    EXPECT_FALSE(context.IsHandicapRace());
    EXPECT_TRUE(context.IsRecordNetTimes());

    // These writes go straight to the stored rows, as the timing program would make them, and the
    // getters still answer the cached 3, 1 and 2.
    SetParameter("TIME_ACCURACY", "4");
    SetParameter("SPEED_ACCURACY", "2");
    SetParameter("AVG_SPEED_ACCURACY", "0");
    SetParameter("HANDICAP_RACE", "1");
    SetParameter("RECORD_NET_TIMES", "0");
    EXPECT_EQ(context.GetTimeAccuracy(), 3);
    EXPECT_EQ(context.GetSpeedAccuracy(), 1);
    EXPECT_EQ(context.GetAvgSpeedAccuracy(), 2);
    EXPECT_FALSE(context.IsHandicapRace());
    EXPECT_TRUE(context.IsRecordNetTimes());

    context.ClearCache();
    EXPECT_EQ(context.GetTimeAccuracy(), 4);
    EXPECT_EQ(context.GetSpeedAccuracy(), 2);
    EXPECT_EQ(context.GetAvgSpeedAccuracy(), 0);
    EXPECT_TRUE(context.IsHandicapRace());
    EXPECT_FALSE(context.IsRecordNetTimes());

    // Every change needs its own ClearCache before the getters show it.
    SetParameter("HANDICAP_RACE", "0");
    context.ClearCache();
    EXPECT_FALSE(context.IsHandicapRace());
}

// The used and reserved counts are recounted from the licence codes at every
// reset (none here), whatever the event stored.
TEST_F(CachedSettingsTest, TicketCountersFollowTheirOwnReset) {
    // Opening the event recounts used and reserved from the licence codes. With no codes, the
    // stored 7 and 3 become 0, and the used count of 0 is written back.
    OpenEvent({{"FFSTICFIRST", "61000"},
               {"FFSTICNUMBER", "50"},
               {"FFSTICRESERVED", "3"},
               {"FFSTICUSED", "7"}});
    TParameters& context = Context();
    EXPECT_EQ(context.GetTicketFirst(), 61000);
    EXPECT_EQ(context.GetTicketCount(), 50);
    EXPECT_EQ(context.GetTicketReserved(), 0);
    EXPECT_EQ(context.GetTicketUsed(), 0);
    EXPECT_EQ(StoredParameter("FFSTICUSED"), "0");

    SetParameter("FFSTICUSED", "8");
    SetParameter("FFSTICFIRST", "62000");
    // ClearCache does not reread the ticket values, so first stays 61000 and used stays 0. Only
    // ResetTicketCounters rereads first as 62000 and recounts used to 0, not the stored 8.
    context.ClearCache();
    EXPECT_EQ(context.GetTicketUsed(), 0);
    EXPECT_EQ(context.GetTicketFirst(), 61000);
    context.ResetTicketCounters();
    EXPECT_EQ(context.GetTicketUsed(), 0);
    EXPECT_EQ(context.GetTicketFirst(), 62000);
}

// Unlike the accuracies, the heat and run counts follow the stored rows with no ClearCache.
TEST_F(CachedSettingsTest, HeatAndRunCountsAreReadOnEveryCall) {
    OpenEvent(
        {{"HEAT_NUMBER", "2"}, {"ROUND_NUMBER", "3"}, {"RUN_NUMBER", "4"}, {"DISCIPLINE", "3"}});
    TParameters& context = Context();
    EXPECT_EQ(context.GetHeatNumber(), 2);
    EXPECT_EQ(context.GetRunNumber(), 4);
    SetParameter("HEAT_NUMBER", "3");
    SetParameter("RUN_NUMBER", "1");
    EXPECT_EQ(context.GetHeatNumber(), 3);
    EXPECT_EQ(context.GetRunNumber(), 1);
}

// With discipline 81 the heat count answers ROUND_NUMBER (3), not HEAT_NUMBER (2).
TEST_F(CachedSettingsTest, AJudgedEventCountsItsRounds) {
    OpenEvent({{"HEAT_NUMBER", "2"}, {"ROUND_NUMBER", "3"}, {"DISCIPLINE", "81"}});
    EXPECT_EQ(Context().GetHeatNumber(), 3);
}

// Level 1 is the final, and each level up halves the fraction: level n reads 1/2^(n-1). For
// example, 9 gives 1/256. Levels 10, 0 and -1 read "?".
TEST_F(CachedSettingsTest, KnockoutLevelNames) {
    const std::pair<int, const char16_t*> cases[] = {
        {1, u"Finale"},      {2, u"1/2 Finale"},   {3, u"1/4 Finale"},   {4, u"1/8 Finale"},
        {5, u"1/16 Finale"}, {8, u"1/128 Finale"}, {9, u"1/256 Finale"}, {10, u"?"},
        {0, u"?"},           {-1, u"?"},
    };
    for (const auto& [level, name] : cases)
        EXPECT_EQ(Context().GetKnockoutLevelName(level), name) << level;
}

// The fractional form puts the fraction into the translated "%s final": level 3 gives "1/4 final".
TEST_F(CachedSettingsTest, KnockoutLevelNamesFollowTheLanguage) {
    Translate(
        {{"CommonSki", "ParallelFinal", u"Final"}, {"CommonSki", "ParallelFinal_", u"%s final"}});
    EXPECT_EQ(Context().GetKnockoutLevelName(1), u"Final");
    EXPECT_EQ(Context().GetKnockoutLevelName(3), u"1/4 final");
}

// With 4 heats, the last heat is the final and each earlier one is a level lower. Heat 1 is 1/8
// and heat 5 is "?". The stored HEAT4_NAME is ignored, and asking for the count adds nothing.
TEST_F(CachedSettingsTest, TheHeatsOfAKnockoutEventAreNamedByTheirLevel) {
    OpenEvent({{"DISCIPLINE", "142"}, {"HEAT_NUMBER", "4"}, {"HEAT4_NAME", "Manche 4"}});
    const std::pair<int, const char16_t*> cases[] = {
        {4, u"Finale"}, {3, u"1/2 Finale"}, {2, u"1/4 Finale"}, {1, u"1/8 Finale"}, {5, u"?"},
    };
    for (const auto& [heat, name] : cases) {
        EXPECT_EQ(Context().GetHeatName(heat, false), name) << heat;
        EXPECT_EQ(Context().GetHeatName(heat, true), name) << heat;
    }
    // After ClearCache, discipline 15 names heats by level too.
    SetParameter("DISCIPLINE", "15");
    Context().ClearCache();
    EXPECT_EQ(Context().GetHeatName(3, true), u"1/2 Finale");
}

// A name equal to the default for its number, here "Manche 2", gets only " / 2". Any other name
// gets " (heat / count)", even the empty name of heat 3, which lies past the count.
TEST_F(CachedSettingsTest, HeatNamesWithTheirCount) {
    OpenEvent({{"DISCIPLINE", "3"},
               {"HEAT_NUMBER", "2"},
               {"HEAT1_NAME", "Reco"},
               {"HEAT2_NAME", "Manche 2"}});
    TParameters& context = Context();
    EXPECT_EQ(context.GetHeatName(1, false), u"Reco");
    EXPECT_EQ(context.GetHeatName(1, true), u"Reco (1 / 2)");
    EXPECT_EQ(context.GetHeatName(2, false), u"Manche 2");
    EXPECT_EQ(context.GetHeatName(2, true), u"Manche 2 / 2");
    EXPECT_EQ(context.GetHeatName(3, false), u"");
    EXPECT_EQ(context.GetHeatName(3, true), u" (3 / 2)");
    // Names are read on every call.
    SetParameter("HEAT1_NAME", "Manche 1");
    EXPECT_EQ(context.GetHeatName(1, true), u"Manche 1 / 2");
}

// Once the default is translated to "Run %d", "Run 1" is the default and takes the short form,
// while "Manche 2" takes the bracket.
TEST_F(CachedSettingsTest, TheDefaultHeatNameIsTheTranslatedOne) {
    Translate({{"Common", "707", u"Run %d"}});
    OpenEvent({{"HEAT_NUMBER", "2"}, {"HEAT1_NAME", "Run 1"}, {"HEAT2_NAME", "Manche 2"}});
    EXPECT_EQ(Context().GetHeatName(1, true), u"Run 1 / 2");
    EXPECT_EQ(Context().GetHeatName(2, true), u"Manche 2 (2 / 2)");
}
