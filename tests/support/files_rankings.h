#pragma once
// The rankings an event's files give, read through an event context of its
// own rather than the display's: what the display must show once it has
// followed the files. The heat's ranking and the event's (the heats before
// combined with it), as bibs in ranking order.

#include "event/dbtimeinfos.h"
#include "event/parameters.h"
#include "rules/eventclassification.h"
#include "rules/heatclassification.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct TFilesRankings {
    std::vector<int> heat;
    std::vector<int> combined;
};

inline std::vector<int> RankedBibs(TQXClassification* ranking) {
    std::vector<int> bibs;
    for (int i = 1; ranking && i <= ranking->Count(); ++i)
        bibs.push_back(ranking->Item(i));
    return bibs;
}

// The event's files in the events folder of the program settings.
inline TFilesRankings FilesRankings(int event, int heat) {
    std::unique_ptr<TParameters> files(CreateParameters());
    EXPECT_TRUE(files->OpenEvent(false, event, true));
    std::unique_ptr<TDbTimeInfos> results(files->OpenTimeInfos(heat, 0));
    std::unique_ptr<THeatClassification> heatRanking(files->CreateHeatClassification(heat));
    heatRanking->SetTimeInfos(results.get());
    heatRanking->Refresh();
    std::unique_ptr<TEventClassification> combined(files->CreateEventClassification(heat - 1));
    TFilesRankings rankings;
    rankings.heat = RankedBibs(heatRanking.get());
    if (combined) {
        combined->AddCurrentHeat(heatRanking.get());
        combined->SetTimeInfos(results.get());
        combined->Refresh();
        rankings.combined = RankedBibs(combined.get());
    }
    return rankings;
}
