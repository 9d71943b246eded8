// The event context's ranking factories. They are members of the context,
// which the event model declares; they live here because the rankings they
// make belong to the race rules.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "event/parameters.h"
#include "event/dbtimeinfos.h"
#include "event/modeparallel.h"
#include "rules/competitorfieldpicker.h"
#include "rules/eventparallelclassification.h"
#include "rules/eventtimeclassification.h"
#include "rules/externqualifclassification.h"
#include "rules/manageparallel.h"
#include "rules/manageskicross.h"
#include "rules/heatclassification.h"

#include <map>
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
    std::unique_ptr<TEventClassification> ranking;
    if (IsParallelDiscipline(discipline) || IsCrossDiscipline(discipline))
        ranking = std::make_unique<TEventParallelClassification>();
    else if (IsSpeedDiscipline(discipline))
        ranking = std::make_unique<TEventSpeedClassification>();
    else
        ranking = std::make_unique<TEventTimeClassification>();
    ranking->Load(heatCount, this);
    return ranking.release();
}

THeatInterTimeClassification* TParameters::CreateInterClassification(int inter) {
    return new THeatInterTimeClassification(inter);
}

TExternQualifClassification* TParameters::CreateExternQualifClassification() {
    // A knock-out qualifying event opened for its ranking would otherwise ask
    // for its own qualifying event, and so on down the chain.
    if (IsQualifyingContext())
        return nullptr;
    const int discipline = GetDiscipline();
    const char* eventKey = nullptr;
    const char* fieldKey = nullptr;
    if (IsParallelDiscipline(discipline)) {
        eventKey = "PARALLEL_EVENT_QUALIF";
        fieldKey = "PARALLEL_QUALIF_FIELD";
    } else if (IsCrossDiscipline(discipline)) {
        eventKey = "SKICROSS_EVENT_QUALIF";
        fieldKey = "SKICROSS_QUALIF_FIELD";
    } else {
        return nullptr;
    }
    TQXDbParameters* settings = GetDbParameters();
    int event = settings->ReadIntegerRetry(eventKey, 0);
    int field = settings->ReadIntegerRetry(fieldKey, 0);
    if (event == 0 || event == GetEventNumber()) {
        event = SelectEvent(
            GetMessageText("CommonParallel", "QualifyingEvent", u"\u00C9preuve de qualification"));
        if (event == 0 || event == GetEventNumber())
            return nullptr;
        TQXDbCompetitors* competitors = GetDbCompetitors();
        field = AskCompetitorField(
            competitors, competitors->CodeField(), true, true, true,
            GetCommonMessageText(356, u"Quel champ permet de reconnaitre les concurrents ?"));
        // No field matches nobody: stored, it would never be asked again.
        if (field == 0)
            return nullptr;
        try {
            settings->WriteInteger(eventKey, event);
            settings->WriteInteger(fieldKey, field);
        } catch (const TQXDbException&) {
        }
    }
    return new TExternQualifClassification(event, field, GetDbCompetitors(), *this);
}

namespace {

// A round manager of either kind on the round's level (counted from the
// final), the event's tables and the given start list (not owned) or the
// heat's own (owned).
template <class Manager>
std::unique_ptr<Manager> NewRoundManager(TParameters& context, int heat,
                                         TQXDbStartList* startList) {
    auto manager = std::make_unique<Manager>();
    manager->SetLevel(context.GetModeParallel().GetFinalCount() - heat + 1);
    manager->SetDbParameters(context.GetDbParameters());
    manager->SetDbCompetitors(context.GetDbCompetitors());
    if (startList)
        manager->SetStartList(startList, false);
    else
        manager->SetStartList(context.OpenStartList(heat), true);
    return manager;
}

} // namespace

TQXManageParallel* TParameters::CreateManageParallel(int heat, TQXDbStartList* startList) {
    std::unique_ptr<TQXManageParallel> manager =
        NewRoundManager<TQXManageParallel>(*this, heat, startList);
    manager->SetInterNumber(GetInterNumber());
    for (int run = 1; run <= TQXManageParallel::MaxCountedRun; ++run)
        manager->SetRunTimeInfos(run, OpenTimeInfos(heat, run), true);
    manager->LoadParameters();
    return manager.release();
}

TQXManageSkicross* TParameters::CreateManageSkicross(int heat, TQXDbStartList* startList,
                                                     TDbTimeInfos* timeInfos,
                                                     TExternQualifClassification* qualifying,
                                                     bool seekQualifying) {
    std::unique_ptr<TQXManageSkicross> manager =
        NewRoundManager<TQXManageSkicross>(*this, heat, startList);
    if (timeInfos)
        manager->SetTimeInfos(timeInfos, false);
    else
        manager->SetTimeInfos(OpenTimeInfos(heat, 0), true);

    // The seeds: each bib's position in the qualification (a bib met twice
    // keeps the later one).
    std::unique_ptr<TExternQualifClassification> madeHere;
    if (!qualifying && seekQualifying) {
        madeHere.reset(CreateExternQualifClassification());
        qualifying = madeHere.get();
    }
    std::map<int, int> seeds;
    if (qualifying) {
        for (int position = 1; position <= qualifying->GetCount(); ++position)
            if (const int bib = qualifying->GetBibAt(position); bib != 0)
                seeds[bib] = position;
    }
    madeHere.reset();
    manager->SetSeeds(seeds);
    manager->SetTextColors(GetSkicrossTextColors());
    manager->LoadParameters();
    return manager.release();
}
