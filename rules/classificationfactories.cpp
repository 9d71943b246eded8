// The event context's ranking factories. They are members of the context,
// which the event model declares; they live here because the rankings they
// make belong to the race rules.

#include "event/parameters.h"
#include "rules/eventtimeclassification.h"
#include "rules/heatclassification.h"

#include <memory>

// Every heat ranking gets the context: the time ranking for its points
// tie-break, the others for the event settings they read (a qualifying event
// is ranked in a context of its own).
THeatClassification* TParameters::CreateHeatClassification(int heat) {
    const int discipline = GetDiscipline();
    std::unique_ptr<THeatClassification> ranking;
    if (IsJudgedDiscipline(discipline))
        ranking = std::make_unique<TRunScoreClassification>(heat);
    else if (IsSpeedDiscipline(discipline))
        ranking = std::make_unique<THeatSpeedClassification>();
    else
        ranking = std::make_unique<THeatTimeClassification>();
    ranking->SetParameters(this);
    return ranking.release();
}

TEventClassification* TParameters::CreateEventClassification(int heatCount) {
    const int discipline = GetDiscipline();
    if (IsParallelDiscipline(discipline) || IsCrossDiscipline(discipline))
        return nullptr;
    std::unique_ptr<TEventClassification> ranking;
    if (IsSpeedDiscipline(discipline))
        ranking = std::make_unique<TEventSpeedClassification>();
    else
        ranking = std::make_unique<TEventTimeClassification>();
    ranking->Load(heatCount, this);
    return ranking.release();
}

THeatInterTimeClassification* TParameters::CreateInterClassification(int inter) {
    return new THeatInterTimeClassification(inter);
}
